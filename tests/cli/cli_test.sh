#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# vorlane-report as a user meets it: options, exit statuses, and the two
# output forms of the same report. What each kind of bad file gives is
# tests/badinput's.
# Usage: cli_test.sh VORLANE_REPORT SAMPLE_MP3 VERSION
set -u
# The report's text is in the locale's character set: UTF-8 here, whatever
# the tests run under.
export LC_ALL=C.UTF-8
bin=$1
sample=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

# Whether FILE matches REGEX; the regex "" asks for an empty file.
matches() {
  if [ -z "$2" ]; then [ ! -s "$1" ]; else grep -Eq -- "$2" "$1"; fi
}

# check NAME EXPECTED_STATUS STDOUT_REGEX STDERR_REGEX -- ARGS...
# Standard input is the file $input, empty unless set.
check() {
  local name=$1 want=$2 out_re=$3 err_re=$4
  shift 5
  "$bin" "$@" <"${input:-/dev/null}" >"$work/out" 2>"$work/err"
  local got=$?
  if [ "$got" -eq "$want" ] && matches "$work/out" "$out_re" && matches "$work/err" "$err_re"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $name: exit $got (want $want)"
    echo "  stdout: $(head -c 300 "$work/out")"
    echo "  stderr: $(head -c 300 "$work/err")"
  fi
}

cp "$sample" "$work/-dash.mp3"
# Lists of names, each ended by a zero byte (the last one need not be).
printf '%s\0' "$sample" "" "$sample" >"$work/empty-second.list"
printf '%s' "$work/-dash.mp3" >"$work/unended.list"

#     name                      status stdout                         stderr                        args
check "no file"                 2 ''                                'usage: vorlane-report'        -- 
check "unknown option"          2 ''                                'unknown option --bogus'       -- --bogus "$sample"
check "raw with two files"       2 ''                                '--raw takes only one FILE'    -- --raw "$sample" "$sample"
check "raw and json"            2 ''                                'do not go together'           -- --raw --json "$sample"
check "help"                    0 'usage: vorlane-report'           ''                             -- --help
check "version"                 0 "^vorlane-report ${version//./\\.}\$"  ''                        -- --version
check "licence"                 0 '^MIT License$'                  ''                             -- --version
check "report"                  0 '^ +Title: Žluťoučký kůň$'        ''                             -- "$sample"
check "file after --"           0 'Comment: ID3v1 comment'          ''                             -- -- "$work/-dash.mp3"
check "list and a FILE"         2 ''                                'file operands cannot be combined with --files0-from' -- --files0-from=- "$sample"
check "list and --raw"          2 ''                                '--raw takes one FILE'         -- --raw --files0-from=-
check "list not there"          1 ''                                "^vorlane-report: cannot open '.*/none\.list' for reading: No such file or directory\$" -- --files0-from="$work/none.list"
check "list unreadable"         1 ''                                "^vorlane-report: cannot read '.*': Is a directory\$" -- --files0-from "$work"
check "list, last name unended" 0 'Comment: ID3v1 comment'          ''                             -- --files0-from="$work/unended.list"
check "empty list"              0 ''                                ''                             -- --json --files0-from=-
check "empty name, its place"   1 'Title: Žluťoučký kůň'            '^vorlane-report: .*empty-second\.list:2: invalid zero-length file name$' -- --files0-from="$work/empty-second.list"
input="$work/empty-second.list" \
check "empty name from stdin"   1 '^\{"path":"","error":"invalid zero-length file name"\}$' '^vorlane-report: -:2: invalid zero-length file name$' -- --json --files0-from=-

# Several files: each report in the order given, one empty line between
# them; a file without a report gets one line on stderr and the others print.
pass_if() {
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $name"
  fi
}
cp "$sample" "$work/first.mp3"
cp "$sample" "$work/second.mp3"
{ "$bin" "$work/first.mp3"; echo; "$bin" "$work/second.mp3"; } >"$work/want"
"$bin" "$work/first.mp3" "$work/none.mp3" "$work/second.mp3" >"$work/out" 2>"$work/err"
got=$?
name="several files, one missing in the middle"
pass_if [ "$got" -eq 1 ]
pass_if cmp -s "$work/want" "$work/out"
pass_if [ "$(wc -l <"$work/err")" -eq 1 ]
pass_if grep -q "none.mp3: cannot open: No such file" "$work/err"

name="several files, all with a report"
"$bin" "$work/first.mp3" "$work/second.mp3" >"$work/out" 2>"$work/err"
pass_if [ $? -eq 0 ]
pass_if cmp -s "$work/want" "$work/out"

# A FIFO with no writer would block an open: it is refused like any file
# that is not regular, and the run goes on and ends.
mkfifo "$work/fifo.mp3"
name="a FIFO among the files"
timeout 20 "$bin" "$work/first.mp3" "$work/fifo.mp3" "$work/second.mp3" >"$work/out" 2>"$work/err"
got=$?
pass_if [ "$got" -eq 1 ]
pass_if cmp -s "$work/want" "$work/out"
pass_if grep -q "fifo.mp3: not a regular file" "$work/err"
name="a FIFO among the files, --json"
timeout 20 "$bin" --json "$work/fifo.mp3" "$work/first.mp3" >"$work/out" 2>"$work/err"
pass_if [ $? -eq 1 ]
pass_if [ "$(wc -l <"$work/out")" -eq 2 ]

# The default form is the raw form decoded: same lines, CR LF become LF,
# Windows-1250 bytes become UTF-8.
"$bin" --raw "$sample" | iconv -f CP1250 -t UTF-8 | sed 's/\r$//' >"$work/raw.txt"
echo >>"$work/raw.txt"
"$bin" "$sample" >"$work/shown.txt"
if cmp -s "$work/raw.txt" "$work/shown.txt"; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  echo "FAIL: default output is not the raw report decoded"
  diff "$work/raw.txt" "$work/shown.txt" | head
fi

# The raw form ends with the last line, no line break after it.
if [ "$("$bin" --raw "$sample" | tail -c 2 | od -An -c | tr -d ' ')" = "g/" ]; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  echo "FAIL: raw output does not end with the last line"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
