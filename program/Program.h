#pragma once
// The one object that owns the program: its settings, the access mode, the five windows and
// through the main window the port and the link state. main() creates it once; each test
// creates a fresh one, so no state outlives it.

#include <memory>
#include <string>

#include "AccessMode.h"
#include "Settings.h"

namespace vindle {

class TfMain;

class TVindle {
public:
    // Creates the windows in their order, each create handler running as its window is made.
    TVindle(std::string_view commandLine, const TSettings& settings);
    ~TVindle();
    TVindle(const TVindle&) = delete;
    TVindle& operator=(const TVindle&) = delete;

    TfMain& Main() { return *main_; }
    const TAccessMode& Access() const { return access_; }

    void Show();
    // Shows the main window and makes it the foreground window (a second start asks for it).
    void RaiseMain();

private:
    TSettings settings_;
    TAccessMode access_;
    std::unique_ptr<TfMain> main_;
};

}  // namespace vindle
