#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times vorlane-report beside other tag readers on the same files, in one
# run. The machine may be shared and noisy, so every tool is timed in several
# rounds, the tools taking turns, and the median is over all the rounds:
#   - one file per process (small, 3 GiB sparse, twelve big frames): median
#     time against mp3info and against a bare open-read-seek-read program
#     that loads the shared C++ runtime as vorlane-report does (goals: at
#     most 1.5 and 1.15 times theirs); beside them the same bare program
#     linked with the C library alone, the floor for any reader;
#   - 10,000 small files in one process each (page cache warm), every tool
#     given all of them at once: files per second (goal: at least twice
#     mp3info's and id3v2 -l's);
#   - peak memory of vorlane-report over 100 and over 10,000 files;
#   - the in-process cost of the scan and the report.
# Usage: bench/compare_tools.sh [ROUNDS]   (builds the bench preset first)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
need_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev hyperfine python3 time mp3info id3v2 libimage-exiftool-perl

cmake --preset bench >/dev/null
cmake --build --preset bench --target vorlane-report vorlane_bare_read vorlane_bare_read_cxx \
  vorlane_scan_bench >/dev/null
bin=$(pwd)/build/bench
rounds=${1:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/make_bench_files.py "$work"

# hyperfine runs each command without a shell; a tool that exits non-zero on
# a file is still timed.
time_commands() {
  local json=$1
  shift
  hyperfine -N -i --style none --output null --export-json "$json" "$@" >/dev/null 2>&1
}

report=$(pwd)/bench/compare_report.py
# A tool that takes seconds on a file (id3v2 -l on big frames) gets ten runs a
# round, the others eighty.
echo "== one file per process (median of $rounds rounds of up to 80 runs each)"
for file in small sparse bigframes; do
  path="$work/$file.mp3"
  for round in $(seq "$rounds"); do
    time_commands "$work/$file-$round.json" --warmup 3 --min-runs 10 --max-runs 80 \
      --command-name "bare-read, C library alone" "$bin/bench/vorlane_bare_read $path" \
      --command-name "bare-read, C++ runtime" "$bin/bench/vorlane_bare_read_cxx $path" \
      --command-name "vorlane-report" "$bin/vorlane-report $path" \
      --command-name "mp3info" "mp3info $path" \
      --command-name "id3v2 -l" "id3v2 -l $path"
  done
  python3 "$report" one "$file.mp3" "$work/$file"-*.json
done

echo
echo "== 10,000 files in one process (page cache warm)"
cd "$work/many"
files=$(printf '%s ' *.mp3)
count=$(ls | wc -l)
cat -- *.mp3 >/dev/null
for round in $(seq "$rounds"); do
  time_commands "$work/many-$round.json" --warmup 1 --runs 4 \
    --command-name "vorlane-report" "$bin/vorlane-report -- $files" \
    --command-name "vorlane-report --json" "$bin/vorlane-report --json -- $files" \
    --command-name "mp3info" "mp3info $files"
done
# id3v2 -l and exiftool take tens of seconds over these files: two runs.
time_commands "$work/many-slow.json" --warmup 0 --runs 2 \
  --command-name "id3v2 -l" "id3v2 -l $files" \
  --command-name "exiftool -fast2" "exiftool -fast2 $files"
python3 "$report" many "$count" "$work"/many-[0-9]*.json "$work/many-slow.json"
python3 "$report" memory "$bin/vorlane-report" "$bin/bench/vorlane_bare_read" $files
cd - >/dev/null

echo
"$bin/bench/vorlane_scan_bench" --benchmark_min_time=0.2
