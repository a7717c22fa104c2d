// The real program working its own controls from a step list (VINDLE_AUTOMATE), as the
// benchmarks drive it: what the steps did on the wire and on standard output, and the clear
// failure of a step that cannot run.

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include "ProgramFixture.h"

namespace vindle::test {
namespace {

using Kind = sim::LinkCommand::Kind;

struct Finished {
    int status = -1;
    QString out;
    QString err;
};

// The program run to its end with `steps`, its COM 1 at `port`.
Finished RunProgram(const QString& steps, const QString& port) {
    QTemporaryDir work;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VINDLE_INSTANCE_NAME", "VindleTest-" + QUuid::createUuid().toString(QUuid::Id128));
    env.insert("VINDLE_COM1", port.isEmpty() ? work.filePath("no-port") : port);
    env.insert("VINDLE_CONFIG", work.filePath("none.conf"));
    env.insert("VINDLE_AUTOMATE", steps);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(work.path());
    program.start(VINDLE_BINARY, {});
    Finished finished;
    if (!program.waitForFinished(kPatienceMs)) {
        program.kill();
        program.waitForFinished(kPatienceMs);
        return finished;
    }
    finished.status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    finished.out = QString::fromLocal8Bit(program.readAllStandardOutput());
    finished.err = QString::fromLocal8Bit(program.readAllStandardError());
    return finished;
}

// The program's own lines, the time a click took masked.
QStringList AutomationLines(const QString& out) {
    QStringList lines;
    for (QString line : out.split('\n')) {
        if (line.startsWith("vindle-automation: ")) {
            lines.append(line.replace(QRegularExpression(" in [0-9]+\\.[0-9]{3} ms$"), " in T ms"));
        }
    }
    return lines;
}

TEST(Automation, StepsReadARegisterAndPrintWhatTheWindowShows) {
    sim::Player player;
    const Finished run = RunProgram(
        "pick register.rgType 0; set register.eAddr 1234\n"
        "click register.btnRead; until register.eData 74; print register.eData;;"
        "size log.meLog; wait-flash; wait 10; quit",
        QString::fromStdString(player.SlavePath()));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();

    QStringList lines = AutomationLines(run.out);
    ASSERT_EQ(lines.size(), 7) << lines.join("\n").toStdString();
    // The memo's size depends on the platform's fonts; its shape does not.
    const QString size = lines.takeAt(5);
    EXPECT_TRUE(QRegularExpression("^vindle-automation: log\\.meLog size [0-9]+ [0-9]+ font "
                                   "[0-9.]+ \\S")
                    .match(size)
                    .hasMatch())
        << size.toStdString();
    EXPECT_EQ(lines, (QStringList{
                         "vindle-automation: click register.rgType 0",
                         "vindle-automation: clicked register.rgType 0 in T ms",
                         "vindle-automation: click register.btnRead",
                         "vindle-automation: clicked register.btnRead in T ms",
                         "vindle-automation: register.eData: 74",
                         "vindle-automation: end",
                     }));
    // The one monitor packet: an XDATA read of 1234.
    std::vector<Bytes> packets;
    for (const auto& command : player.Commands()) {
        if (command.kind == Kind::MonitorPacket) {
            packets.push_back(command.bytes);
        }
    }
    EXPECT_EQ(packets, (std::vector<Bytes>{{0x00, 0x12, 0x34}}));
}

struct BadStep {
    const char* steps;
    const char* line;  // on standard error
    const char* out;   // what the steps before it printed
};

TEST(Automation, StepThatCannotRunEndsTheProgramWithStatusTwo) {
    const BadStep cases[] = {
        // A list that does not parse runs none of its steps.
        {"print main.btnLog; frob main.btnLog", "step \"frob main.btnLog\": no such step", ""},
        {"wait soon", "step \"wait soon\": no number", ""},
        {"pick register.rgType -1", "step \"pick register.rgType -1\": no number", ""},
        {"click btnLog", "step \"click btnLog\": no WINDOW.NAME", ""},
        {"quit now", "step \"quit now\": more than the step takes", ""},
        // A target found wanting stops the list there.
        {"print flash.btnBackup; click nowhere.btnLog",
         "step \"click nowhere.btnLog\": no window nowhere",
         "vindle-automation: flash.btnBackup: Backup\n"},
        {"click register.btnNone",
         "step \"click register.btnNone\": no control btnNone in the register window", ""},
        {"set register.btnRead 5",
         "step \"set register.btnRead 5\": is no line edit or editable combo box", ""},
        {"click register.eAddr", "step \"click register.eAddr\": is no button", ""},
        {"pick register.rgType 99", "step \"pick register.rgType 99\": has no such item", ""},
        {"click register.btnRfStop", "step \"click register.btnRfStop\": is disabled", ""},
        {"until register.rgType x", "step \"until register.rgType x\": shows no text", ""},
    };
    for (const BadStep& c : cases) {
        SCOPED_TRACE(c.steps);
        const Finished run = RunProgram(c.steps, {});
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.contains(QString("vindle-automation: ") + c.line + "\n"))
            << run.err.toStdString();
        EXPECT_EQ(run.out, c.out);
    }
}

}  // namespace
}  // namespace vindle::test
