// SPDX-License-Identifier: MIT
// vorlane-report: prints the report the Vorlane window shows, in a terminal,
// for one file or many. Written on stdio alone: scripts start it once per
// file, and iostreams' start-up would cost more than a whole scan.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "cli/read_ahead_file.h"
#include "report/build_report.h"
#include "report/display_text.h"
#include "report/json_report.h"
#include "scan/scan_tag_file.h"

#ifndef VORLANE_VERSION
#error "VORLANE_VERSION must be defined by the build"
#endif

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr std::size_t kOutputBuffer = 64 * 1024;

constexpr std::string_view kProgram = "vorlane-report";
constexpr std::string_view kUsage =
    "usage: vorlane-report [--json] FILE...\n"
    "       vorlane-report --raw FILE\n"
    "Prints the ID3v1 and ID3v2 tags of MP3 files as the Vorlane window shows them.\n"
    "  --json      one JSON object per FILE, one per line\n"
    "  --raw       the report's bytes unconverted, CR LF between lines\n"
    "  --version   the version and the licence\n";
constexpr std::string_view kVersion =
    "vorlane-report " VORLANE_VERSION "\n"
    "Copyright (c) the Vorlane developers\n"
    "MIT License\n";

enum class Form { Text, Raw, Json };

void Write(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

int UsageError(std::string_view problem) {
  std::string text(kProgram);
  text += ": ";
  text += problem;
  text += '\n';
  text += kUsage;
  Write(stderr, text);
  return kExitUsage;
}

// Scans one file into `state`; returns why it gives no report, or nothing.
std::optional<std::string> Scan(const std::string& path, vorlane::TagState& state) {
  vorlane::ResetTagState(state);
  vorlane::OpenResult opened = vorlane::OpenTagFile(path);
  if (!opened.file) return opened.not_regular ? opened.reason : "cannot open: " + opened.reason;
  try {
    vorlane::ReadAheadFile file(*opened.file);
    vorlane::ScanTags(file, state);
  } catch (const std::exception& e) {
    return std::string("too short or unreadable: ") + e.what();
  }
  if (!state.HasV1 && !state.HasV2) return "no ID3v1 or ID3v2 tag found";
  return std::nullopt;
}

// One line on stderr, after what stdout holds so far.
void SayFailure(std::string_view what, std::string_view reason) {
  std::fflush(stdout);
  std::string line(kProgram);
  line += ": ";
  line += what;
  line += ": ";
  line += reason;
  line += '\n';
  Write(stderr, line);
}

// What one report needs, kept from file to file so that a whole library is
// reported without an allocation per file.
struct Buffers {
  vorlane::TagState state;
  vorlane::MemoryTextView view;
  std::string out;  // what stdio has not been given yet
};

// Appends the report of `b.state` to `b.out`.
void ComposeReport(Buffers& b, std::string_view path, Form form) {
  if (form == Form::Json) {
    vorlane::AppendJsonReport(b.out, path, b.state);
    b.out += '\n';
    return;
  }
  b.view.Clear();
  vorlane::BuildReport(b.view, b.state, path);
  if (form == Form::Raw) {
    b.out += b.view.Text();
  } else {
    vorlane::AppendDisplayText(b.out, b.view, vorlane::TabDisplay::Keep);
  }
}

// Calls visit(argument, is_option) for each argument but the "--" that ends
// the options, until visit returns false. A lone "-" is a file.
template <class Visit>
void WalkArguments(int argc, char** argv, Visit visit) {
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!options_done && arg == "--") {
      options_done = true;
      continue;
    }
    if (!visit(arg, !options_done && arg.size() > 1 && arg.front() == '-')) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Form> form;
  std::size_t file_count = 0;
  std::optional<int> done;
  WalkArguments(argc, argv, [&](std::string_view arg, bool is_option) {
    if (!is_option) {
      ++file_count;
    } else if (arg == "--help" || arg == "-h") {
      Write(stdout, kUsage);
      done = kExitOk;
    } else if (arg == "--version") {
      Write(stdout, kVersion);
      done = kExitOk;
    } else if (arg == "--raw" || arg == "--json") {
      const Form asked = arg == "--raw" ? Form::Raw : Form::Json;
      if (form && *form != asked) done = UsageError("--raw and --json do not go together");
      form = asked;
    } else {
      done = UsageError("unknown option " + vorlane::DisplayFileName(arg));
    }
    return !done;
  });
  if (done) return *done;
  if (file_count == 0) return UsageError("no FILE given");
  // The raw bytes are an exact contract with no room for a separator.
  if (form == Form::Raw && file_count > 1) return UsageError("--raw takes only one FILE");
  // The reports are gathered in a buffer of our own (below). Off a terminal
  // stdio hands them on unbuffered, so they are not copied twice; on a
  // terminal it shows each line as it comes, from a buffer we give it, which
  // spares it sizing one with system calls of its own.
  static char line_buffer[kOutputBuffer];
  const bool terminal = ::isatty(STDOUT_FILENO) != 0;
  if (terminal) {
    std::setvbuf(stdout, line_buffer, _IOLBF, sizeof line_buffer);
  } else {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
  }

  // The files are taken from the command line as they come, so that memory
  // does not grow with their number: each file's state and report replace
  // the previous one's in the same buffers, which only ever hold one file.
  int status = kExitOk;
  bool printed = false;
  Buffers buffers;
  // For many files, taken at once rather than grown through every size below
  // it; half full, it is handed over, so that one more report nearly always
  // fits.
  if (file_count > 1) buffers.out.reserve(kOutputBuffer);
  // Reports are handed to stdio a buffer's worth at a time, or one by one on
  // a terminal, which shows each as it comes.
  const auto hand_over = [&] {
    Write(stdout, buffers.out);
    buffers.out.clear();
  };
  WalkArguments(argc, argv, [&](std::string_view arg, bool is_option) {
    if (is_option) return true;
    const std::string path(arg);
    const std::optional<std::string> failure = Scan(path, buffers.state);
    if (failure) {
      status = kExitFailure;
      if (form == Form::Json) {
        vorlane::AppendJsonFailure(buffers.out, path, *failure);
        buffers.out += '\n';
      }
      hand_over();
      SayFailure(vorlane::DisplayFileName(path), *failure);
      return true;
    }
    if (form != Form::Json && printed) buffers.out += '\n';
    ComposeReport(buffers, path, form.value_or(Form::Text));
    printed = true;
    if (terminal || buffers.out.size() >= kOutputBuffer / 2) hand_over();
    return true;
  });
  hand_over();
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    SayFailure("standard output", "cannot write the report");
    return kExitFailure;
  }
  return status;
}
