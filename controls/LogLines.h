#pragma once
// The lines of a log memo: the truth that its view is drawn from. Every change is noted so
// that the view can catch up in one go: appends at the end, lines gone from the front, or a
// rebuild when neither describes it.

#include <QString>
#include <deque>
#include <functional>

namespace vindle {

class TLogLines {
public:
    // Called after a change, or at the end of the outermost BeginUpdate / EndUpdate bracket
    // that held changes.
    void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    int Count() const { return static_cast<int>(lines_.size()); }
    // Line `index`, 0 the oldest; throws std::out_of_range outside 0 .. Count() - 1.
    const QString& Strings(int index) const;
    const QString& operator[](int index) const { return Strings(index); }

    // A line may hold line feeds; it still counts as one line.
    void Add(const QString& line);
    void Clear();
    // Deletes the oldest `count` lines (all of them when there are fewer).
    void DeleteFirst(int count);
    // Deletes the newest `count` lines (all of them when there are fewer).
    void DeleteLast(int count);
    // When more than `maxLines` lines are held, deletes the oldest ones in one batch.
    void TrimTo(int maxLines);

    void BeginUpdate() { ++updating_; }
    void EndUpdate();
    bool Updating() const { return updating_ > 0; }

    // What the view must do to show the lines, since the last MarkDrawn.
    bool Changed() const {
        return rebuild_ || removedFront_ > 0 || removedBack_ > 0 || drawnEnd_ < Count();
    }
    bool NeedsRebuild() const { return rebuild_ || drawnEnd_ == 0; }
    int RemovedFront() const { return removedFront_; }  // lines to take off the view's top
    int RemovedBack() const { return removedBack_; }    // then lines to take off its end
    int DrawnEnd() const { return drawnEnd_; }          // lines from here on are new
    void MarkDrawn();

private:
    void Notify();

    std::deque<QString> lines_;
    std::function<void()> onChange_;
    int updating_ = 0;
    bool pendingNotice_ = false;
    bool rebuild_ = false;
    int removedFront_ = 0;
    int removedBack_ = 0;
    int drawnEnd_ = 0;
};

}  // namespace vindle
