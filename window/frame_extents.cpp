// SPDX-License-Identifier: MIT
#include "window/frame_extents.h"

#include <poll.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "window/x11_atoms.h"

namespace vorlane {
namespace {

using namespace std::chrono_literals;

// Window managers that answer do so at once; one that does not still frames
// the window, and the watch catches that.
constexpr auto kAnswerWait = 500ms;

// xcb hands out replies and events as malloc'd memory that the caller must release, hence free as
// the deleter.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Blocks for a round trip to the server. The result is null when the request fails, as the error
// itself is not asked for. The length limit counts 32-bit units, so 4 reads at most 16 bytes.
Reply<xcb_get_property_reply_t> Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                                         std::uint32_t longs) {
  return {xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, XCB_ATOM_ANY, 0, longs),
                                 nullptr),
          &std::free};
}

// left, right, top, bottom
std::optional<QMargins> ReadExtents(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t extents) {
  const auto frame = Property(connection, window, extents, 4);
  // A property that is not set still brings a reply, with format 0, so the format is checked as
  // well as the pointer. Four 32-bit values make the 16 bytes.
  if (!frame || frame->format != 32 || xcb_get_property_value_length(frame.get()) != 16) return std::nullopt;
  const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(frame.get()));
  // QMargins takes left, top, right, bottom, so the middle two values change places: 1, 2, 30, 4
  // in the property becomes QMargins(1, 30, 2, 4).
  return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]), static_cast<int>(v[3]));
}

bool Supported(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t wanted) {
  // Reads at most 1024 atoms; one listed beyond them counts as not supported.
  const auto supported = Property(connection, root, XAtom(connection, "_NET_SUPPORTED"), 1024);
  if (!supported || supported->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
  const int count = xcb_get_property_value_length(supported.get()) / 4;
  return std::find(atoms, atoms + count, wanted) != atoms + count;
}

// Waits on `connection` for the window's frame to be set, until `end`.
std::optional<QMargins> AwaitExtents(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t extents,
                                     std::chrono::steady_clock::time_point end) {
  pollfd readable{.fd = xcb_get_file_descriptor(connection), .events = POLLIN, .revents = 0};
  for (;;) {
    // The queue is emptied before each sleep: xcb may already have read an event off the socket,
    // and poll would then wait for bytes that have come.
    while (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection), &std::free}) {
      // The top bit only marks an event sent by another client, so it is masked off before the
      // type is compared.
      if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) continue;
      const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
      if (changed->window == window && changed->atom == extents) return ReadExtents(connection, window, extents);
    }
    // Rounded up, so that 0.4 ms left sleeps for 1 ms instead of turning into a zero timeout or an
    // early end.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left <= 0ms || xcb_connection_has_error(connection) != 0) return std::nullopt;
    ::poll(&readable, 1, static_cast<int>(left.count()));
  }
}

}  // namespace

// Runs from cheap checks to the wait: without X, a second connection, both atoms or the window
// manager's stated support it gives up at once, and only then can the caller be held for up to
// kAnswerWait.
std::optional<QMargins> RequestedFrameExtents(QWidget& window) {
  if (QtXConnection() == nullptr) return std::nullopt;
  const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> own(xcb_connect(nullptr, nullptr),
                                                                         &xcb_disconnect);
  xcb_connection_t* connection = own.get();
  if (xcb_connection_has_error(connection) != 0) return std::nullopt;
  const xcb_window_t id = static_cast<xcb_window_t>(window.winId());
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const xcb_atom_t request = XAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  const xcb_atom_t extents = XAtom(connection, "_NET_FRAME_EXTENTS");
  if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE || !Supported(connection, root, request)) {
    return std::nullopt;
  }
  // Heard on this connection only; Qt's own selection stays as it is.
  const std::uint32_t property_changes = XCB_EVENT_MASK_PROPERTY_CHANGE;
  // Selected before the request goes out on the same connection, so the answer cannot arrive
  // unheard.
  xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &property_changes);
  xcb_client_message_event_t ask{};
  ask.response_type = XCB_CLIENT_MESSAGE;
  ask.format = 32;
  ask.window = id;
  ask.type = request;
  // Sent to the root with the substructure masks, which is how a window manager, the client that
  // holds the redirect there, receives it.
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ask));
  xcb_flush(connection);
  return AwaitExtents(connection, id, extents, std::chrono::steady_clock::now() + kAnswerWait);
}

void MoveFrameTo(QWidget& window, QPoint corner) {
  xcb_connection_t* connection = QtXConnection();
  if (connection == nullptr) return;
  const xcb_atom_t move = XAtom(connection, "_NET_MOVERESIZE_WINDOW");
  if (move == XCB_ATOM_NONE) return;
  // The frame's corner (north-west gravity), asked for by the program.
  constexpr std::uint32_t kNorthWest = 1;
  // Bits 8 and 9 say that x and y are given. The bits for width and height, 10 and 11, stay clear,
  // so the size is left alone. With gravity and source the word is 1 + 768 + 4096 = 4865.
  constexpr std::uint32_t kXAndYGiven = (1u << 8) | (1u << 9);
  constexpr std::uint32_t kFromProgram = 1u << 12;
  xcb_client_message_event_t ask{};
  ask.response_type = XCB_CLIENT_MESSAGE;
  ask.format = 32;
  ask.window = static_cast<xcb_window_t>(window.winId());
  ask.type = move;
  ask.data.data32[0] = kNorthWest | kXAndYGiven | kFromProgram;
  // A corner left of or above the origin keeps its bit pattern: -5 travels as 0xFFFFFFFB.
  ask.data.data32[1] = static_cast<std::uint32_t>(corner.x());
  ask.data.data32[2] = static_cast<std::uint32_t>(corner.y());
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ask));
  // No reply is awaited here, so without the flush the request could sit in xcb's buffer.
  xcb_flush(connection);
}

// Off X the connection stays null and no filter is installed. The window's id is taken once, here,
// and events are matched against it from then on.
XFrameWatch::XFrameWatch(QWidget& window, std::function<void(QMargins)> framed, std::function<void(QPoint)> placed)
    : connection_(QtXConnection()), framed_(std::move(framed)), placed_(std::move(placed)) {
  if (connection_ == nullptr) return;
  window_ = static_cast<xcb_window_t>(window.winId());
  extents_ = XAtom(connection_, "_NET_FRAME_EXTENTS");
  QCoreApplication::instance()->installNativeEventFilter(this);
}

XFrameWatch::~XFrameWatch() {
  // The same condition as in the constructor, so only a filter that was installed is removed.
  if (connection_ != nullptr) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool XFrameWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) {
  if (type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  switch (event->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
      const auto* changed = static_cast<const xcb_property_notify_event_t*>(message);
      if (changed->window != window_ || changed->atom != extents_ || extents_ == XCB_ATOM_NONE) break;
      // Deleting the property is notified too; the read then gives nothing and framed_ is not
      // called.
      if (const auto frame = ReadExtents(connection_, window_, extents_)) framed_(*frame);
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      // Only the window manager's own notice (sent, not generated by the
      // server) gives the position on the screen.
      const auto* moved = static_cast<const xcb_configure_notify_event_t*>(message);
      // The 0x80 bit marks a sent event. The server's own notice gives the position relative to
      // the parent, which is the frame once the window has been put into one.
      if ((event->response_type & 0x80) != 0 && moved->window == window_) placed_(QPoint(moved->x, moved->y));
      break;
    }
    default:
      break;
  }
  return false;  // Qt reads them too
}

}  // namespace vorlane
