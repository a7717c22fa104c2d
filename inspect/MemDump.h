#pragma once
// The memory dump window: reads a block of memory unit by unit, paced by the poll timer.

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

class QMdiSubWindow;
namespace Ui {
class TfMemDump;
}

namespace vindle {

class TfMemDump : public QWidget {
    Q_OBJECT

public:
    explicit TfMemDump(QWidget* parent = nullptr);
    ~TfMemDump() override;

    QMdiSubWindow* Frame() const { return frame_; }
    void SetFrame(QMdiSubWindow* frame) { frame_ = frame; }

    // The next read of a running dump, the grids, and one reply's value.
    void ReadNextUnit() {}
    void ShowDump() {}
    void StoreReply(const std::string& text);

    static constexpr int kDumpCapacity = 10240;
    std::array<std::array<char, 4>, kDumpCapacity> FDumpData{};
    std::int32_t FDumpLength = 256;
    std::int32_t FDumpCount = 0;
    std::uint32_t FDumpAddr = 0;
    bool FDumpActive = false;
    bool FDumpRunning = false;

private:
    std::unique_ptr<Ui::TfMemDump> ui;
    QMdiSubWindow* frame_ = nullptr;
};

}  // namespace vindle
