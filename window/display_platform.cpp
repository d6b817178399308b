// SPDX-License-Identifier: MIT
#include "window/display_platform.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QLibraryInfo>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vorlane {
namespace {

// Qt platforms that draw without a display server to connect to.
constexpr std::string_view kServerlessPlatforms[] = {"offscreen", "minimal", "minimalegl", "vnc",
                                                     "linuxfb", "eglfs", "vkkhrdisplay"};
constexpr std::string_view kX = "xcb";
constexpr std::string_view kWayland = "wayland";

std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find(separator, start), text.size());
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// "wayland", "wayland-egl" and "wayland-xcomposite-*" all need a compositor.
bool IsWayland(std::string_view name) { return name.starts_with(kWayland); }

const char* Get(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

bool XAnswers() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool ok = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return ok;
}

// A compositor listens on $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY ("wayland-0"
// when unset), or on an absolute WAYLAND_DISPLAY path.
bool WaylandAnswers() {
  const char* name = Get("WAYLAND_DISPLAY");
  std::string path = name != nullptr ? name : "wayland-0";
  if (path.front() != '/') {
    const char* runtime = Get("XDG_RUNTIME_DIR");
    if (runtime == nullptr) return false;
    path = std::string(runtime) + "/" + path;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return ok;
}

bool WaylandPluginInstalled() {
  const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
  return !platforms.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
}

}  // namespace

PlatformChoice ChoosePlatform(const DisplayEnvironment& env) {
  const auto x_answers = [&env] { return env.x_display_set && env.x_answers(); };
  const auto wayland_answers = [&env] { return env.wayland_plugin && env.wayland_answers(); };
  if (env.qt_platform.empty()) {
    // Only on X can a window keep itself above the others: a Wayland
    // session's Xwayland is preferred to the compositor itself.
    if (x_answers()) return {DisplayPlatform::kX, std::string(kX)};
    if (wayland_answers()) return {DisplayPlatform::kWayland, std::string(kWayland)};
    return {};
  }
  bool x_named = false;
  bool wayland_named = false;
  for (std::string_view entry : SplitAt(env.qt_platform, ';')) {
    const std::string_view name = entry.substr(0, entry.find(':'));
    if (std::ranges::find(kServerlessPlatforms, name) != std::end(kServerlessPlatforms)) {
      return {DisplayPlatform::kServerless, ""};
    }
    x_named = x_named || name == kX;
    wayland_named = wayland_named || IsWayland(name);
  }
  // The user's choice first; the compositor is asked before X, so a working
  // Wayland never wakes a lazy Xwayland.
  if (wayland_named && wayland_answers()) return {DisplayPlatform::kWayland, ""};
  // Qt tries only the platforms named: when X answers, it is the last resort.
  if (x_answers()) return {DisplayPlatform::kX, x_named ? "" : env.qt_platform + ";" + std::string(kX)};
  return {};
}

DisplayPlatform ChooseDisplayPlatform() {
  const char* named = Get("QT_QPA_PLATFORM");
  const DisplayEnvironment env{.qt_platform = named != nullptr ? named : "",
                               .x_display_set = Get("DISPLAY") != nullptr,
                               .wayland_plugin = WaylandPluginInstalled(),
                               .x_answers = XAnswers,
                               .wayland_answers = WaylandAnswers};
  const PlatformChoice choice = ChoosePlatform(env);
  if (!choice.qt_platform.empty()) setenv("QT_QPA_PLATFORM", choice.qt_platform.c_str(), 1);
  return choice.platform;
}

}  // namespace vorlane
