// SPDX-License-Identifier: MIT
// vorlane-report: prints the report the Vorlane window shows, in a terminal,
// for one file or many. Written without iostreams: scripts start it once per
// file, and their start-up would cost more than a whole scan. Its output
// fails as GNU tools' does: the first write that fails ends the run with the
// reason.
#include <fcntl.h>
#include <malloc.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "cli/in_order.h"
#include "cli/locale_text.h"
#include "cli/name_list.h"
#include "cli/scan_threads.h"
#include "cli/write_all.h"
#include "report/build_report.h"
#include "report/display_text.h"
#include "report/json_report.h"
#include "scan/posix_tag_file.h"
#include "scan/scan_path.h"

#ifndef VORLANE_VERSION
#error "VORLANE_VERSION must be defined by the build"
#endif

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr std::size_t kOutputBuffer = 64 * 1024;
// Files a scanning thread takes at once: the threads meet once a batch.
constexpr std::size_t kBatch = 64;
// Batches made ahead of the one being written, per thread.
constexpr std::size_t kBatchesPerThread = 2;
// What a batch's reports may hold before the writer makes the rest itself:
// hostile files' reports are large, and memory stays bounded by this.
constexpr std::size_t kBatchBytes = 256 * 1024;
// A report's storage larger than this is not kept for the next file.
constexpr std::size_t kKeptReport = 4096;

// Blocks from this size up are mapped for themselves and unmapped when
// freed. Set, it stays: glibc would raise it to the largest block freed, and
// a large report's room would stay in the heap after it, where the next
// file under a limit on memory cannot have it.
constexpr int kMappedBlocks = 128 * 1024;

constexpr std::string_view kProgram = "vorlane-report";
constexpr std::string_view kWriteError = "write error";
constexpr std::string_view kOutOfMemory = "out of memory";
constexpr std::string_view kEmptyName = "invalid zero-length file name";
constexpr std::string_view kUnshownName = "(a file name with no room to show it)";
constexpr std::string_view kListOption = "--files0-from";
constexpr std::string_view kStdinList = "-";
constexpr std::string_view kTerminated = "terminate called without an active exception";
constexpr std::string_view kUsage =
    "usage: vorlane-report [--json] FILE...\n"
    "       vorlane-report [--json] --files0-from=F\n"
    "       vorlane-report --raw FILE\n"
    "Prints the ID3v1 and ID3v2 tags of MP3 files as the Vorlane window shows them.\n"
    "  --json      one JSON object per FILE, one per line\n"
    "  --files0-from=F\n"
    "              the FILEs are the names in file F, each ended by a zero byte,\n"
    "              as find -print0 writes them; F is - for standard input\n"
    "  --raw       the report's bytes unconverted, CR LF between lines; for pipes\n"
    "              and files, not a terminal: a tag's escape sequences reach it\n"
    "  --version   the version and the licence\n";
constexpr std::string_view kVersion =
    "vorlane-report " VORLANE_VERSION "\n"
    "Copyright (c) the Vorlane developers\n"
    "MIT License\n";

enum class Form { Text, Raw, Json };

// A write to stdout that failed, with its errno: it ends the run.
struct WriteFailed {
  int error;
};

void Print(std::string_view text) {
  if (const int error = vorlane::WriteAll(STDOUT_FILENO, text)) throw WriteFailed{error};
}

// A file system may say only now that what was written cannot be kept. A
// stdout closed from the start is no failure when nothing was written to it.
void CloseOutput() {
  if (::close(STDOUT_FILENO) != 0 && errno != EBADF) throw WriteFailed{errno};
}

// One line on stderr, "vorlane-report: what: reason", in one write, so that
// the lines of runs side by side do not mix. It takes no memory: it also
// says that memory ran out. Its own failure is not checked: every line on
// stderr comes with a failing exit status already.
void Say(std::string_view what, std::string_view reason = {}) {
  constexpr std::string_view kJoin = ": ";
  const std::array<std::string_view, 6> parts{kProgram, kJoin, what, reason.empty() ? "" : kJoin, reason, "\n"};
  std::array<iovec, parts.size()> pieces{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    pieces[i] = {.iov_base = const_cast<char*>(parts[i].data()), .iov_len = parts[i].size()};
  }
  vorlane::WriteAll(STDERR_FILENO, pieces);
}

int UsageError(std::string_view problem) {
  Say(problem);
  vorlane::WriteAll(STDERR_FILENO, kUsage);
  return kExitUsage;
}

// Scans one file into `state`; returns why it gives no report, or nothing.
std::optional<std::string> Scan(const std::string& path, vorlane::TagState& state, vorlane::PosixTagFile& file) {
  const vorlane::PathScan scan = vorlane::ScanPath(path, state, file);
  switch (scan.outcome) {
    case vorlane::PathScanOutcome::Tagged:
      return std::nullopt;
    case vorlane::PathScanOutcome::NoTag:
      return "no ID3v1 or ID3v2 tag found";
    case vorlane::PathScanOutcome::Unreadable:
      return "too short or unreadable: " + scan.failure;
    case vorlane::PathScanOutcome::NotOpened:
      break;
  }
  const vorlane::OpenResult& opened = scan.opened;
  return opened.not_regular ? opened.reason : "cannot open: " + opened.reason;
}

// What a thread needs to report a file, kept from file to file so that a
// whole library is reported without an allocation per file.
struct Scanner {
  vorlane::TagState state;
  vorlane::PosixTagFile file;
  vorlane::TextView view;
  std::string path;  // the path, ended by a zero byte for the system
  vorlane::LocaleText charset;
  std::string shown;  // a report shown, before it is in the locale's set
};

// A FILE as taken: a command line's is not copied, so that taking it cannot
// run out of memory; a list's is kept in `storage`, whose room the next
// name taken into it reuses.
struct Name {
  std::string_view text;
  std::string storage;
};

// One file's outcome, made on any thread and written in order.
struct Outcome {
  std::string text;                    // its report, or its JSON line
  std::optional<std::string> failure;  // why it has no report
};

// Appends the report of the file scanned into `scanner` in `form`.
void AppendReport(Scanner& scanner, std::string_view path, Form form, std::string& text) {
  if (form == Form::Json) {
    vorlane::AppendJsonReport(text, path, scanner.state);
    text += '\n';
    return;
  }
  if (form == Form::Text) {
    if (scanner.charset.Utf8()) {
      vorlane::AppendShownReport(text, scanner.state, path, vorlane::TabDisplay::Keep);
    } else {
      scanner.shown.clear();
      vorlane::AppendShownReport(scanner.shown, scanner.state, path, vorlane::TabDisplay::Keep);
      scanner.charset.Append(text, scanner.shown);
    }
    return;
  }
  scanner.view.Clear();
  vorlane::BuildReport(scanner.view, scanner.state, path);
  text += scanner.view.Text();
}

// The room a large report took in `scanner` is given back: under a limit on
// memory the next file may need it, on this thread or another.
void GiveBack(Scanner& scanner) {
  scanner.state = {};
  scanner.view = {};
  scanner.shown = {};
}

// Scans `path` and makes its report, or its failure, in `form`; returns the
// bytes the outcome holds. An empty name from a list is a failure of its
// own, as GNU tools have it.
std::size_t ReportFile(Scanner& scanner, std::string_view path, Form form, bool listed, Outcome& outcome) {
  outcome.text.clear();
  try {
    if (listed && path.empty()) {
      outcome.failure = std::string(kEmptyName);
    } else {
      scanner.path.assign(path);
      outcome.failure = Scan(scanner.path, scanner.state, scanner.file);
    }
    if (!outcome.failure) {
      AppendReport(scanner, path, form, outcome.text);
      if (outcome.text.size() > kKeptReport) GiveBack(scanner);
      return outcome.text.size();
    }
  } catch (const std::bad_alloc&) {
    GiveBack(scanner);
    // A hostile file's sizes may ask for more than there is; the next file
    // may well fit. The threads were counted so that none takes the room
    // another's file would need alone.
    outcome.text.clear();
    outcome.failure = std::string(kOutOfMemory);
  }
  if (form == Form::Json) {
    vorlane::AppendJsonFailure(outcome.text, path, *outcome.failure);
    outcome.text += '\n';
  }
  return outcome.text.size() + outcome.failure->size();
}

// The command line's arguments in order, but the "--" that ends the options.
// A lone "-" is a file.
class Arguments {
 public:
  Arguments(int argc, char** argv) : argc_(argc), argv_(argv) {}

  // The next argument and whether it is an option; false after the last.
  bool Next(std::string_view& arg, bool& is_option) {
    for (; next_ < argc_; ++next_) {
      arg = argv_[next_];
      if (!options_done_ && arg == "--") {
        options_done_ = true;
        continue;
      }
      is_option = !options_done_ && arg.size() > 1 && arg.front() == '-';
      ++next_;
      return true;
    }
    return false;
  }

  // The argument after an option that takes one, whatever it looks like.
  bool NextValue(std::string_view& value) {
    if (next_ >= argc_) return false;
    value = argv_[next_++];
    return true;
  }

  // The next FILE, the options passed over.
  bool NextFile(std::string_view& file) {
    bool is_option = false;
    while (Next(file, is_option)) {
      if (!is_option) return true;
    }
    return false;
  }

 private:
  int argc_;
  char** argv_;
  int next_ = 1;
  bool options_done_ = false;
};

// Where the FILEs come from: the command line, or a list named by
// --files0-from.
struct FileSource {
  std::optional<std::string_view> list;  // the list's name as given
  int fd = -1;                           // the list, open
  std::size_t place = 0;                 // of the last name taken, from 1
};

// The whole run; throws what ends it early.
int Run(int argc, char** argv) {
  std::optional<Form> form;
  std::size_t file_count = 0;
  FileSource source;
  Arguments arguments(argc, argv);
  std::string_view arg;
  bool is_option = false;
  while (arguments.Next(arg, is_option)) {
    if (!is_option) {
      ++file_count;
    } else if (arg == "--help" || arg == "-h" || arg == "--version") {
      Print(arg == "--version" ? kVersion : kUsage);
      CloseOutput();
      return kExitOk;
    } else if (arg == "--raw" || arg == "--json") {
      const Form asked = arg == "--raw" ? Form::Raw : Form::Json;
      if (form && *form != asked) return UsageError("--raw and --json do not go together");
      form = asked;
    } else if (arg.starts_with(kListOption) && arg.substr(kListOption.size()).starts_with('=')) {
      source.list = arg.substr(kListOption.size() + 1);
    } else if (arg == kListOption) {
      std::string_view list;
      if (!arguments.NextValue(list)) return UsageError("--files0-from needs a file");
      source.list = list;
    } else {
      return UsageError("unknown option " + vorlane::DisplayFileName(arg));
    }
  }
  if (source.list) {
    if (file_count > 0) return UsageError("file operands cannot be combined with --files0-from");
    if (form == Form::Raw) return UsageError("--raw takes one FILE, not --files0-from");
  } else if (file_count == 0) {
    return UsageError("no FILE given");
  }
  // The raw bytes are an exact contract with no room for a separator.
  if (form == Form::Raw && file_count > 1) return UsageError("--raw takes only one FILE");
  if (source.list) {
    if (*source.list == kStdinList) {
      source.fd = STDIN_FILENO;
    } else {
      // The list stays open through the run; the scans' files may not
      // inherit it either.
      const std::string name(*source.list);
      source.fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
      if (source.fd < 0) {
        const int error = errno;
        Say("cannot open '" + vorlane::DisplayFileName(name) + "' for reading", std::strerror(error));
        return kExitFailure;
      }
    }
  }
  // A terminal shows each report as it comes.
  const bool terminal = ::isatty(STDOUT_FILENO) != 0;

  // The files are taken from the command line or the list as they come, so
  // that memory does not grow with their number: their reports are made a
  // few ahead of the one being written, in buffers that are used again.
  int status = kExitOk;
  bool printed = false;
  std::string out;  // what is not written yet
  // For many files, taken at once rather than grown through every size below
  // it; half full, it is written, so that one more report nearly always
  // fits.
  const bool many = source.list || file_count > 1;
  if (many) out.reserve(kOutputBuffer);
  const auto hand_over = [&] {
    Print(out);
    out.clear();
  };
  // Text that does not fit the room left is written after what is before
  // it, and a report larger than the whole room from where it is: growing
  // the buffer would take memory that the scanning threads may need, and
  // fail, and end the run.
  const auto put = [&](std::string_view text) {
    if (text.size() > out.capacity() - out.size()) {
      hand_over();
      if (text.size() > out.capacity()) return Print(text);
    }
    out += text;
  };
  const Form shown = form.value_or(Form::Text);
  // The lines on stderr go to a terminal too.
  vorlane::LocaleText charset;
  const bool listed = source.list.has_value();
  Arguments files(argc, argv);
  std::optional<vorlane::NameList> names;
  if (listed) names.emplace(source.fd);
  const auto take = [&](Name& name) {
    if (!names) return files.NextFile(name.text);
    if (!names->Next(name.storage)) return false;
    name.text = name.storage;
    return true;
  };
  // How many files a list holds is not known ahead. The room is measured
  // only where threads may help: a run for one file stays short.
  vorlane::ScanWork work{.files = listed ? vorlane::kUnlimited : file_count, .batch = kBatch};
  vorlane::ScanRoom room;
  if (work.files > kBatch) {
    work.cores = vorlane::UsableCores();
    work.reads_wait = true;
    room = vorlane::MeasureScanRoom(vorlane::ScanThreads(room, work) + 1);
  }
  vorlane::InOrderLimits limits;
  limits.most_threads = vorlane::ScanThreads(room, work);
  work.reads_wait = false;
  limits.threads = vorlane::ScanThreads(room, work);
  limits.batch = kBatch;
  limits.batches = kBatchesPerThread;
  limits.batch_size = kBatchBytes;
  vorlane::RunInOrder<Name, Outcome, Scanner>(
      limits, take,
      [&](Scanner& scanner, const Name& name, Outcome& outcome) {
        return ReportFile(scanner, name.text, shown, listed, outcome);
      },
      [&](const Name& name, Outcome& outcome) {
        const std::string_view path = name.text;
        ++source.place;
        if (outcome.failure) {
          status = kExitFailure;
          put(outcome.text);
          hand_over();  // the line on stderr comes after what was before it
          // A name that cannot be shown is named by its place in the list.
          std::string said;
          try {
            const std::string what = listed && path.empty() ? vorlane::DisplayFileName(*source.list) + ":" +
                                                                  std::to_string(source.place)
                                                            : vorlane::DisplayFileName(path);
            charset.Append(said, what);
          } catch (const std::bad_alloc&) {
            // No room to show the name: the line goes out all the same, the
            // name as given where it needs no showing.
            said.clear();
          }
          const bool plain = vorlane::PrintableAsciiRun(path, 0) == path.size() && !path.empty();
          Say(!said.empty() ? std::string_view(said) : plain ? path : kUnshownName, *outcome.failure);
        } else {
          if (shown != Form::Json && printed) put("\n");
          put(outcome.text);
          printed = true;
          if (terminal || out.size() >= kOutputBuffer / 2) hand_over();
        }
        // A hostile file's report is large: its storage is not kept (a move
        // from an empty string would keep it).
        if (outcome.text.capacity() > kKeptReport) std::string().swap(outcome.text);
      });
  hand_over();
  if (names && names->error() != 0) {
    status = kExitFailure;
    Say("cannot read '" + vorlane::DisplayFileName(*source.list) + "'", std::strerror(names->error()));
  }
  CloseOutput();
  return status;
}

// With memory so short at start that the C++ runtime has no room kept for
// the exception saying so, a std::bad_alloc cannot even be thrown: the
// runtime calls terminate with no exception under way, as it does for other
// faults, which cannot be told apart here. The run fails in a line that
// names what happened, not with a core dump. An end with an exception under
// way is the runtime's own.
std::terminate_handler runtime_terminate = nullptr;

[[noreturn]] void NoExceptionToReport() {
  if (std::current_exception()) {
    runtime_terminate();
    std::abort();
  }
  Say(kTerminated);
  ::_exit(kExitFailure);
}

}  // namespace

int main(int argc, char** argv) {
  runtime_terminate = std::set_terminate(NoExceptionToReport);
  // The locale's character set, for text; numbers and messages stay C's.
  std::setlocale(LC_CTYPE, "");
  ::mallopt(M_MMAP_THRESHOLD, kMappedBlocks);
  try {
    return Run(argc, argv);
  } catch (const WriteFailed& failed) {
    Say(kWriteError, std::strerror(failed.error));
  } catch (const std::bad_alloc&) {
    Say(kOutOfMemory);
  }
  return kExitFailure;
}
