// SPDX-License-Identifier: MIT
// vorlane-report: prints the report the Vorlane window shows, in a terminal.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "report/build_report.h"
#include "report/display_text.h"
#include "scan/scan_tag_file.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kUsage =
    "usage: vorlane-report [--raw] FILE\n"
    "Prints the ID3v1 and ID3v2 tags of an MP3 file as the Vorlane window shows them.\n"
    "  --raw   the report's bytes unconverted, CR LF between lines\n";

int Fail(const std::string& path, std::string_view reason) {
  std::cerr << "vorlane-report: " << vorlane::DisplayFileName(path) << ": " << reason << '\n';
  return kExitFailure;
}

int UsageError(std::string_view problem) {
  std::cerr << "vorlane-report: " << problem << '\n' << kUsage;
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  bool raw = false;
  bool options_done = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && (arg == "--help" || arg == "-h")) {
      std::cout << kUsage;
      return kExitOk;
    } else if (!options_done && arg == "--raw") {
      raw = true;
    } else if (!options_done && arg.size() > 1 && arg.front() == '-') {
      return UsageError("unknown option " + vorlane::DisplayFileName(arg));
    } else {
      files.emplace_back(arg);
    }
  }
  if (files.size() != 1) return UsageError(files.empty() ? "no FILE given" : "only one FILE at a time");
  const std::string& path = files.front();

  vorlane::OpenResult opened = vorlane::OpenTagFile(path);
  if (!opened.file) return Fail(path, opened.not_regular ? opened.reason : "cannot open: " + opened.reason);

  vorlane::TagState state;
  try {
    vorlane::ScanTags(*opened.file, state);
  } catch (const std::exception& e) {
    return Fail(path, std::string("too short or unreadable: ") + e.what());
  }
  if (!state.HasV1 && !state.HasV2) return Fail(path, "no ID3v1 or ID3v2 tag found");

  vorlane::MemoryTextView view;
  vorlane::BuildReport(view, state, path);
  if (raw) {
    std::fwrite(view.Text().data(), 1, view.Text().size(), stdout);
  } else {
    for (const std::string& line : vorlane::DisplayLines(view, vorlane::TabDisplay::Keep)) {
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fputc('\n', stdout);
    }
  }
  if (std::fflush(stdout) != 0) return Fail(path, "cannot write the report");
  return kExitOk;
}
