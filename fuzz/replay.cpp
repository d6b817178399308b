// SPDX-License-Identifier: MIT
// Runs the fuzzer's check over saved inputs (files, or every file in the
// folders given) in an ordinary build, so the seed corpus and every past
// finding stay covered by the normal and the sanitizer tests.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/scan_report_check.h"

namespace fs = std::filesystem;

namespace {

// Dot files (a folder's placeholder) are not inputs.
void Collect(const fs::path& p, std::vector<fs::path>& out) {
  if (fs::is_directory(p)) {
    for (const fs::directory_entry& e : fs::directory_iterator(p)) {
      if (e.is_regular_file() && e.path().filename().string().front() != '.') out.push_back(e.path());
    }
  } else {
    out.push_back(p);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) Collect(argv[i], inputs);
  std::sort(inputs.begin(), inputs.end());
  for (const fs::path& p : inputs) {
    std::ifstream in(p, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", p.c_str());
      return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "%s\n", p.filename().c_str());
    vorlane::fuzz::ScanAndReport(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  std::printf("replayed %zu inputs\n", inputs.size());
  return inputs.empty() ? 1 : 0;
}
