#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks what `cmake --install` and `cpack` make of a build tree.
# Usage: check_install.sh tree|package|release BUILD_DIR SOURCE_DIR WITH_WINDOW(yes|no) VERSION
set -uo pipefail
mode=$1 build=$2 source=$3 with_window=$4 version=$5

maintainer="Vorlane developers <maintainers@vorlane.example.org>"
# Lintian's notes that a release may keep, each for a reason:
# - hardening-no-fortify-functions: the viewer is built with _FORTIFY_SOURCE,
#   but its one call that glibc could check, read() into a caller's buffer,
#   has no size the compiler knows.
# Where lintian is wrong, the package overrides it (packaging/lintian-overrides).
lintian_kept=(hardening-no-fortify-functions)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Every file the install puts down, relative to the prefix, with its mode.
expected() {
  echo "755 bin/vorlane-report"
  echo "644 share/man/man1/vorlane-report.1.gz"
  echo "644 share/doc/vorlane/copyright"
  echo "644 share/doc/vorlane/changelog.gz"
  echo "644 share/lintian/overrides/vorlane"
  if [ "$with_window" = yes ]; then
    echo "755 bin/vorlane"
    echo "644 share/applications/vorlane.desktop"
    echo "644 share/icons/hicolor/32x32/apps/vorlane.png"
    echo "644 share/icons/hicolor/48x48/apps/vorlane.png"
    echo "644 share/icons/hicolor/scalable/apps/vorlane.svg"
    echo "644 share/man/man1/vorlane.1.gz"
    echo "644 share/metainfo/org.example.vorlane.metainfo.xml"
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

# A tool a check needs; missing, it fails the check rather than skip it.
need() { command -v "$1" >/dev/null || { fail "$1 is not installed"; return 1; }; }

# The AppStream data software centres read, valid and in step with the
# desktop entry, the version, the changelog's release date and the maintainer.
check_metainfo() {  # install-root
  local root=$1 usr=$1/usr
  if need appstreamcli; then
    appstreamcli validate-tree --no-net --pedantic "$root" >"$work/appstream" 2>&1 \
      || fail "appstreamcli validate-tree failed"
    grep -Eq '^[EWIP]: ' "$work/appstream" && fail "appstreamcli has hints"
    grep -Eq '^[EWIP]: |failed' "$work/appstream" && cat "$work/appstream" >&2
  fi
  local released
  released=$(TZ=UTC0 date -d "@$(dpkg-parsechangelog -l "$source/packaging/changelog" -S Timestamp)" +%F)
  python3 - "$usr/share/metainfo/org.example.vorlane.metainfo.xml" "$usr/share/applications" \
    "$version" "$released" "$maintainer" "$source/docs/screenshots" <<'PY' || fail "metainfo is out of step"
import os, struct, sys, xml.etree.ElementTree as ET
meta, apps, version, released, maintainer, shots = sys.argv[1:]
root = ET.parse(meta).getroot()
problems = []
def want(ok, what):
    if not ok:
        problems.append(what)
want(root.get("type") == "desktop-application", "component type")
want(root.findtext("id") == "org.example.vorlane", "id")
for field in ("metadata_license", "project_license"):
    want(root.findtext(field) == "MIT", field)
launchable = root.findtext("launchable[@type='desktop-id']") or ""
entry = os.path.join(apps, launchable)
want(launchable and os.path.isfile(entry), f"launchable {launchable!r} is not installed")
mime = set()
if os.path.isfile(entry):
    for line in open(entry, encoding="utf-8"):
        if line.startswith("MimeType="):
            mime = {m for m in line.strip()[len("MimeType="):].split(";") if m}
want({m.text for m in root.findall("provides/mediatype")} == mime, "media types differ from the desktop entry's")
releases = root.findall("releases/release")
want(releases and releases[0].get("version") == version, f"newest release is not {version}")
want(releases and releases[0].get("date") == released, f"newest release is not dated {released} as in the changelog")
want(root.findtext("update_contact") == maintainer[maintainer.find("<") + 1:-1], "update_contact")
want((root.find("content_rating") is not None
      and root.find("content_rating").get("type", "").startswith("oars-")), "content rating")
images = root.findall("screenshots/screenshot/image")
want(images, "no screenshot")
for image in images:
    shot = os.path.join(shots, image.text.rsplit("/", 1)[-1])
    if not os.path.isfile(shot):
        problems.append(f"screenshot {image.text} is not in docs/screenshots")
        continue
    with open(shot, "rb") as f:
        width, height = struct.unpack(">II", f.read(24)[16:24])
    want((image.get("width"), image.get("height")) == (str(width), str(height)),
         f"screenshot size is not {width}x{height}")
for p in problems:
    print("metainfo:", p, file=sys.stderr)
sys.exit(1 if problems else 0)
PY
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
  # The launcher's busy cursor ends when a window of this class maps.
  entry_key "$entry" StartupNotify true
  entry_key "$entry" StartupWMClass Vorlane
  [ "$(grep -c '^Comment=' "$entry")" = 1 ] || fail "desktop entry needs one Comment"
  check_metainfo "$root"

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

# Packs the build tree into a folder of its own; sets deb to the one package
# file made. Usage: make_package [folder-name [cpack-options...]]
make_package() {
  local out=$work/${1:-pkg}
  [ $# = 0 ] || shift
  (cd "$build" && cpack -B "$out" "$@" >"$out.log" 2>&1) \
    || { cat "$out.log" >&2; fail "cpack failed"; return 1; }
  local debs=("$out"/vorlane_*.deb)
  [ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || { fail "cpack made no single vorlane_*.deb"; return 1; }
  deb=${debs[0]}
}

# The licence in Debian's machine-readable form, its text exactly LICENSE's,
# and the release's changelog, compressed reproducibly and in step with the
# package.
check_docs() {  # unpacked-root
  local doc=$1/usr/share/doc/vorlane
  python3 - "$doc/copyright" "$source/LICENSE" "$maintainer" <<'PY' || fail "copyright file is not DEP-5 with the licence"
import re, sys
copyright, license_file, maintainer = sys.argv[1:]
paragraphs = []
for block in re.split(r"\n\s*\n", open(copyright, encoding="utf-8").read().strip()):
    fields, key = {}, None
    for line in block.split("\n"):
        if line[:1] in (" ", "\t"):
            fields[key] += "\n" + ("" if line.strip() == "." else line[1:])
        else:
            key, _, value = line.partition(":")
            fields[key] = value.strip()
    paragraphs.append(fields)
problems = []
header, rest = paragraphs[0], paragraphs[1:]
if header.get("Format") != "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/":
    problems.append("no DEP-5 Format line")
if header.get("Upstream-Contact") != maintainer:
    problems.append("Upstream-Contact is not the maintainer")
files = [p for p in rest if p.get("Files") == "*"]
license_text = open(license_file, encoding="utf-8").read()
holder = re.search(r"^Copyright \(c\) (.+)$", license_text, re.M)
if not files or files[0].get("License") != "Expat" or not holder or files[0].get("Copyright") != holder.group(1):
    problems.append("no Files: * paragraph under Expat with LICENSE's holder")
texts = [p["License"].split("\n", 1) for p in rest if "Files" not in p and "License" in p]
body = license_text[holder.end():].strip() if holder else None
if [t[0] for t in texts] != ["Expat"] or len(texts[0]) < 2 or texts[0][1].strip() != body:
    problems.append("the Expat paragraph's text is not LICENSE's")
for p in problems:
    print("copyright:", p, file=sys.stderr)
sys.exit(1 if problems else 0)
PY

  local changelog=$doc/changelog.gz
  [ -f "$changelog" ] || { fail "no changelog.gz"; return; }
  gzip -t "$changelog" || { fail "changelog.gz is not gzip"; return; }
  # gzip -n leaves the flags' name bit and the time stamp zero.
  [ "$(od -An -tx1 -j3 -N5 "$changelog" | tr -d ' \n')" = 0000000000 ] \
    || fail "changelog.gz records a name or a time stamp"
  zcat "$changelog" >"$work/changelog"
  local got
  got=$(dpkg-parsechangelog -l "$work/changelog" -S Version) || fail "changelog does not parse"
  [ "$got" = "$version" ] || fail "changelog's latest version is '$got', expected $version"
  got=$(dpkg-parsechangelog -l "$work/changelog" -S Maintainer)
  [ "$got" = "$maintainer" ] || fail "changelog's latest entry is signed by '$got'"
}

check_package() {
  local deb arch
  make_package || return
  arch=$(dpkg --print-architecture)
  [ "$(basename "$deb")" = "vorlane_${version}_${arch}.deb" ] || fail "package file is named $(basename "$deb")"

  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = vorlane ] || fail "Package is '$(field Package)'"
  [ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
  [ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
  [ "$(field Section)" = sound ] || fail "Section is '$(field Section)'"
  [ "$(field Maintainer)" = "$maintainer" ] || fail "Maintainer is '$(field Maintainer)'"
  local description
  description=$(field Description)
  grep -q 'ID3 tags' <<<"${description%%$'\n'*}" || fail "Description has no summary"
  [ "$(wc -l <<<"$description")" -gt 2 ] || fail "Description has no long text"

  # Run-time dependencies come from the binaries' libraries, each versioned.
  local depends dep
  depends=$(field Depends)
  # vorlane-report may carry its own C++ runtime, or be linked statically and
  # need nothing; the window needs the shared libraries.
  local needed=()
  grep -q '(NEEDED)' <<<"$(readelf -d "$build/vorlane-report")" && needed+=(libc6)
  [ "$with_window" = yes ] && needed+=(libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6)
  for dep in "${needed[@]}"; do
    grep -Eq "(^|, )${dep//+/\\+}( \(>= [^)]+\))?(,|$)" <<<"$depends" || fail "Depends lacks $dep: $depends"
  done
  ! grep -Eq 'dev(,| |$)' <<<"$depends" || fail "Depends names a development package: $depends"
  # "Open With" lists only what the MIME cache that desktop-file-utils writes names.
  # Qt's Wayland platform shows the window on desktops without X.
  [ "$with_window" = no ] || grep -q 'desktop-file-utils' <<<"$(field Recommends)" \
    || fail "Recommends lacks desktop-file-utils: $(field Recommends)"
  [ "$with_window" = no ] || grep -q 'qt6-wayland' <<<"$(field Recommends)" \
    || fail "Recommends lacks qt6-wayland: $(field Recommends)"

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
  check_docs "$work/unpacked"
}

# Every time stamp in the package, as tar lists it in UTC.
package_times() { dpkg-deb --fsys-tarfile "$1" | TZ=UTC0 tar -tv --full-time | awk '{ print $4, $5 }' | sort -u; }

# What a release build must give: a package dated by its source that lintian
# accepts, and programs hardened and free of the folders they were built in.
check_release() {
  local deb
  unset SOURCE_DATE_EPOCH
  # Outside a git checkout the time stamps are the release's in the changelog.
  mkdir "$work/not-a-checkout"
  make_package outside -D CPACK_VORLANE_SOURCE_DIR="$work/not-a-checkout" || return
  local released
  released=$(dpkg-parsechangelog -l "$source/packaging/changelog" -S Timestamp)
  [ "$(package_times "$deb")" = "$(TZ=UTC0 date -d "@$released" '+%F %T')" ] \
    || fail "outside git the package's times are not the changelog's: $(package_times "$deb" | head -3)"

  make_package || return
  # In a checkout they are the last commit's, so that one commit gives one package.
  if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
    local committed
    committed=$(git -C "$source" log -1 --format=%ct)
    [ "$(package_times "$deb")" = "$(TZ=UTC0 date -d "@$committed" '+%F %T')" ] \
      || fail "the package's times are not the last commit's: $(package_times "$deb" | head -3)"
  fi
  if need lintian; then
    # Every tag but the kept notes fails; the long form says why.
    lintian --fail-on none --pedantic --display-info --display-experimental "$deb" >"$work/lintian" 2>&1 \
      || fail "lintian could not check the package"
    local tags
    tags=$(grep -E '^[A-Z]: ' "$work/lintian" | grep -vE "^I: vorlane: ($(IFS='|'; echo "${lintian_kept[*]}"))( |$)")
    [ -z "$tags" ] || { fail "lintian:"; echo "$tags" >&2; }
    grep -q '^E: ' "$work/lintian" && grep -v '^[A-Z]: ' "$work/lintian" >&2
  fi

  dpkg-deb -x "$deb" "$work/unpacked"
  local program
  for program in "$work"/unpacked/usr/bin/*; do
    local name=${program##*/} dynamic
    dynamic=$(readelf -d -W "$program")
    [ "$(readelf -h "$program" | awk '$1 == "Type:" { print $2 }')" = DYN ] && grep -q 'FLAGS_1.*PIE' <<<"$dynamic" \
      || fail "$name is not a position-independent executable"
    grep -q 'GNU_RELRO' <<<"$(readelf -l -W "$program")" || fail "$name has no RELRO segment"
    grep -Eq 'BIND_NOW|FLAGS_1.* NOW' <<<"$dynamic" || fail "$name does not bind at start-up"
    # A static program names no library function; its flags are checked below.
    if grep -q '(NEEDED)' <<<"$dynamic"; then
      grep -q '__stack_chk_fail' <<<"$(readelf --dyn-syms -W "$program")" || fail "$name has no stack protector"
    fi
  done
  # What the binaries cannot show: every shipped source is compiled fortified.
  python3 - "$build/compile_commands.json" "$source" <<'PY' || fail "shipped code is compiled without the hardening flags"
import json, os, sys
commands, source = sys.argv[1:]
flags = ("-D_FORTIFY_SOURCE=", "-fstack-protector-strong", "-fstack-clash-protection")
shipped = [c for c in json.load(open(commands))
           if os.path.relpath(c["file"], source).split(os.sep)[0] in ("scan", "report", "cli", "window")]
bad = [c["file"] for c in shipped if not all(f in c["command"] for f in flags)]
for f in bad:
    print("not hardened:", f, file=sys.stderr)
sys.exit(1 if bad or not shipped else 0)
PY
  local leaked
  leaked=$(grep -rlF -e "$source" -e "$build" "$work/unpacked")
  [ -z "$leaked" ] || fail "build folders are named in: ${leaked//$work\/unpacked/}"
}

case $mode in
  tree) check_tree ;;
  package) check_package ;;
  release) check_release ;;
  *) echo "usage: $0 tree|package|release BUILD_DIR SOURCE_DIR WITH_WINDOW VERSION" >&2; exit 2 ;;
esac
[ "$failures" = 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "$mode: all checks passed"
