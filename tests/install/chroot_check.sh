#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages into a fresh Debian root, as piuparts would:
# vorlane-report alone, which must run there without Qt; then vorlane, whose
# "Open With" on MP3 files must offer Vorlane and whose window must show
# under Xvfb; then both removed and purged, leaving no file of theirs. Slow
# and needs the Debian mirror, so it is run by hand, as root, not by CTest.
# Usage: tests/install/chroot_check.sh VORLANE-REPORT.deb VORLANE.deb [SUITE]
set -euo pipefail
report_deb=$(realpath "$1")
deb=$(realpath "$2")
suite=${3:-bookworm}
here=$(cd "$(dirname "$0")/../.." && pwd)
[ "$(id -u)" = 0 ] || { echo "needs root (debootstrap, chroot)" >&2; exit 2; }
command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap >/dev/null

# The mirror apt already uses on this machine.
mirror=$(grep -rhoE '^(URIs:|deb) +https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null \
  | grep -oE 'https?://[^ ]+' | head -n 1 || true)
[ -n "$mirror" ] || { echo "no Debian mirror found in apt's sources" >&2; exit 2; }

mkdir -p "$here/build"
work=$(mktemp -d "$here/build/chroot-check.XXXXXX")
root=$work/root
cleanup() {
  umount -l "$root/tmp/.X11-unix" 2>/dev/null || true
  umount -l "$root/proc" 2>/dev/null || true
  # Never remove through a mount that is still there: it is the host's.
  if grep -qF " $work/" /proc/mounts; then
    echo "left $work in place: something is still mounted in it" >&2
  else
    rm -rf --one-file-system "$work"
  fi
}
trap cleanup EXIT

echo "== debootstrap $suite"
debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$work/debootstrap.log" 2>&1 \
  || { tail -n 20 "$work/debootstrap.log" >&2; exit 1; }
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount --bind /proc "$root/proc"
cp "$report_deb" "$root/tmp/vorlane-report.deb"
cp "$deb" "$root/tmp/vorlane.deb"
cp "$here/samples/sample.mp3" "$root/tmp/sample.mp3"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive "$@"; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
in_root apt-get update -qq
in_root dpkg-query -W -f '${Package}\n' | sort >"$work/base"
echo "== apt install ./vorlane-report.deb"
in_root apt-get install -y -q ./tmp/vorlane-report.deb >"$work/apt.log" 2>&1 || { tail -n 20 "$work/apt.log" >&2; exit 1; }
grep -E 'newly installed' "$work/apt.log"
# The C and C++ runtimes are in every Debian root: it brings nothing more.
added=$(in_root dpkg-query -W -f '${Package}\n' | sort | comm -13 "$work/base" -)
[ "$added" = vorlane-report ] || fail "vorlane-report brought more than itself: $added"
in_root vorlane-report /tmp/sample.mp3 >"$work/report" || true
grep -q '^ *Title: Žluťoučký kůň$' "$work/report" || fail "vorlane-report did not report the sample"

# The query tools next, so that whatever lists Vorlane comes from its package.
# GIO finds the applications for a type in mimeinfo.cache, which the trigger
# of desktop-file-utils writes: every desktop's file manager brings it
# (nautilus, thunar, caja, nemo), so a desktop user's machine has it.
in_root apt-get install -y -qq --no-install-recommends xdg-utils libglib2.0-bin shared-mime-info \
  desktop-file-utils >/dev/null
in_root dpkg-query -W -f '${Package}\n' | sort >"$work/tools"
echo "== apt install ./vorlane.deb"
in_root apt-get install -y -q ./tmp/vorlane.deb >"$work/apt.log" 2>&1 || { tail -n 20 "$work/apt.log" >&2; exit 1; }
grep -E 'newly installed' "$work/apt.log"

echo "== gio mime audio/mpeg"
in_root gio mime audio/mpeg | tee "$work/gio"
grep -q $'^\tvorlane.desktop$' "$work/gio" || fail "gio does not list vorlane.desktop"
echo "== xdg-mime query default audio/mpeg"
in_root xdg-mime query default audio/mpeg | tee "$work/xdg"
grep -qx 'vorlane.desktop' "$work/xdg" || fail "xdg-mime does not name vorlane.desktop"

echo "== vorlane under Xvfb"
# The X server runs here, started by the tests' own X session; vorlane runs
# in the root, where the server's sockets are seen too.
[ -d /tmp/.X11-unix ] || install -d -m 1777 /tmp/.X11-unix
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
# The shell that starts vorlane reads $0, the root, and DISPLAY, the session's.
python3 "$here/tests/install/installed_viewer.py" "$(dpkg-deb -f "$deb" Version | sed 's/-[^-]*$//')" sh -c \
  'exec chroot "$0" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 DISPLAY="$DISPLAY" /usr/bin/vorlane /tmp/sample.mp3' \
  "$root" || fail "the installed vorlane's window did not show, or a double click did not close it with status 0"

echo "== apt purge vorlane vorlane-report"
in_root apt-get purge -y -q --autoremove vorlane vorlane-report >"$work/purge.log" 2>&1 || { tail -n 20 "$work/purge.log" >&2; exit 1; }
in_root dpkg-query -W -f '${Package}\n' | sort >"$work/after"
grep -vx vorlane-report "$work/tools" | diff - "$work/after" || fail "purging left packages installed, or took some away"
left=$(find "$root/usr" "$root/etc" -name '*vorlane*' -not -path '*/tmp/*' | sed "s|^$root||")
[ -z "$left" ] || fail "files left after the purge: $left"

echo "chroot check: $((failures == 0 ? 1 : 0)) passed, $failures failed"
[ "$failures" = 0 ]
