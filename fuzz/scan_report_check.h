// SPDX-License-Identifier: MIT
// One pass of the scan and the report over bytes held in memory, checking the
// properties every input must keep. The fuzzer and the replay test share it;
// a broken property aborts with a line on stderr.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorlane::fuzz {

void ScanAndReport(const std::uint8_t* data, std::size_t size);

}  // namespace vorlane::fuzz
