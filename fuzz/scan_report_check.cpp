// SPDX-License-Identifier: MIT
#include "fuzz/scan_report_check.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/build_report.h"
#include "report/display_text.h"
#include "report/text_view.h"
#include "scan/byte_text.h"
#include "scan/frame_ids.h"
#include "scan/memory_tag_file.h"
#include "scan/scan_tags.h"
#include "start/scan_tag_file.h"

namespace vorlane::fuzz {
namespace {

void Expect(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "broken property: %s\n", property);
  std::abort();
}

// The header, twelve frames of the largest size and the ID3v1 record: the
// scan never reads more, however large the file.
constexpr std::size_t kMostBytesRead =
    kV2HeaderSize + kFramesRead * (kFrameHeaderSize + 0xFFFF - 1) + kV1TagSize;

// Counts the bytes the scan takes from the file.
class CountingTagFile final : public TagFile {
 public:
  explicit CountingTagFile(std::string_view bytes) : file_(bytes) {}
  std::size_t ReadSome(void* buffer, std::size_t n) override {
    const std::size_t got = file_.ReadSome(buffer, n);
    Expect(got <= n, "ReadSome returns at most what was asked for");
    read_ += got;
    return got;
  }
  std::int64_t Size() override { return file_.Size(); }
  void Seek(std::int64_t position) override { file_.Seek(position); }
  void Skip(std::size_t n) override { file_.Skip(n); }
  void Close() override { file_.Close(); }
  std::size_t bytes_read() const { return read_; }

 private:
  MemoryTagFile file_;
  std::size_t read_ = 0;
};

// Strict UTF-8 with nothing a terminal or the window would act on: no C0
// control but (when kept) TAB, no DEL, no C1 control, no line separator.
bool IsSafeUtf8(std::string_view s, bool tab_allowed) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t len = 1;
    char32_t c = b;
    if (b >= 0x80) {
      if (b >= 0xC2 && b <= 0xDF) len = 2, c = b & 0x1F;
      else if (b >= 0xE0 && b <= 0xEF) len = 3, c = b & 0x0F;
      else if (b >= 0xF0 && b <= 0xF4) len = 4, c = b & 0x07;
      else return false;
      if (i + len > s.size()) return false;
      for (std::size_t k = 1; k < len; ++k) {
        const auto cont = static_cast<unsigned char>(s[i + k]);
        if ((cont & 0xC0) != 0x80) return false;
        c = (c << 6) | (cont & 0x3F);
      }
      const char32_t least = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
      if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    }
    if (c < 0x20 && !(c == '\t' && tab_allowed)) return false;
    if (c >= 0x7F && c <= 0x9F) return false;
    if (c == 0x2028 || c == 0x2029) return false;  // line and paragraph separators
    i += len;
  }
  return true;
}

// A block title; the final Trim takes its leading space when the path above
// it is blank.
bool HasBlockTitle(const std::vector<std::string_view>& lines, std::string_view title) {
  for (std::string_view l : lines) {
    if (Trim(l) == title) return true;
  }
  return false;
}

void CheckReport(const TagState& state, const std::string& path) {
  TextView view;
  BuildReport(view, state, path);
  const std::string& text = view.Text();
  Expect(text.find('\0') == std::string::npos, "no zero byte reaches the text");
  Expect(!text.empty() && static_cast<unsigned char>(text.front()) > 32 &&
             static_cast<unsigned char>(text.back()) > 32,
         "the text is trimmed");

  const std::vector<std::string_view> lines = SplitLines(text);
  Expect(lines.size() >= 2 && lines[lines.size() - 2] == kFooterNotice &&
             lines.back() == kFooterWeb,
         "the footer ends the report");
  Expect(HasBlockTitle(lines, "ID3v1:") || !state.HasV1, "an ID3v1 block when HasV1");
  Expect(HasBlockTitle(lines, "ID3v2:") || !state.HasV2, "an ID3v2 block when HasV2");
  for (const ByteSpan& s : view.DesktopSpans()) {
    Expect(s.begin < s.end && s.end <= text.size(), "the path's bytes lie inside the text");
  }

  for (const TabDisplay tabs : {TabDisplay::Keep, TabDisplay::Visible}) {
    const std::vector<std::string> shown = DisplayLines(view, tabs);
    Expect(shown.size() == lines.size(), "one shown line per report line");
    std::string joined;
    for (const std::string& line : shown) {
      Expect(IsSafeUtf8(line, tabs == TabDisplay::Keep), "shown lines are safe UTF-8");
      joined += line + '\n';
    }
    std::string direct;
    AppendShownReport(direct, state, path, tabs);
    Expect(direct == joined, "the report written as shown is the view's text shown");
  }
}

// The entry procedure over the same bytes: no box, exit status 0, and the
// viewer runs exactly when the scan found a tag.
class QuietDesktop final : public Desktop {
 public:
  void ShowMessage(std::string_view, std::string_view, BoxStyle, int) override { ++boxes; }
  void RunViewer(const TagState&, std::string_view) override { ++viewers; }
  int boxes = 0;
  int viewers = 0;
};

void CheckEntry(std::string_view bytes, const std::string& path, bool tag_found) {
  QuietDesktop desktop;
  TagState state;
  const std::string args[] = {path};
  const int status = ScanTagFile(args, desktop, state, [&](const std::string&) {
    return OpenResult{std::make_unique<MemoryTagFile>(bytes), {}};
  });
  Expect(status == kExitDone, "the entry procedure ends with 0");
  Expect(desktop.boxes == 0, "an opened file never gives a message box");
  Expect(desktop.viewers == (tag_found ? 1 : 0), "the viewer runs exactly when a tag was found");
}

}  // namespace

void ScanAndReport(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The input's first bytes double as the path, which the report shows as a
  // file name; a path never holds a zero byte.
  std::string path;
  for (char c : bytes.substr(0, 32)) {
    if (c != '\0') path += c;
  }
  Expect(IsSafeUtf8(DisplayFileName(path), false), "a shown file name is safe UTF-8");

  CountingTagFile file(bytes);
  TagState state;
  bool scanned = true;
  try {
    ScanTags(file, state);
  } catch (const ScanFailure&) {
    scanned = false;
  }
  Expect(file.bytes_read() <= kMostBytesRead, "the scan reads a bounded number of bytes");
  Expect(scanned == (size >= kV1TagSize), "the scan fails exactly when the file is too short");
  if (!scanned) {
    CheckEntry(bytes, path, false);
    return;
  }
  Expect(state.HasV1 == (bytes.substr(size - kV1TagSize, 3) == "TAG"),
         "HasV1 exactly when the last 128 bytes begin with TAG");
  Expect(!state.HasV2 || bytes.substr(0, 3) == "ID3", "HasV2 only after an ID3 header");
  Expect(state.FrameSize >= 0 && state.FrameSize <= 0xFFFF, "FrameSize comes from two bytes");

  CheckEntry(bytes, path, state.HasV1 || state.HasV2);
  if (state.HasV1 || state.HasV2) CheckReport(state, path);
}

}  // namespace vorlane::fuzz
