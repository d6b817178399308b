#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks what `cmake --install` puts down from a build tree: the files and
# their modes, the programs run from their place, the manual pages, the
# desktop entry, the AppStream data and the icons.
# Usage: check_install.sh BUILD_DIR SOURCE_DIR WITH_WINDOW(yes|no) VERSION HARDENING(ON|OFF) RELEASE_DATE
set -uo pipefail
build=$1 source=$2 with_window=$3 version=$4 hardening=$5 released=$6
source "$(dirname "$0")/common.sh"

# One key of the desktop entry, exactly.
entry_key() {  # file key value
  local got
  got=$(sed -n "s/^$2=//p" "$1")
  [ "$got" = "$3" ] || fail "desktop entry $2 is '$got', expected '$3'"
}

# The AppStream data software centres read, valid and in step with the
# desktop entry, the version, its release date and the maintainer.
check_metainfo() {  # install-root
  local root=$1 usr=$1/usr
  if need appstreamcli; then
    appstreamcli validate-tree --no-net --pedantic "$root" >"$work/appstream" 2>&1 \
      || fail "appstreamcli validate-tree failed"
    grep -Eq '^[EWIP]: ' "$work/appstream" && fail "appstreamcli has hints"
    grep -Eq '^[EWIP]: |failed' "$work/appstream" && cat "$work/appstream" >&2
  fi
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
want(releases and releases[0].get("date") == released, f"newest release is not dated {released}, the build's release date")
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
  expected_files "$with_window" "" >"$work/expected"
  listed_tree "$root" >"$work/tree"
  same_list "installed tree" "$work/expected" "$work/tree"
  local usr=$root/usr

  # The installed reporter runs from its place and prints the sample's report.
  if "$usr/bin/vorlane-report" "$source/samples/sample.mp3" >"$work/report" 2>&1; then
    grep -q 'sample.mp3' "$work/report" || fail "vorlane-report printed no report"
  else
    fail "installed vorlane-report failed on the sample"
  fi

  local page
  for page in "$usr"/share/man/man1/*.1; do
    local warnings
    warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || fail "$(basename "$page") has roff warnings: $warnings"
    grep -q '^\.SH EXIT STATUS' "$page" || fail "$(basename "$page") lacks its exit statuses"
    grep -Eq "^\.TH [A-Z-]+ 1 \"$released\" \"Vorlane $version\" " "$page" \
      || fail "$(basename "$page") is not dated $released, the build's release date, with version $version"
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
  # That they are the XPM's rendering is install_icon_32's and _48's to say.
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

# What a hand build gets from VORLANE_HARDENING, as the binaries show it. Two
# flags show only in the compile commands: no libc call here reads into a
# buffer whose size the compiler knows, so none becomes a checked one; and the
# C library's start-up files carry no control-flow marking, so the linker
# drops the program's.
check_hardening() {  # install-root
  need hardening-check || return
  local program
  for program in "$1"/usr/bin/*; do
    hardening-check --nofortify --nocfprotection "$program" >"$work/hardening" 2>&1 \
      || { cat "$work/hardening" >&2; fail "$(basename "$program") is not hardened"; }
  done
  python3 - "$build/compile_commands.json" "$source" <<'PY' || fail "shipped code is compiled without the hardening flags"
import json, os, platform, re, sys
commands, source = sys.argv[1:]
flags = ["-D_FORTIFY_SOURCE=", "-fstack-protector-strong", "-fstack-clash-protection"]
if re.match(r"(x86_64|i.86)$", platform.machine()):
    flags.append("-fcf-protection")
shipped = [c for c in json.load(open(commands))
           if os.path.relpath(c["file"], source).split(os.sep)[0] in ("scan", "report", "cli", "window")]
bad = [c["file"] for c in shipped if not all(f in c["command"] for f in flags)]
for f in bad:
    print("not hardened:", f, file=sys.stderr)
sys.exit(1 if bad or not shipped else 0)
PY
}

check_tree
[ "$hardening" = ON ] && check_hardening "$work/root"
finish "installed tree"
