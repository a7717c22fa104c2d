#include "Automation.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>
#include <optional>

#include "MemDump.h"
#include "RadioGroup.h"
#include "Windows.h"
#include "flash.h"
#include "log.h"
#include "main.h"
#include "register.h"

namespace vindle {

namespace {

// How often an "until" step looks at its control again.
constexpr int kUntilPollMs = 10;

void Say(const QString& text) {
    std::printf("vindle-automation: %s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

QWidget* Window(const QString& name) {
    const std::pair<const char*, QWidget*> windows[] = {
        {"main", fMain},       {"log", fLog},     {"register", fReg},
        {"memdump", fMemDump}, {"flash", fFlash},
    };
    for (const auto& [windowName, window] : windows) {
        if (name == QLatin1String(windowName)) {
            return window;
        }
    }
    return nullptr;
}

// The text a user reads in the control, or nothing for a kind that shows none.
std::optional<QString> TextOf(QWidget* widget) {
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        return edit->text();
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        return combo->currentText();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
        return box->toPlainText();
    }
    if (auto* table = qobject_cast<QTableWidget*>(widget)) {
        QStringList rows;
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columnCount(); ++c) {
                const QTableWidgetItem* item = table->item(r, c);
                cells.append(item != nullptr ? item->text() : QString());
            }
            rows.append(cells.join(QLatin1Char(' ')));
        }
        return rows.join(QLatin1Char('\n'));
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<Automation> Automation::FromEnvironment() {
    if (!qEnvironmentVariableIsSet("VINDLE_AUTOMATE")) {
        return nullptr;
    }
    return std::make_unique<Automation>(qEnvironmentVariable("VINDLE_AUTOMATE"));
}

Automation::Automation(const QString& steps) {
    static const std::pair<const char*, Verb> kVerbs[] = {
        {"set", Verb::Set},     {"click", Verb::Click}, {"pick", Verb::Pick},
        {"wait", Verb::Wait},   {"until", Verb::Until}, {"wait-flash", Verb::WaitFlash},
        {"print", Verb::Print}, {"size", Verb::Size},   {"quit", Verb::Quit},
    };
    for (const QString& written : steps.split(QRegularExpression(QStringLiteral("[;\n]")))) {
        const QString source = written.trimmed();
        if (source.isEmpty()) {
            continue;
        }
        // The verb, then the target, then the rest as it stands.
        const QString verb = source.section(QLatin1Char(' '), 0, 0);
        const QString rest = source.section(QLatin1Char(' '), 1);
        Step step{source, Verb::Quit, {}, {}, 0};
        bool known = false;
        for (const auto& [name, value] : kVerbs) {
            if (verb == QLatin1String(name)) {
                step.verb = value;
                known = true;
            }
        }
        const bool targeted =
            step.verb != Verb::Wait && step.verb != Verb::WaitFlash && step.verb != Verb::Quit;
        if (targeted) {
            step.target = rest.section(QLatin1Char(' '), 0, 0);
            step.text = rest.section(QLatin1Char(' '), 1);
        } else {
            step.text = rest;
        }
        const bool takesText = step.verb == Verb::Set || step.verb == Verb::Until;
        const bool takesNumber = step.verb == Verb::Pick || step.verb == Verb::Wait;
        bool number = true;
        if (takesNumber) {
            step.number = step.text.toInt(&number);
        }
        QString why;
        if (!known) {
            why = QStringLiteral("no such step");
        } else if (targeted && !step.target.contains(QLatin1Char('.'))) {
            why = QStringLiteral("no WINDOW.NAME");
        } else if (takesNumber && (!number || step.number < 0)) {
            why = QStringLiteral("no number");
        } else if (!takesText && !takesNumber && !step.text.isEmpty()) {
            why = QStringLiteral("more than the step takes");
        }
        if (!why.isEmpty()) {
            parseFailure_ = QStringLiteral("step \"%1\": %2").arg(source, why);
            steps_.clear();
            return;
        }
        steps_.push_back(step);
    }
}

void Automation::Start() {
    QTimer::singleShot(0, this, [this] {
        if (!parseFailure_.isEmpty()) {
            Fail(parseFailure_);
            return;
        }
        Next();
    });
}

void Automation::Next() {
    if (failed_ || next_ >= steps_.size()) {
        return;  // past the last step the program goes on as the user left it
    }
    const Step& step = steps_[next_];
    int pause = 0;
    switch (step.verb) {
        case Verb::Wait:
            pause = step.number;
            break;
        case Verb::Until: {
            QWidget* widget = Target(step);
            const std::optional<QString> text = widget ? TextOf(widget) : std::nullopt;
            if (widget && !text) {
                Fail(step, QStringLiteral("shows no text"));
            }
            if (!text) {
                return;
            }
            if (*text != step.text) {
                QTimer::singleShot(kUntilPollMs, this, &Automation::Next);
                return;
            }
            break;
        }
        case Verb::WaitFlash:
            if (fFlash->FlashThread != nullptr) {
                // The worker is deleted once the window has taken the run's end.
                connect(
                    fFlash->FlashThread.data(), &QObject::destroyed, this,
                    [this] {
                        ++next_;
                        Next();
                    },
                    Qt::QueuedConnection);
                return;
            }
            break;
        case Verb::Quit:
            Say(QStringLiteral("end"));
            ++next_;
            QApplication::quit();
            return;
        default:
            if (!Act(step)) {
                return;
            }
            break;
    }
    ++next_;
    // Precise: a coarse timer may end a long wait up to a twentieth early.
    QTimer::singleShot(pause, Qt::PreciseTimer, this, &Automation::Next);
}

bool Automation::Act(const Step& step) {
    QWidget* widget = Target(step);
    if (widget == nullptr) {
        return false;
    }
    const auto fail = [&](const char* why) {
        Fail(step, QString::fromLatin1(why));
        return false;
    };
    switch (step.verb) {
        case Verb::Set:
            if (!widget->isEnabled()) {
                return fail("is disabled");
            }
            if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
                edit->setText(step.text);
            } else if (auto* combo = qobject_cast<QComboBox*>(widget);
                       combo && combo->isEditable()) {
                combo->setEditText(step.text);
            } else {
                return fail("is no line edit or editable combo box");
            }
            return true;
        case Verb::Click:
        case Verb::Pick: {
            auto* button = qobject_cast<QAbstractButton*>(widget);
            if (step.verb == Verb::Pick) {
                auto* group = qobject_cast<TRadioGroup*>(widget);
                if (group == nullptr) {
                    return fail("is no radio group");
                }
                button = group->Button(step.number);
                if (button == nullptr) {
                    return fail("has no such item");
                }
            }
            if (button == nullptr) {
                return fail("is no button");
            }
            if (!button->isEnabled()) {
                return fail("is disabled");
            }
            // A radio group's item is named by its number after the group.
            const QString clicked =
                step.verb == Verb::Pick ? step.target + QLatin1Char(' ') + step.text : step.target;
            Say(QStringLiteral("click ") + clicked);
            QElapsedTimer took;
            took.start();
            button->click();  // the button's own click: the path a user's press takes
            Say(QStringLiteral("clicked %1 in %2 ms")
                    .arg(clicked)
                    .arg(static_cast<double>(took.nsecsElapsed()) / 1e6, 0, 'f', 3));
            return true;
        }
        case Verb::Print: {
            const std::optional<QString> text = TextOf(widget);
            if (!text) {
                return fail("shows no text");
            }
            for (const QString& line : text->split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                Say(step.target + QStringLiteral(": ") + line);
            }
            return true;
        }
        case Verb::Size: {
            auto* area = qobject_cast<QAbstractScrollArea*>(widget);
            const QWidget* shown = area != nullptr ? area->viewport() : widget;
            Say(QStringLiteral("%1 size %2 %3 font %4 %5")
                    .arg(step.target)
                    .arg(shown->width())
                    .arg(shown->height())
                    .arg(widget->font().pointSizeF())
                    .arg(widget->font().family()));
            return true;
        }
        default:
            return true;
    }
}

QWidget* Automation::Target(const Step& step) {
    const QString windowName = step.target.section(QLatin1Char('.'), 0, 0);
    const QString name = step.target.section(QLatin1Char('.'), 1);
    QWidget* window = Window(windowName);
    if (window == nullptr) {
        Fail(step, QStringLiteral("no window %1").arg(windowName));
        return nullptr;
    }
    auto* widget = window->findChild<QWidget*>(name);
    if (widget == nullptr) {
        Fail(step, QStringLiteral("no control %1 in the %2 window").arg(name, windowName));
    }
    return widget;
}

void Automation::Fail(const Step& step, const QString& why) {
    Fail(QStringLiteral("step \"%1\": %2").arg(step.source, why));
}

void Automation::Fail(const QString& line) {
    std::fprintf(stderr, "vindle-automation: %s\n", line.toLocal8Bit().constData());
    failed_ = true;
    QCoreApplication::exit(2);
}

}  // namespace vindle
