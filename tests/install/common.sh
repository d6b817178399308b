# SPDX-License-Identifier: MIT
# What the install and package checks share: a scratch folder, failures
# counted rather than fatal, and the files an install puts down.
# Sourced by check_install.sh and check_package.sh.

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A tool a check needs; missing, it fails the check rather than skip it.
need() { command -v "$1" >/dev/null || { fail "$1 is not installed"; return 1; }; }

# Who answers for the program, named the same in every file that names them.
maintainer="Vorlane developers <maintainers@vorlane.example.org>"

# The version project() names, and the day of its release, from the
# top-level CMakeLists.txt, where both are set.
project_version() { sed -nE 's/^project\(vorlane VERSION ([0-9.]+) .*/\1/p' "$source/CMakeLists.txt"; }
release_date() { sed -nE 's/^set\(VORLANE_RELEASE_DATE ([0-9-]+)\)$/\1/p' "$source/CMakeLists.txt"; }

# When the newest entry in debian/changelog was made, in UTC, as date(1)
# formats it (by default YYYY-MM-DD).
changelog_date() {  # [+format]
  TZ=UTC0 date -d "@$(dpkg-parsechangelog -l "$source/debian/changelog" -S Timestamp)" "${1:-+%F}"
}

# Every file an install puts down, relative to the prefix, with its mode;
# each manual page is NAME.1 followed by MAN_SUFFIX. vorlane-report's files
# first, then the window program's.
report_files() {  # man-suffix
  echo "755 bin/vorlane-report"
  echo "644 share/man/man1/vorlane-report.1$1"
}
window_files() {  # man-suffix
  echo "755 bin/vorlane"
  echo "644 share/applications/vorlane.desktop"
  echo "644 share/icons/hicolor/32x32/apps/vorlane.png"
  echo "644 share/icons/hicolor/48x48/apps/vorlane.png"
  echo "644 share/icons/hicolor/scalable/apps/vorlane.svg"
  echo "644 share/man/man1/vorlane.1$1"
  echo "644 share/metainfo/org.example.vorlane.metainfo.xml"
}
expected_files() {  # with-window(yes|no) man-suffix
  report_files "$2"
  [ "$1" != yes ] || window_files "$2"
}

# The same list as found under ROOT/usr.
listed_tree() { (cd "$1/usr" && find . -type f -printf '%m %P\n' -o -type l -printf 'link %P\n'); }

same_list() {  # what expected-file actual-file
  if ! diff <(sort "$2") <(sort "$3") >"$work/diff"; then
    fail "$1 differs from what is expected (< expected, > found):"
    cat "$work/diff" >&2
  fi
}

# The check's verdict, as its last line.
finish() {  # what
  [ "$failures" = 0 ] || { echo "$1: $failures check(s) failed" >&2; exit 1; }
  echo "$1: all checks passed"
}
