#pragma once
// A hook for the benchmarks: with VINDLE_AUTOMATE_FLASH set, the program presses the flash
// window's "Backup" or "Upgrade" button itself once it has started, so that a benchmark can
// measure a flash run of the program as a user starts it, and reports the run on its standard
// output. Without the variable nothing of this runs.
//
//   VINDLE_AUTOMATE_FLASH=backup:NAME    NAME into "Backup file:", then "Backup"
//   VINDLE_AUTOMATE_FLASH=upgrade:NAME   NAME into the image file box, then "Upgrade"
//
// Output lines: "vindle-automation: start" just before the press, then, once the run has
// ended and the window is back, one "vindle-automation: log " line for each line of the
// flash log and "vindle-automation: end"; then the program quits.

#include <QObject>
#include <QString>
#include <memory>

namespace vindle {

class FlashAutomation : public QObject {
    Q_OBJECT

public:
    // The hook the environment asks for, or nothing.
    static std::unique_ptr<FlashAutomation> FromEnvironment();

    FlashAutomation(bool backup, QString fileName);
    // Presses the button once the event loop has run for a moment.
    void Start();

private:
    void Press();
    void Ended();

    bool backup_;
    QString fileName_;
};

}  // namespace vindle
