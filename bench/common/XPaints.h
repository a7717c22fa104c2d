#pragma once
// Counts what a process draws into one of its windows, as the X server sees it: every drawing
// into the window (a Qt program puts each flushed rectangle of its backing store there) is
// reported by the DAMAGE extension, with its rectangle. A window that draws nothing in a period
// shows nothing here, whatever the program computes behind it.
//
// A connection of its own, so that its events do not mix with another client's.

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace vindle::bench {

class XPaints {
public:
    struct Counts {
        long rectangles = 0;             // drawings reported
        double pixels = 0;               // their area added up
        int top = 1 << 30, bottom = -1;  // the rows they covered, in window coordinates
    };

    explicit XPaints(xcb_window_t window) : window_(window) {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_)) {
            throw std::runtime_error("cannot connect to the X server (is DISPLAY set?)");
        }
        const xcb_query_extension_reply_t* damage =
            xcb_get_extension_data(connection_, &xcb_damage_id);
        if (damage == nullptr || !damage->present) {
            throw std::runtime_error("the X server has no DAMAGE extension");
        }
        firstEvent_ = damage->first_event;
        std::free(xcb_damage_query_version_reply(
            connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
        damage_ = xcb_generate_id(connection_);
        xcb_damage_create(connection_, damage_, window_, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(connection_);
    }
    ~XPaints() {
        xcb_damage_destroy(connection_, damage_);
        xcb_disconnect(connection_);
    }
    XPaints(const XPaints&) = delete;
    XPaints& operator=(const XPaints&) = delete;

    // Takes in what was reported so far; call it often enough that the server's queue stays
    // short (the benchmarks do it between their pings).
    void Drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & 0x7F) == firstEvent_ + XCB_DAMAGE_NOTIFY) {
                const auto* notice = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                if (notice->drawable == window_) {
                    ++counts_.rectangles;
                    counts_.pixels += static_cast<double>(notice->area.width) * notice->area.height;
                    counts_.top = std::min<int>(counts_.top, notice->area.y);
                    counts_.bottom =
                        std::max<int>(counts_.bottom, notice->area.y + notice->area.height);
                }
            }
            std::free(event);
        }
    }

    // What was reported since the last Take, and a fresh count from now.
    Counts Take() {
        Drain();
        const Counts counts = counts_;
        counts_ = {};
        return counts;
    }

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_damage_damage_t damage_ = 0;
    std::uint8_t firstEvent_ = 0;
    Counts counts_;
};

}  // namespace vindle::bench
