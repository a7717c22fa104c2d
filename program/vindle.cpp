// The program's entry: one instance per user, the command line, the windows, the loop.

#include <QApplication>
#include <cstdio>
#include <string>

#include "Automation.h"
#include "DeferredIconStyle.h"
#include "Guarded.h"
#include "Program.h"
#include "SingleInstance.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vindle"));
    // The standard title-bar and menu icons are read when first drawn, not as each window is
    // made: most are never drawn, and the first read loads every image plugin.
    QApplication::setStyle(new vindle::DeferredIconStyle);

    vindle::SingleInstance instance(
        qEnvironmentVariable("VINDLE_INSTANCE_NAME", QStringLiteral("RunOnlyOneInstance")));
    std::unique_ptr<vindle::TVindle> program;
    if (!instance.Acquire([&program] {
            if (program) {
                program->RaiseMain();
            }
        })) {
        // Without its lock the program cannot keep to one instance: it says why and does not
        // run. A lock held by the running instance ends this start quietly.
        if (!instance.Failure().isEmpty()) {
            std::fprintf(stderr, "vindle: cannot create the single-instance lock %s\n",
                         qPrintable(instance.Failure()));
            return 1;
        }
        instance.RaiseRunning();
        return 0;
    }

    // The text after the program's name, as one text.
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            commandLine += ' ';
        }
        commandLine += argv[i];
    }

    int status = 0;
    vindle::Guarded([&] {
        std::string settingsFailure;
        const vindle::TSettings settings = vindle::TSettings::Load(&settingsFailure);
        if (!settingsFailure.empty()) {
            std::fprintf(stderr, "vindle: settings file not used, the defaults hold: %s\n",
                         settingsFailure.c_str());
        }
        program = std::make_unique<vindle::TVindle>(commandLine, settings);
        program->Show();
        // Only the benchmarks and the program's tests ask for it (VINDLE_AUTOMATE).
        const auto automation = vindle::Automation::FromEnvironment();
        if (automation) {
            automation->Start();
        }
        status = QApplication::exec();
    });
    program.reset();
    return status;
}
