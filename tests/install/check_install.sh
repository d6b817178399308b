#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks what `cmake --install` and `cpack` make of a build tree.
# Usage: check_install.sh tree|package BUILD_DIR SOURCE_DIR WITH_WINDOW(yes|no) VERSION
set -uo pipefail
mode=$1 build=$2 source=$3 with_window=$4 version=$5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Every file the install puts down, relative to the prefix, with its mode.
expected() {
  echo "755 bin/vorlane-report"
  echo "644 share/man/man1/vorlane-report.1.gz"
  if [ "$with_window" = yes ]; then
    echo "755 bin/vorlane"
    echo "644 share/applications/vorlane.desktop"
    echo "644 share/icons/hicolor/32x32/apps/vorlane.png"
    echo "644 share/icons/hicolor/48x48/apps/vorlane.png"
    echo "644 share/icons/hicolor/scalable/apps/vorlane.svg"
    echo "644 share/man/man1/vorlane.1.gz"
  fi
}

# The same list as found in a tree, or in the package's data archive.
listed_tree() { (cd "$1/usr" && find . -type f -printf '%m %P\n' -o -type l -printf 'link %P\n'); }
listed_deb() {
  dpkg-deb -c "$1" | awk '$1 !~ /^d/ { print $1, $6 }' | while read -r perms path; do
    local m=0 i bits
    for i in 1 4 7; do
      bits=${perms:$i:3}
      local d=0
      [ "${bits:0:1}" = r ] && d=$((d + 4))
      [ "${bits:1:1}" = w ] && d=$((d + 2))
      [ "${bits:2:1}" = x ] && d=$((d + 1))
      m=$((m * 10 + d))
    done
    echo "$m ${path#./usr/}"
  done
}

same_list() {  # what, actual-file
  if ! diff <(expected | sort) <(sort "$2") >"$work/diff"; then
    fail "$1 differs from what is expected (< expected, > found):"
    cat "$work/diff" >&2
  fi
}

# One key of the desktop entry, exactly.
entry_key() {  # file key value
  local got
  got=$(sed -n "s/^$2=//p" "$1")
  [ "$got" = "$3" ] || fail "desktop entry $2 is '$got', expected '$3'"
}

check_tree() {
  local root=$work/root
  DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 \
    || { cat "$work/install.log" >&2; fail "cmake --install failed"; return; }
  listed_tree "$root" >"$work/tree"
  same_list "installed tree" "$work/tree"
  local usr=$root/usr

  # The installed reporter runs from its place and prints the sample's report.
  if "$usr/bin/vorlane-report" "$source/samples/sample.mp3" >"$work/report" 2>&1; then
    grep -q 'sample.mp3' "$work/report" || fail "vorlane-report printed no report"
  else
    fail "installed vorlane-report failed on the sample"
  fi

  local page
  for page in "$usr"/share/man/man1/*.1.gz; do
    gzip -t "$page" || { fail "$page is not gzip"; continue; }
    local warnings
    warnings=$(zcat "$page" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || fail "$(basename "$page") has roff warnings: $warnings"
    grep -q '^\.SH EXIT STATUS' <<<"$(zcat "$page")" || fail "$(basename "$page") lacks its exit statuses"
  done

  [ "$with_window" = yes ] || return
  local entry=$usr/share/applications/vorlane.desktop
  desktop-file-validate "$entry" >"$work/validate" 2>&1 || { cat "$work/validate" >&2; fail "desktop-file-validate"; }
  [ ! -s "$work/validate" ] || { cat "$work/validate" >&2; fail "desktop-file-validate has hints"; }
  entry_key "$entry" Type Application
  entry_key "$entry" Name Vorlane
  entry_key "$entry" Exec "vorlane %f"
  entry_key "$entry" Icon vorlane
  entry_key "$entry" MimeType "audio/mpeg;"
  entry_key "$entry" NoDisplay true
  entry_key "$entry" Terminal false
  [ "$(grep -c '^Comment=' "$entry")" = 1 ] || fail "desktop entry needs one Comment"

  # The icon sizes the theme directories promise, the drawn size unchanged.
  local size
  for size in 32 48; do
    grep -q "^PNG image data, $size x $size," <<<"$(file -b "$usr/share/icons/hicolor/${size}x${size}/apps/vorlane.png")" \
      || fail "the ${size}x${size} icon is not a $size-pixel PNG"
  done
  local differing
  differing=$(compare -metric AE "$source/resources/vorlane.xpm" \
    "$usr/share/icons/hicolor/32x32/apps/vorlane.png" null: 2>&1)
  [ "$differing" = 0 ] || fail "the 32x32 icon differs from the XPM in $differing pixels"
  python3 - "$usr/share/icons/hicolor/scalable/apps/vorlane.svg" <<'PY' || fail "the scalable icon is not a 32-unit SVG"
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
sys.exit(0 if root.tag == "{http://www.w3.org/2000/svg}svg" and root.get("viewBox") == "0 0 32 32" else 1)
PY

  ! grep -q 'not found' <<<"$(ldd "$usr/bin/vorlane")" || fail "installed vorlane misses libraries"
  # Started from its installed place without a display, it still answers.
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY "$usr/bin/vorlane" >/dev/null 2>"$work/stderr" || status=$?
  [ "$status" = 101 ] || fail "installed vorlane without an argument ended with $status, expected 101"
  grep -q 'Use popup menu on .MP3 file' "$work/stderr" || fail "installed vorlane did not say what it needs"
}

check_package() {
  (cd "$build" && cpack -B "$work/pkg" >"$work/cpack.log" 2>&1) \
    || { cat "$work/cpack.log" >&2; fail "cpack failed"; return; }
  local arch debs
  arch=$(dpkg --print-architecture)
  debs=("$work"/pkg/vorlane_*.deb)
  [ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || { fail "cpack made no single vorlane_*.deb"; return; }
  local deb=${debs[0]}
  [ "$(basename "$deb")" = "vorlane_${version}_${arch}.deb" ] || fail "package file is named $(basename "$deb")"

  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = vorlane ] || fail "Package is '$(field Package)'"
  [ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
  [ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
  [ "$(field Section)" = sound ] || fail "Section is '$(field Section)'"
  [ "$(field Maintainer)" = "Vorlane developers" ] || fail "Maintainer is '$(field Maintainer)'"
  local description
  description=$(field Description)
  grep -q 'ID3 tags' <<<"${description%%$'\n'*}" || fail "Description has no summary"
  [ "$(wc -l <<<"$description")" -gt 2 ] || fail "Description has no long text"

  # Run-time dependencies come from the binaries' libraries, each versioned.
  local depends dep
  depends=$(field Depends)
  # vorlane-report may carry its own C++ runtime; the window needs the shared one.
  local needed=(libc6)
  [ "$with_window" = yes ] && needed+=(libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6)
  for dep in "${needed[@]}"; do
    grep -Eq "(^|, )${dep//+/\\+}( \(>= [^)]+\))?(,|$)" <<<"$depends" || fail "Depends lacks $dep: $depends"
  done
  ! grep -Eq 'dev(,| |$)' <<<"$depends" || fail "Depends names a development package: $depends"
  # "Open With" lists only what the MIME cache that desktop-file-utils writes names.
  [ "$with_window" = no ] || grep -q 'desktop-file-utils' <<<"$(field Recommends)" \
    || fail "Recommends lacks desktop-file-utils: $(field Recommends)"

  listed_deb "$deb" >"$work/deb"
  same_list "package contents" "$work/deb"
  grep -qv '^root/root$' <<<"$(dpkg-deb -c "$deb" | awk '{ print $2 }')" && fail "package files are not owned by root"
  dpkg-deb -I "$deb" md5sums >/dev/null 2>&1 || fail "package has no md5sums"

  # What the package ships is what the install puts down, byte for byte.
  dpkg-deb -x "$deb" "$work/unpacked"
  local f
  [ "$with_window" = yes ] && for f in share/applications/vorlane.desktop share/icons/hicolor/scalable/apps/vorlane.svg; do
    cmp -s "$work/unpacked/usr/$f" "$source/resources/${f##*/}" || fail "packaged $f differs from resources/"
  done
  grep -q 'not stripped' <<<"$(file "$work/unpacked/usr/bin/"*)" && fail "packaged programs are not stripped"
}

case $mode in
  tree) check_tree ;;
  package) check_package ;;
  *) echo "usage: $0 tree|package BUILD_DIR SOURCE_DIR WITH_WINDOW VERSION" >&2; exit 2 ;;
esac
[ "$failures" = 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "$mode: all checks passed"
