// SPDX-License-Identifier: MIT
// libFuzzer entry: every input is a whole file for the scan and the report.
#include <cstddef>
#include <cstdint>

#include "fuzz/scan_report_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vorlane::fuzz::ScanAndReport(data, size);
  return 0;
}
