// SPDX-License-Identifier: MIT
#include "start/scan_tag_file.h"

#include <cstdio>
#include <exception>
#include <new>

#include "report/display_text.h"
#include "scan/byte_text.h"

namespace vorlane {
namespace {

// Turns the outcome of one scan into a box, a window, a stderr line or silence. ScanTagFile has
// ScanPath fill the caller's state and hands that same state to the viewer only when the outcome
// is Tagged. Only a missing argument gives an exit status other than kExitDone.
constexpr std::string_view kOutOfMemory = "out of memory";
constexpr std::string_view kUnknownFailure = "unknown failure";

void SayAbout(std::string_view path, std::string_view what) {
  SayOnStderr(DisplayFileName(path) + ": " + std::string(what));
}

}  // namespace

// Formatted by stdio, which takes no memory for it: the line may follow an
// allocation failure.
void SayOnStderr(std::string_view text) {
  // The precision bounds each view, which need not end in a zero byte; a zero byte inside the text
  // ends the output early.
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(kViewerName.size()), kViewerName.data(),
               static_cast<int>(text.size()), text.data());
}

std::string OpenErrorMessage(std::string_view path) {
  std::string text(kOpenErrorText);
  text += kLineBreak;
  text += path;
  return text;
}

int ScanTagFile(std::span<const std::string> args, Desktop& desktop, TagState& state,
                const FileOpener& open) {
  if (args.empty()) {
    desktop.ShowMessage(kNoArgumentText, kAppTitle, kWarningBox, kExitNoArgument);
    return kExitNoArgument;
  }
  const std::string& path = args.front();
  // Anything but a failed open ends the program without a box or window.
  try {
    const PathScan scan = ScanPath(path, state, open);
    switch (scan.outcome) {
      case PathScanOutcome::NotOpened:
        desktop.ShowMessage(OpenErrorMessage(path), kAppTitle, kSystemModalErrorBox, kExitDone);
        break;
      case PathScanOutcome::Unreadable:
        if (!scan.too_short) SayAbout(path, scan.failure);
        break;
      case PathScanOutcome::NoTag:
        break;
      case PathScanOutcome::Tagged:
        // Blocks until the window closes; an exception from it lands in the handlers below, so a
        // viewer failure also returns 0.
        desktop.RunViewer(state, path);
        break;
    }
  } catch (const std::bad_alloc&) {
    // Leaves the path out, since joining it on as SayAbout does could allocate again.
    SayOnStderr(kOutOfMemory);
  } catch (const std::exception& e) {
    SayAbout(path, e.what());
  } catch (...) {
    SayAbout(path, kUnknownFailure);
  }
  return kExitDone;
}

}  // namespace vorlane
