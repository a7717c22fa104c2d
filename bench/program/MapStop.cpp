// Preloaded into a program run under callgrind: at the program's first request to map a
// window the instructions counted so far are written out ("mapped"), and with MAPSTOP_EXIT set
// the program ends there. So the count is exec to the map request, the same for every program
// measured, whatever else the machine is doing.

#include <dlfcn.h>
#include <unistd.h>
#include <valgrind/callgrind.h>
#include <xcb/xcb.h>

#include <cstdlib>

extern "C" xcb_void_cookie_t xcb_map_window(xcb_connection_t* connection, xcb_window_t window) {
    using MapWindow = xcb_void_cookie_t (*)(xcb_connection_t*, xcb_window_t);
    static const auto mapWindow = reinterpret_cast<MapWindow>(dlsym(RTLD_NEXT, "xcb_map_window"));
    const xcb_void_cookie_t cookie = mapWindow(connection, window);
    CALLGRIND_DUMP_STATS_AT("mapped");
    if (std::getenv("MAPSTOP_EXIT") != nullptr) {
        xcb_flush(connection);
        _exit(0);
    }
    return cookie;
}
