// The program's entry: one instance per user, the command line, the windows, the loop.

#include <QApplication>
#include <string>

#include "Guarded.h"
#include "Program.h"
#include "SingleInstance.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vindle"));

    vindle::SingleInstance instance(
        qEnvironmentVariable("VINDLE_INSTANCE_NAME", QStringLiteral("RunOnlyOneInstance")));
    std::unique_ptr<vindle::TVindle> program;
    if (!instance.Acquire([&program] {
            if (program) {
                program->RaiseMain();
            }
        })) {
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

    vindle::Guarded([&] {
        program = std::make_unique<vindle::TVindle>(commandLine, vindle::TSettings::Load());
        program->Show();
        QApplication::exec();
    });
    program.reset();
    return 0;
}
