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

# What building the programs takes.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libgtest-dev qt6-base-dev libgl-dev fonts-dejavu-core)
# What running every test takes beyond that: an X server, a window manager,
# the window managers of Xfce, KDE Plasma, GNOME, MATE, Cinnamon and GNOME
# Flashback (marco and muffin read settings schemas their desktops' settings
# daemons bring), the X tools that drive and inspect the window (wmctrl asks
# what a taskbar or pager asks, xrandr changes the screen under it), clang
# for the fuzzer,
# the taggers that write the corpus the report is checked against, what
# builds the Debian package and the checkers it must pass (its autopkgtest
# asks for the desktop and MIME tools), a headless Wayland compositor, the
# accessibility bus a screen reader listens on and Orca, the screen reader
# of GNOME and MATE, a fallback font taller than the window's for CJK text,
# and GNU time for the peak memory of a run.
TEST_PACKAGES=(xvfb xauth openbox xdotool x11-utils x11-apps imagemagick clang libclang-rt-14-dev
  desktop-file-utils dpkg-dev debhelper devscripts autopkgtest file groff-base lintian appstream git
  libglib2.0-bin shared-mime-info
  python3 python3-mutagen id3v2 eyed3
  weston xwayland qt6-wayland dbus dbus-x11 at-spi2-core wmctrl xfwm4 kwin-x11 kwin-wayland kwin-style-breeze mutter
  marco mate-settings-daemon-common muffin cinnamon-settings-daemon metacity x11-xserver-utils python3-pyatspi orca procps fonts-noto-cjk time)
