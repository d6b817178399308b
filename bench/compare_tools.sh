#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times vorlane-report beside other tag readers on the same files and prints
# each one's mean time and its ratio to vorlane-report and to a bare
# open-read-seek-read program.
# Usage: bench/compare_tools.sh   (builds the bench preset first)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
need_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev hyperfine python3 mp3info id3v2 libimage-exiftool-perl

cmake --preset bench >/dev/null
cmake --build --preset bench --target vorlane-report vorlane_bare_read vorlane_scan_bench >/dev/null
bin=build/bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/make_bench_files.py "$work"

declare -A tools=(
  [vorlane-report]="$bin/vorlane-report --raw"
  [bare-read]="$bin/bench/vorlane_bare_read"
  [mp3info]="mp3info"
  [id3v2 -l]="id3v2 -l"
  [exiftool]="exiftool"
)
order=("bare-read" "vorlane-report" "mp3info" "id3v2 -l" "exiftool")

for file in small sparse bigframes; do
  path="$work/$file.mp3"
  args=()
  names=()
  for name in "${order[@]}"; do
    cmd=${tools[$name]}
    command -v "${cmd%% *}" >/dev/null || [ -x "${cmd%% *}" ] || continue
    args+=(--command-name "$name" "$cmd $path")
    names+=("$name")
  done
  hyperfine -N --warmup 5 --min-runs 30 --export-json "$work/$file.json" "${args[@]}" >/dev/null 2>&1 ||
    hyperfine -N -i --warmup 5 --min-runs 30 --export-json "$work/$file.json" "${args[@]}" >/dev/null 2>&1
  python3 - "$work/$file.json" "$file" <<'PY'
import json, sys
runs = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
ours, bare = runs["vorlane-report"], runs["bare-read"]
print(f"\n{sys.argv[2]}.mp3")
print(f"  {'tool':16} {'mean':>10} {'÷ vorlane':>10} {'÷ bare':>8}")
for name, mean in runs.items():
    print(f"  {name:16} {mean * 1e3:8.3f}ms {mean / ours:10.2f} {mean / bare:8.2f}")
PY
done

echo
"$bin/bench/vorlane_scan_bench" --benchmark_min_time=0.2
