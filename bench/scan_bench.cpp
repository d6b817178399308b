// SPDX-License-Identifier: MIT
// In-process cost of scanning a tag and composing its report.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "report/build_report.h"
#include "report/display_text.h"
#include "report/json_report.h"
#include "scan/memory_tag_file.h"
#include "scan/open_tag_file.h"
#include "scan/scan_tags.h"
#include "tag_bytes.h"

namespace {

using namespace vorlane;
using namespace vorlane::fixtures;

// Twelve known frames, audio, and an ID3v1 record.
std::string TypicalFile(std::size_t frame_text) {
  std::string bytes = V2Header();
  for (const char* id : {"TIT2", "TPE1", "TALB", "TYER", "TCON", "COMM", "TCOM", "TOPE", "TCOP",
                         "WXXX", "TENC", "TRCK"}) {
    // Each of the twelve frames carries frame_text bytes of text, so an argument of 16 gives 192
    // bytes of frame text in all and 65000 gives 780,000.
    bytes += TextFrame(id, std::string(frame_text, 'x'));
  }
  bytes += Audio(4096);
  bytes += V1Record({.title = "Title", .artist = "Artist", .genre = 17});
  return bytes;
}

// The file object and the tag state are made anew on every pass, so setting them up and tearing
// them down is timed with the scan; BM_ScanReused leaves that out.
void BM_ScanTags(benchmark::State& state) {
  const std::string bytes = TypicalFile(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    MemoryTagFile file(bytes);
    TagState tags;
    ScanTags(file, tags);
    // Without this the compiler could drop work whose result nobody reads.
    benchmark::DoNotOptimize(tags);
  }
}
BENCHMARK(BM_ScanTags)->Arg(16)->Arg(65000);

void BM_BuildAndDisplayReport(benchmark::State& state) {
  MemoryTagFile file(TypicalFile(static_cast<std::size_t>(state.range(0))));
  TagState tags;
  // Scanned once, before the timed loop, so only building the report and laying out its lines is
  // measured.
  ScanTags(file, tags);
  for (auto _ : state) {
    TextView view;
    BuildReport(view, tags, "/music/album/track.mp3");
    benchmark::DoNotOptimize(DisplayLines(view, TabDisplay::Keep));
  }
}
BENCHMARK(BM_BuildAndDisplayReport)->Arg(16)->Arg(1000);

// A library of files in one process: the state and the output
// buffer are kept from one file to the next, as vorlane-report keeps them.
void BM_ScanReused(benchmark::State& state) {
  MemoryTagFile file(TypicalFile(static_cast<std::size_t>(state.range(0))));
  TagState tags;
  for (auto _ : state) {
    // The scan before left the file further on; each pass has to start at the header again, and
    // with a state cleared of the last pass's fields.
    file.Seek(0);
    ResetTagState(tags);
    ScanTags(file, tags);
    benchmark::DoNotOptimize(tags);
  }
}
BENCHMARK(BM_ScanReused)->Arg(16);

void BM_TextReportReused(benchmark::State& state) {
  MemoryTagFile file(TypicalFile(static_cast<std::size_t>(state.range(0))));
  TagState tags;
  ScanTags(file, tags);
  std::string out;
  for (auto _ : state) {
    // Emptied on each pass, or the string would grow with the number of iterations; the storage it
    // has gained is normally kept, so later passes seldom allocate.
    out.clear();
    AppendShownReport(out, tags, "/music/album/track.mp3", TabDisplay::Keep);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_TextReportReused)->Arg(16);

void BM_JsonReportReused(benchmark::State& state) {
  MemoryTagFile file(TypicalFile(static_cast<std::size_t>(state.range(0))));
  TagState tags;
  ScanTags(file, tags);
  std::string out;
  for (auto _ : state) {
    out.clear();
    // Same tags and path as BM_TextReportReused, so the two timings compare the formats.
    AppendJsonReport(out, "/music/album/track.mp3", tags);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_JsonReportReused)->Arg(16);

// Through the real file layer: open, scan, close.
void BM_ScanRealFile(benchmark::State& state) {
  const std::string path = "vorlane_scan_bench.mp3";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the first pass opens it.
  std::ofstream(path, std::ios::binary) << TypicalFile(16);
  for (auto _ : state) {
    // Declared inside the loop, so what it owns is released within the timed pass.
    OpenResult opened = OpenTagFile(path);
    TagState tags;
    ScanTags(*opened.file, tags);
    benchmark::DoNotOptimize(tags);
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_ScanRealFile);

}  // namespace
