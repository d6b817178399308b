#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package twice from two copies of the same source, in
# folders of other names and depths, one after the other, under another umask,
# time zone and locale and with other file times, and checks that the two
# packages are the same byte for byte.
# Usage: check_reproducible.sh SOURCE_DIR WITH_WINDOW(yes|no) BUILD_TYPE
set -uo pipefail
source=$1 with_window=$2 build_type=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
window=OFF
[ "$with_window" = yes ] && window=ON

# The files git knows of as they are now, with the history that dates them;
# outside a checkout, everything but the build folders.
copy_source() {  # destination tar-extract-options...
  local dest=$1
  shift
  mkdir -p "$dest"
  if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
    (cd "$source" && git ls-files -z --cached --others --exclude-standard \
      | tar --null --ignore-failed-read -T - -cf - 2>/dev/null && tar -cf - .git)
  else
    tar -C "$source" --exclude=./build -cf - .
  fi | tar -C "$dest" -xif - "$@"
}

build_package() {  # source-dir build-dir umask TZ locale
  local src=$1 build=$2
  (
    umask "$3"
    export TZ=$4 LC_ALL=$5
    unset SOURCE_DATE_EPOCH
    cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" \
      -DVORLANE_TESTS=OFF -DVORLANE_WINDOW="$window" \
      && cmake --build "$build" -j2 \
      && (cd "$build" && cpack)
  ) >"$build.log" 2>&1 || { tail -n 30 "$build.log" >&2; echo "FAIL: the build in $build failed" >&2; exit 1; }
}

# The first copy gets the time of copying, the second keeps the file times.
copy_source "$work/a/src" -m
copy_source "$work/second-copy-of-the-source/src"
build_package "$work/a/src" "$work/a/src/build" 022 UTC0 C.UTF-8
build_package "$work/second-copy-of-the-source/src" "$work/b" 002 XST-13:45 C

first=("$work"/a/src/build/vorlane_*.deb)
second=("$work"/b/vorlane_*.deb)
[ -f "${first[0]}" ] && [ -f "${second[0]}" ] || { echo "FAIL: a build made no package" >&2; exit 1; }
if ! cmp "${first[0]}" "${second[0]}"; then
  echo "FAIL: the two packages differ" >&2
  diff <(dpkg-deb -c "${first[0]}") <(dpkg-deb -c "${second[0]}") >&2
  dpkg-deb -R "${first[0]}" "$work/x1" && dpkg-deb -R "${second[0]}" "$work/x2"
  diff -rq "$work/x1" "$work/x2" | sed "s|$work/||g" >&2
  # The objects that differ say which source or generated file to look at.
  (cd "$work/a/src/build" && find . -name '*.o' | sort) | while read -r object; do
    cmp -s "$work/a/src/build/$object" "$work/b/$object" || echo "object differs: ${object#./}" >&2
  done
  exit 1
fi
echo "reproducible: $(basename "${first[0]}") $(sha256sum <"${first[0]}" | cut -c1-16)"
