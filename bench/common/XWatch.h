#pragma once
// An X client beside the program under test: it sees top-level windows being mapped (no
// window manager runs on the benchmarks' X server, so they are children of the root) and
// measures how fast a window's event loop answers the window manager's ping (_NET_WM_PING,
// which a Qt window answers from its user-interface thread).

#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

namespace vindle::bench {

class XWatch {
public:
    using Clock = std::chrono::steady_clock;

    XWatch() {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_)) {
            throw std::runtime_error("cannot connect to the X server (is DISPLAY set?)");
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        // Map notices of the root's children; Qt sends its ping answers to the root for
        // structure notices.
        const std::uint32_t mask =
            XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        pidAtom_ = Atom("_NET_WM_PID");
        protocolsAtom_ = Atom("WM_PROTOCOLS");
        pingAtom_ = Atom("_NET_WM_PING");
        xcb_flush(connection_);
    }
    ~XWatch() { xcb_disconnect(connection_); }
    XWatch(const XWatch&) = delete;
    XWatch& operator=(const XWatch&) = delete;

    struct Mapped {
        xcb_window_t window;
        Clock::time_point when;
    };

    // Waits for a top-level window of process `pid` to be mapped; nothing after `limit`.
    std::optional<Mapped> WaitForMap(pid_t pid, std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        while (xcb_generic_event_t* event = NextEvent(end)) {
            const auto when = Clock::now();
            const bool map = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
            const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            std::free(event);
            if (map && WindowPid(window) == static_cast<std::uint32_t>(pid)) {
                return Mapped{window, when};
            }
        }
        return std::nullopt;
    }

    std::string Title(xcb_window_t window) {
        const std::string name = StringProperty(window, Atom("_NET_WM_NAME"));
        return name.empty() ? StringProperty(window, XCB_ATOM_WM_NAME) : name;
    }

    // One ping to `window` and its answer: the round trip in milliseconds, nothing when no
    // answer came within `limit`.
    std::optional<double> Ping(xcb_window_t window, std::chrono::milliseconds limit) {
        const std::uint32_t serial = ++pingSerial_;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocolsAtom_;
        message.data.data32[0] = pingAtom_;
        message.data.data32[1] = serial;  // stands in for the time stamp; the answer copies it
        message.data.data32[2] = window;
        const auto start = Clock::now();
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
        const auto end = start + limit;
        while (xcb_generic_event_t* event = NextEvent(end)) {
            const auto when = Clock::now();
            bool answer = false;
            if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto* reply = reinterpret_cast<xcb_client_message_event_t*>(event);
                answer = reply->window == root_ && reply->data.data32[0] == pingAtom_ &&
                         reply->data.data32[1] == serial;
            }
            std::free(event);
            if (answer) {
                return std::chrono::duration<double, std::milli>(when - start).count();
            }
        }
        return std::nullopt;
    }

private:
    xcb_generic_event_t* NextEvent(Clock::time_point end) {
        for (;;) {
            if (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                return event;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            if (left.count() <= 0 || xcb_connection_has_error(connection_)) {
                return nullptr;
            }
            pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left.count()) + 1);
        }
    }

    xcb_atom_t Atom(const char* name) {
        auto cookie =
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }

    std::uint32_t WindowPid(xcb_window_t window) {
        auto cookie = xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
        std::uint32_t pid = 0;
        if (reply != nullptr && xcb_get_property_value_length(reply) == 4) {
            std::memcpy(&pid, xcb_get_property_value(reply), 4);
        }
        std::free(reply);
        return pid;
    }

    std::string StringProperty(xcb_window_t window, xcb_atom_t property) {
        auto cookie =
            xcb_get_property(connection_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
        std::string text;
        if (reply != nullptr) {
            text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                        static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        }
        std::free(reply);
        return text;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = 0;
    xcb_atom_t protocolsAtom_ = 0;
    xcb_atom_t pingAtom_ = 0;
    std::uint32_t pingSerial_ = 0;
};

}  // namespace vindle::bench
