#pragma once
// The lines of a log memo: the truth that its view is drawn from. Every change is noted so
// that the view can catch up in one go: lines gone from either end, lines put before the
// first or after the last, or a rebuild when none of the lines drawn is left.

#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace vindle {

class TLogLines {
public:
    // Called after a change, or at the end of the outermost BeginUpdate / EndUpdate bracket
    // that held changes.
    void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    int Count() const { return static_cast<int>(lines_.size()); }
    // Counts every change of the lines; equal revisions mean the same lines.
    std::uint64_t Revision() const { return revision_; }
    // Line `index`, 0 the oldest; throws std::out_of_range outside 0 .. Count() - 1.
    const QString& Strings(int index) const;
    const QString& operator[](int index) const { return Strings(index); }

    // A line may hold line feeds; it still counts as one line.
    void Add(const QString& line);
    // Puts `lines`, in their order, before the first line.
    void InsertFirst(std::vector<QString> lines);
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

    // What the view must do to show the lines, since the last MarkDrawn: the lines are
    // AddedFront() new ones, then the drawn ones still here, then new ones from DrawnEnd().
    bool Changed() const {
        return rebuild_ || removedFront_ > 0 || removedBack_ > 0 || addedFront_ > 0 ||
               DrawnEnd() < Count();
    }
    bool NeedsRebuild() const { return rebuild_ || kept_ == 0; }
    int RemovedFront() const { return removedFront_; }    // lines to take off the view's top
    int RemovedBack() const { return removedBack_; }      // and lines to take off its end
    int AddedFront() const { return addedFront_; }        // lines to put before its first
    int DrawnEnd() const { return addedFront_ + kept_; }  // lines from here on are new
    void MarkDrawn();

private:
    void Notify();

    std::deque<QString> lines_;
    std::function<void()> onChange_;
    std::uint64_t revision_ = 0;
    int updating_ = 0;
    bool pendingNotice_ = false;
    bool rebuild_ = false;
    int removedFront_ = 0;
    int removedBack_ = 0;
    int addedFront_ = 0;  // new lines before the drawn ones
    int kept_ = 0;        // drawn lines still here
};

}  // namespace vindle
