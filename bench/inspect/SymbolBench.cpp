// Loads a generated map file of 10000 symbols (about 2 MB) the way the user does, through the
// register window's map file button: the file is read from disk and the 10000 names fill the
// window's list, drawn before the clock stops. Then applies a typed symbol name. Prints the
// times (targets: load under 50 ms, apply under 1 ms).
//
// usage: inspect_bench   (QT_QPA_PLATFORM=xcb on an X server shows the real drawing; offscreen
// without one)

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "SimulatedSession.h"
#include "SymbolList.h"
#include "Windows.h"
#include "register.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string SymbolName(int i) {
    return "_module" + std::to_string(i % 97) + "_var" + std::to_string(i);
}

std::string GenerateMap(int symbols) {
    char line[200];
    std::string map = "Linker map of the player firmware\r\n\r\n";
    for (int i = 0; i < symbols; ++i) {
        // Lines of other kinds between the symbol lines, as a linker writes them.
        std::snprintf(line, sizeof line,
                      "  CODE    %08X  %08X  module%d.obj  segment ?PR?FUNC%d?MODULE%d\r\n", i * 16,
                      16 + i % 64, i % 97, i, i % 97);
        map += line;
        std::snprintf(line, sizeof line, "      __local%d                       00%06X\r\n", i,
                      i * 4);
        map += line;
        std::snprintf(line, sizeof line, "%s                        %08X\r\n",
                      SymbolName(i).c_str(), 0x00010000 + i * 4);
        map += line;
        std::snprintf(line, sizeof line, "  XDATA   %08X  %08X  module%d.obj\r\n", 0x8000 + i * 2,
                      2 + i % 8, i % 97);
        map += line;
    }
    map += "\r\nAREA map of root:\r\n";
    for (int i = 0; i < 2000; ++i) {
        map += SymbolName(i) + "   00000000\r\n";
    }
    return map;
}

// The file dialog answers with the map file at once.
class MapFileDialogs : public vindle::TDialogs {
public:
    explicit MapFileDialogs(QString path)
        : path_(std::move(path)), previous_(vindle::SetDialogs(this)) {}
    ~MapFileDialogs() override { vindle::SetDialogs(previous_); }
    void ShowMessage(const QString& text) override { failures << text; }
    vindle::TModalResult MessageDlg(const QString& text, vindle::TMsgDlgType, int) override {
        failures << text;
        return vindle::mrOk;
    }
    QString OpenFileName(QWidget*, const vindle::FileDialogRequest&) override { return path_; }
    QString SaveFileName(QWidget*, const vindle::FileDialogRequest&) override { return {}; }
    void ShowException(const QString& message) override { failures << message; }
    QStringList failures;

private:
    QString path_;
    vindle::TDialogs* previous_;
};

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    vindle::tools::SimulatedSession session("quenby");  // the extended mode has the map file
    const std::string map = GenerateMap(10000);
    const QString path = session.WorkPath(QStringLiteral("player.map"));
    std::ofstream(path.toStdString(), std::ios::binary) << map;

    MapFileDialogs dialogs(path);
    auto* button = vindle::fReg->findChild<QPushButton*>(QStringLiteral("btMapFile"));
    auto* nameBox = vindle::fReg->findChild<QComboBox*>(QStringLiteral("cbVName"));
    vindle::fMain->btnRegClick();  // the register window in front, as the user works in it
    QApplication::processEvents();
    std::vector<double> loads;
    for (int run = 0; run < 9; ++run) {
        const auto start = Clock::now();
        button->click();
        QApplication::processEvents();  // the window drawn with its new list
        loads.push_back(Milliseconds(Clock::now() - start));
    }
    if (!dialogs.failures.isEmpty()) {
        std::printf("the map file was refused: %s\n",
                    dialogs.failures.front().toLocal8Bit().constData());
        return 1;
    }
    std::sort(loads.begin(), loads.end());
    std::printf("map file: %zu bytes, %d names in the register window's list\n", map.size(),
                nameBox->count());
    std::printf(
        "load through the window (file read, list filled, drawn): median %.2f ms, best %.2f ms "
        "(target < 50 ms)\n",
        loads[loads.size() / 2], loads.front());

    vindle::SymbolList list;
    list.Load(map);
    // A typed name is applied at every key press; the last symbol is the worst case of a
    // front-to-back search.
    const std::string names[] = {SymbolName(9999), SymbolName(5000), SymbolName(0)};
    double worst = 0;
    constexpr int kRounds = 1000;
    const auto start = Clock::now();
    for (int round = 0; round < kRounds; ++round) {
        for (const auto& name : names) {
            const auto one = Clock::now();
            auto choice = list.Choose(name);
            worst = std::max(worst, Milliseconds(Clock::now() - one));
            if (!choice) {
                std::printf("symbol %s not found\n", name.c_str());
                return 1;
            }
        }
    }
    std::printf("apply: mean %.4f ms, worst %.4f ms (target < 1 ms)\n",
                Milliseconds(Clock::now() - start) / (kRounds * 3), worst);
    return 0;
}
