# SPDX-License-Identifier: MIT
# Installs the Debian packages a step needs, when they are missing.
# Sourced by scripts/run and scripts/test: `need_packages pkg...`.

need_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Need root to install: ${missing[*]}" >&2; return 1; }
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq || return 1
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || return 1
}

# debian/control's Build-Depends as package names: what the package build
# takes, its tests (the core's and vorlane-report's) included.
control_build_depends() {
  sed -n '/^Build-Depends:/,/^[^ ]/{s/^Build-Depends://;/^[A-Z][^ ]*:/d;p}' \
      "$(dirname "${BASH_SOURCE[0]}")/../debian/control" |
    tr ',' '\n' | sed -E 's/[<(].*//; s/:native//; s/[[:space:]]//g' | grep -v '^debhelper-compat$' | grep .
}

# What building the programs takes: that, the compiler and build-essential
# (which a package build checks for, and a minimal Debian lacks), Ninja, and
# the OpenGL headers and font the presets' window build and its tests use.
mapfile -t BUILD_PACKAGES < <(control_build_depends)
BUILD_PACKAGES+=(build-essential ninja-build g++ libgl-dev fonts-dejavu-core)
# What running every test takes beyond that: an X server, a window manager,
# the window managers of Xfce, KDE Plasma, GNOME, MATE, Cinnamon and GNOME
# Flashback (marco and muffin read settings schemas their desktops' settings
# daemons bring), the X tools that drive and inspect the window (wmctrl asks
# what a taskbar or pager asks, xrandr changes the screen under it), clang
# for the fuzzer, what builds the Debian package and the checkers it must
# pass (its autopkgtest asks for the desktop and MIME tools), a headless
# Wayland compositor, the accessibility bus a screen reader listens on and
# Orca, the screen reader of GNOME and MATE, and a fallback font taller than
# the window's for CJK text; ccache, which lets a fresh clone reuse what an
# earlier one compiled. The taggers that write the corpus and GNU time come
# with the Build-Depends.
TEST_PACKAGES=(ccache xvfb xauth openbox xdotool x11-utils x11-apps imagemagick clang libclang-rt-14-dev
  desktop-file-utils dpkg-dev debhelper devscripts autopkgtest file groff-base lintian appstream git
  libglib2.0-bin shared-mime-info
  weston xwayland qt6-wayland dbus dbus-x11 at-spi2-core wmctrl xfwm4 kwin-x11 kwin-wayland kwin-style-breeze mutter
  marco mate-settings-daemon-common muffin cinnamon-settings-daemon metacity x11-xserver-utils python3-pyatspi orca
  procps fonts-noto-cjk)
