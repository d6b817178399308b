#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package as a packager builds it from a fresh copy of the source,
# outside the source folder, with dpkg-buildpackage. scripts/test runs each
# mode once, after the unit tests, as one test:
#   build         the source and binary packages, kept in OUT_DIR for the rest
#   lintian       lintian on the .changes: no error, warning or other note
#   contents      the files, fields, hardening and documents of each package
#   reproducible  a second build in another folder gives the same bytes
#   autopkgtest   debian/tests on the packages installed here, then removed
# The source builds two packages: vorlane-report, the terminal program alone,
# and vorlane, the window program and its desktop files.
# Usage: check_package.sh MODE SOURCE_DIR OUT_DIR VERSION
set -uo pipefail
mode=$1 source=$2 out=$3 version=$4
source "$(dirname "$0")/common.sh"

arch=$(dpkg --print-architecture)
# The release packaged: the version less its Debian revision, if any.
upstream=${version%-*}
packages=(vorlane-report vorlane)
deb_of() { echo "$out/$1_${version}_${arch}.deb"; }
dbgsym_of() { echo "$out/$1-dbgsym_${version}_${arch}.deb"; }
debs=() dbgsyms=()
for package in "${packages[@]}"; do
  debs+=("$(deb_of "$package")")
  dbgsyms+=("$(dbgsym_of "$package")")
done
changes=$out/vorlane_${version}_${arch}.changes
dsc=$out/vorlane_${version}.dsc

# The source as git has it: the last commit and the changes made to its files
# since, taken once as a commit so that the copy and its upstream tarball
# agree; outside a checkout (-), everything but the build folders.
snapshot=
take_snapshot() {
  [ -z "$snapshot" ] || return 0
  snapshot=-
  git -C "$source" rev-parse --git-dir >/dev/null 2>&1 || return 0
  snapshot=$(git -C "$source" stash create) && [ -n "$snapshot" ] || snapshot=HEAD
}
copy_source() {  # destination [tar-extract-options...]
  local dest=$1
  shift
  mkdir -p "$dest"
  take_snapshot
  if [ "$snapshot" != - ]; then
    git -C "$source" archive --format=tar "$snapshot"
  else
    tar -C "$source" --exclude=./build --exclude='./obj-*' -cf - .
  fi | tar -C "$dest" -xf - "$@"
}

# The upstream release the source package is built against, beside FOLDER,
# as Debian names it: of a checkout, what scripts/upstream-tarball makes of
# the same commit; else the copy without debian/. Either is the copy's tree
# outside debian/ exactly, as dpkg-source wants.
orig_tarball() {  # folder
  local folder=$1 orig made
  orig=$(dirname "$folder")/vorlane_$upstream.orig.tar.xz
  take_snapshot
  if [ "$snapshot" != - ]; then
    made=$(bash "$source/scripts/upstream-tarball" "$snapshot" "$(dirname "$folder")") && mv "$made" "$orig"
  else
    tar -C "$folder" --exclude=./debian --sort=name --transform="s,^\\.,vorlane-$upstream," -cf - . | xz -T1 >"$orig"
  fi
}

# dpkg-buildpackage in FOLDER on every core, with DEB_BUILD_OPTIONS added;
# the packages land beside it.
build_package() {  # folder log build-options dpkg-buildpackage-options...
  local folder=$1 log=$2 options=$3
  shift 3
  (
    cd "$folder" && unset SOURCE_DATE_EPOCH &&
      DEB_BUILD_OPTIONS="${options:+$options }parallel=$(nproc)" dpkg-buildpackage -us -uc "$@"
  ) >"$log" 2>&1 && return
  tail -n 40 "$log" >&2
  return 1
}

# What the other modes need from the build.
built() {  # file...
  local f
  for f in "$@"; do
    [ -f "$f" ] || { fail "no $(basename "$f") in $out: the build mode makes it"; return 1; }
  done
}

check_build() {
  rm -rf "$out"
  mkdir -p "$out"
  local folder=$work/vorlane
  copy_source "$folder" || { fail "could not copy the source"; return; }
  orig_tarball "$folder" || { fail "could not make the upstream tarball"; return; }
  # Source and binary packages in one run, as for an upload.
  build_package "$folder" "$out/build.log" "" || { fail "dpkg-buildpackage failed"; return; }
  cp "$work"/*.dsc "$work"/*.tar.* "$work"/*.deb "$work"/*.buildinfo "$work"/*.changes "$out"/
  # The folder it was built in, which nothing in the package may name.
  echo "$folder" >"$out/build-folder"
  built "${debs[@]}" "${dbgsyms[@]}" "$changes" "$dsc" && (cd "$out" && ls -- *.deb *.dsc *.changes)
}

# Lintian's notes on the binary packages that they may keep, each with its
# severity's letter and a reason:
# - hardening-no-fortify-functions: the programs are compiled with
#   _FORTIFY_SOURCE (check_contents reads it in the build log), but none of
#   their libc calls writes to a buffer whose size the compiler knows, so none
#   becomes a checked call.
# - initial-upload-closes-no-bugs: the first entry of debian/changelog closes
#   the ITP, which the maintainer who uploads files (README, "Before an upload
#   to Debian"); until then the warning says it is missing.
lintian_kept=(I:hardening-no-fortify-functions W:initial-upload-closes-no-bugs)

check_lintian() {
  need lintian && built "$changes" || return
  lintian --fail-on none --pedantic --display-experimental --display-info "$changes" >"$work/lintian" 2>&1 \
    || { cat "$work/lintian" >&2; fail "lintian could not check the package"; return; }
  grep -E '^[A-Z]: ' "$work/lintian"
  local kept=() entry tags
  for entry in "${lintian_kept[@]}"; do
    kept+=("${entry%%:*}: vorlane(-report)?: ${entry#*:}")
  done
  tags=$(grep -E '^[A-Z]: ' "$work/lintian" | grep -vE "^($(IFS='|'; echo "${kept[*]}"))( |$)")
  [ -z "$tags" ] || { fail "lintian:"; echo "$tags" >&2; }
}

# The licence in Debian's machine-readable form, its text exactly LICENSE's,
# the changelog in step with the package, and the README.
check_docs() {  # unpacked-root package
  local doc=$1/usr/share/doc/$2
  zcat "$doc/README.md.gz" | cmp -s - <(grep -v '^!\[[^]]*\](docs/screenshots/[^)]*)$' "$source/README.md" | cat -s) \
    || fail "$2 does not carry README.md without its screenshots"
  ! zgrep -q 'docs/screenshots/[^)]*\.png)' "$doc/README.md.gz" || fail "$2's README.md links screenshots"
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

  zcat "$doc/changelog.Debian.gz" >"$work/changelog" || { fail "no changelog.Debian.gz"; return; }
  local got
  got=$(dpkg-parsechangelog -l "$work/changelog" -S Version) || fail "changelog does not parse"
  [ "$got" = "$version" ] || fail "changelog's latest version is '$got', expected $version"
  got=$(dpkg-parsechangelog -l "$work/changelog" -S Maintainer)
  [ "$got" = "$maintainer" ] || fail "changelog's latest entry is signed by '$got'"
}

# Every time stamp in a package, as tar lists it in UTC.
package_times() { dpkg-deb --fsys-tarfile "$1" | TZ=UTC0 tar -tv --full-time | awk '{ print $4, $5 }' | sort -u; }

# The fields, files and programs of one package, unpacked into ROOT.
check_one() {  # package root
  local package=$1 root=$2 deb
  deb=$(deb_of "$package")
  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = "$package" ] || fail "Package is '$(field Package)'"
  [ "$(field Version)" = "$version" ] || fail "$package: Version is '$(field Version)'"
  [ "$(field Architecture)" = "$arch" ] || fail "$package: Architecture is '$(field Architecture)'"
  [ "$(field Section)" = sound ] || fail "$package: Section is '$(field Section)'"
  [ "$(field Maintainer)" = "$maintainer" ] || fail "$package: Maintainer is '$(field Maintainer)'"
  local description
  description=$(field Description)
  grep -q 'ID3 tags' <<<"${description%%$'\n'*}" || fail "$package: Description has no summary"
  [ "$(wc -l <<<"$description")" -gt 2 ] || fail "$package: Description has no long text"

  # Run-time dependencies come from the programs' libraries, each versioned:
  # the C library, the C++ runtime and, for the window alone, Qt.
  local depends dep wanted=(libc6 libstdc++6 libgcc-s1)
  [ "$package" = vorlane ] && wanted+=(libqt6core6 libqt6gui6 libqt6widgets6)
  depends=$(field Depends)
  for dep in "${wanted[@]}"; do
    grep -Eq "(^|, )${dep//+/\\+} \(>= [^)]+\)(,|$)" <<<"$depends" || fail "$package: Depends lacks a versioned $dep: $depends"
  done
  ! grep -Eq 'dev(,| |$)' <<<"$depends" || fail "$package: Depends names a development package: $depends"
  if [ "$package" = vorlane-report ]; then
    [ "$(tr ',' '\n' <<<"$depends" | grep -c .)" = "${#wanted[@]}" ] \
      || fail "vorlane-report depends on more than the libraries it links: $depends"
    [ -z "$(field Recommends)" ] || fail "vorlane-report recommends $(field Recommends)"
  else
    # Qt's Wayland platform shows the window on desktops without X; the
    # viewer never runs vorlane-report, which is only suggested.
    local recommends want
    recommends=$(field Recommends)
    for want in hicolor-icon-theme qt6-wayland; do
      grep -Eq "(^|, )$want(,|$)" <<<"$recommends" || fail "vorlane: Recommends lacks $want: $recommends"
    done
    [ "$(field Suggests)" = vorlane-report ] || fail "vorlane: Suggests is '$(field Suggests)'"
  fi

  { if [ "$package" = vorlane ]; then window_files .gz; else report_files .gz; fi
    echo "644 share/doc/$package/copyright"
    echo "644 share/doc/$package/changelog.Debian.gz"
    echo "644 share/doc/$package/README.md.gz"; } >"$work/expected"
  listed_tree "$root" >"$work/listed"
  same_list "$package contents" "$work/expected" "$work/listed"
  grep -qv '^root/root$' <<<"$(dpkg-deb -c "$deb" | awk '{ print $2 }')" && fail "$package files are not owned by root"
  # Dated by the changelog, whenever it is built.
  local released
  released=$(changelog_date '+%F %T')
  [ "$(package_times "$deb")" = "$released" ] || fail "$package's times are not the changelog's: $(package_times "$deb" | head -3)"
  check_docs "$root" "$package"
  # The manual page names the release's day, which the source sets.
  zcat "$root"/usr/share/man/man1/*.1.gz | grep -q "^\.TH [A-Z-]* 1 \"$(release_date)\" " \
    || fail "$package's manual page is not dated $(release_date), the release's day"

  # Linked as every Debian program is: against the shared C library and C++
  # runtime; the debug information in the -dbgsym package. Its hardening is
  # lintian's (position-independent, relocations read-only and bound at
  # start-up) and the build log's (stack protector, _FORTIFY_SOURCE), below.
  local dbgsym=$work/dbgsym-$package program name dynamic id
  dpkg-deb -x "$(dbgsym_of "$package")" "$dbgsym"
  for program in "$root"/usr/bin/*; do
    name=${program##*/}
    [ "$name" != vorlane-report ] || [ "$("$program" --version | head -n 1)" = "vorlane-report $upstream" ] \
      || fail "vorlane-report --version does not name $upstream"
    dynamic=$(readelf -d -W "$program")
    grep -q 'Shared library: \[libc\.so\.6\]' <<<"$dynamic" || fail "$name is not linked against the shared C library"
    grep -q 'Shared library: \[libstdc++\.so\.6\]' <<<"$dynamic" || fail "$name is not linked against the shared C++ runtime"
    grep -q 'Requesting program interpreter' <<<"$(readelf -l -W "$program")" || fail "$name has no dynamic loader"
    grep -q 'not stripped' <<<"$(file "$program")" && fail "$name is not stripped"
    id=$(readelf -n "$program" | awk '/Build ID:/ { print $3 }')
    [ -n "$id" ] && [ -f "$dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ] \
      || fail "$name has no debug information in $package-dbgsym"
  done
}

check_contents() {
  built "${debs[@]}" "${dbgsyms[@]}" || return
  # The release debian/changelog packages is the one the source names.
  [ "$upstream" = "$(project_version)" ] \
    || fail "debian/changelog packages $upstream, the source is $(project_version)"
  local package
  for package in "${packages[@]}"; do
    dpkg-deb -x "$(deb_of "$package")" "$work/$package"
    check_one "$package" "$work/$package"
  done
  local f
  for f in share/applications/vorlane.desktop share/icons/hicolor/scalable/apps/vorlane.svg; do
    cmp -s "$work/vorlane/usr/$f" "$source/resources/${f##*/}" || fail "packaged $f differs from resources/"
  done
  # What the programs cannot show (see lintian_kept): every shipped source is
  # compiled fortified, with the flags dpkg-buildflags gave.
  python3 - "$out/build.log" <<'PY' || fail "shipped code is compiled without _FORTIFY_SOURCE"
import re, sys
compiles = [l for l in open(sys.argv[1], errors="replace")
            if re.search(r" -c \S*/(scan|report|cli|window)/[^ /]+\.cpp$", l.rstrip())]
bad = [l.split()[-1] for l in compiles if "-D_FORTIFY_SOURCE=" not in l or "-fstack-protector-strong" not in l]
for f in bad:
    print("not fortified:", f, file=sys.stderr)
sys.exit(1 if bad or not compiles else 0)
PY
  # The tests ran at build time: the core's and vorlane-report's.
  grep -Eq '^100% tests passed, 0 tests failed out of [0-9]+' "$out/build.log" \
    || fail "the build ran no tests, or some failed"
  local folder leaked
  folder=$(cat "$out/build-folder")
  leaked=$(grep -rlF "$folder" "${packages[@]/#/$work/}" "$work"/dbgsym-*)
  [ -z "$leaked" ] || fail "the build folder is named in: ${leaked//$work\//}"
}

# Another folder, deeper and named otherwise, the files dated at copying, and
# another umask, time zone and locale: the same packages, byte for byte.
# The build mode ran the build-time tests; this build, which only makes
# packages to compare, leaves them out, as the packages do not differ.
check_reproducible() {
  built "${debs[@]}" "${dbgsyms[@]}" || return
  local folder=$work/another-folder/of-the-source
  copy_source "$folder" -m || { fail "could not copy the source"; return; }
  (umask 002 && TZ=XST-13:45 LC_ALL=C build_package "$folder" "$work/second.log" nocheck -b) \
    || { fail "the second dpkg-buildpackage failed"; return; }
  local first second
  for first in "${debs[@]}" "${dbgsyms[@]}"; do
    second=$work/another-folder/${first##*/}
    if cmp "$first" "$second"; then
      echo "reproducible: ${first##*/} $(sha256sum <"$first" | cut -c1-16)"
      continue
    fi
    fail "${first##*/} differs between the two builds"
    diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second") >&2
    dpkg-deb -R "$first" "$work/x1" && dpkg-deb -R "$second" "$work/x2"
    diff -rq "$work/x1" "$work/x2" | sed "s|$work/||g" >&2
    rm -rf "$work/x1" "$work/x2"
  done
}

# Run on this machine with autopkgtest's null runner, which installs the
# package and what its tests need; the package is removed again afterwards,
# so the tests that follow see the machine as it was.
check_autopkgtest() {
  need autopkgtest && built "${debs[@]}" "$dsc" || return
  as_root=()
  if [ "$(id -u)" != 0 ]; then
    sudo -n true 2>/dev/null || { fail "installing the package needs root, or sudo without a password"; return; }
    as_root=(sudo -n)
  fi
  local package
  for package in "${packages[@]}"; do
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q ' installed$'; then
      fail "$package is installed on this machine, and this test would replace it: remove it first"
      return
    fi
  done
  trap '"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q "${packages[@]}" >/dev/null 2>&1; rm -rf "$work"' EXIT
  local status=0
  "${as_root[@]}" autopkgtest "${debs[@]}" "$dsc" -- null >"$work/autopkgtest.log" 2>&1 || status=$?
  sed -n '/@@@@ summary/,/^autopkgtest \[/p' "$work/autopkgtest.log" | grep -v '^autopkgtest \['
  if [ "$status" != 0 ]; then
    grep -vE '^(Get|Hit|Ign):|Reading database|^\(Reading' "$work/autopkgtest.log" | tail -n 60 >&2
    fail "autopkgtest ended with status $status"
  fi
}

case $mode in
  build) check_build ;;
  lintian) check_lintian ;;
  contents) check_contents ;;
  reproducible) check_reproducible ;;
  autopkgtest) check_autopkgtest ;;
  *) echo "usage: $0 build|lintian|contents|reproducible|autopkgtest SOURCE_DIR OUT_DIR VERSION" >&2; exit 2 ;;
esac
finish "package $mode"
