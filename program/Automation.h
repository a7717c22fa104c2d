#pragma once
// A hook for the benchmarks and the program's own tests: with VINDLE_AUTOMATE set to a list of
// steps, the program works its own controls as a user would, one step after another from the
// event loop (timers; nothing here blocks it), and reports on its standard output. Without the
// variable nothing of this runs.
//
// Steps are separated by ';' or line breaks; blank steps are skipped. A TARGET is WINDOW.NAME:
// a control's object name in one of the windows main, log, register, memdump, flash.
//
//   set TARGET TEXT      the text of a line edit or an editable combo box (TEXT may be empty
//                        or hold spaces; it cannot hold ';')
//   click TARGET         a button's own click (push, tool, check or radio button); prints
//                        "click TARGET" before and "clicked TARGET in MS ms" after it
//   pick TARGET N        the N-th button (from 0) of a radio group, clicked as click does
//                        (printed as "click TARGET N")
//   wait MS              lets the program run for MS milliseconds
//   until TARGET TEXT    waits until the control's whole text (as print reads it) is TEXT
//   wait-flash           waits until the flash run started last has ended (its worker gone)
//   print TARGET         the control's text, one "TARGET: LINE" for each line that is not
//                        empty (line edit, combo box, button, label, text box; a table row by
//                        row, its cells separated by spaces)
//   size TARGET          "TARGET size WIDTH HEIGHT font POINTS FAMILY": the control's size (a
//                        scrolled control's viewport) and its font
//   quit                 prints "end" and quits as the user's close does
//
// Every output line begins with "vindle-automation: ". A step that does not parse, a target
// that does not exist or is not of the step's kind, a button that is disabled or an item that
// is not there ends the program with one line on standard error and exit status 2.

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QWidget;

namespace vindle {

class Automation : public QObject {
    Q_OBJECT

public:
    // The steps the environment names, or nothing.
    static std::unique_ptr<Automation> FromEnvironment();

    explicit Automation(const QString& steps);
    // Runs the first step once the event loop runs.
    void Start();

private:
    enum class Verb { Set, Click, Pick, Wait, Until, WaitFlash, Print, Size, Quit };
    struct Step {
        QString source;  // as written, for the failure line
        Verb verb;
        QString target;
        QString text;
        int number = 0;
    };

    void Next();
    // The steps that act on a control at once; false when the step failed.
    bool Act(const Step& step);
    QWidget* Target(const Step& step);
    void Fail(const Step& step, const QString& why);
    void Fail(const QString& line);

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    QString parseFailure_;
    bool failed_ = false;
};

}  // namespace vindle
