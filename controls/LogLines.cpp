/*
 * Keeps the lines together with a tally of how they differ from what was last drawn. Lines before
 * drawnEnd_ are on the view, later ones are new, and deletions count only drawn lines as removed.
 * Changes end in Notify, which calls the callback or, inside an update bracket, leaves it to
 * EndUpdate; MarkDrawn then resets the tally.
 */
#include "LogLines.h"

#include <algorithm>
#include <stdexcept>

namespace vindle {

const QString& TLogLines::Strings(int index) const {
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("log line index out of range");
    }
    return lines_[static_cast<std::size_t>(index)];
}

void TLogLines::Add(const QString& line) {
    lines_.push_back(line);
    Notify();
}

void TLogLines::Clear() {
    lines_.clear();
    rebuild_ = true;
    removedFront_ = 0;
    removedBack_ = 0;
    drawnEnd_ = 0;
    Notify();
}

void TLogLines::DeleteFirst(int count) {
    count = std::min(count, Count());
    if (count <= 0) {
        return;
    }
    lines_.erase(lines_.begin(), lines_.begin() + count);
    // Lines never drawn need no removal from the view.
    const int drawnGone = std::min(count, drawnEnd_);
    removedFront_ += drawnGone;
    drawnEnd_ -= drawnGone;
    Notify();
}

void TLogLines::DeleteLast(int count) {
    count = std::min(count, Count());
    if (count <= 0) {
        return;
    }
    const int firstGone = Count() - count;
    lines_.erase(lines_.begin() + firstGone, lines_.end());
    // With 10 lines, 7 of them drawn, deleting the last 5 gives firstGone 5: two drawn lines must
    // leave the view and drawnEnd_ becomes 5.
    const int drawnGone = std::max(0, drawnEnd_ - firstGone);
    removedBack_ += drawnGone;
    drawnEnd_ -= drawnGone;
    Notify();
}

void TLogLines::TrimTo(int maxLines) {
    const int count = Count();
    if (count <= maxLines) {
        return;
    }
    DeleteFirst(count - maxLines);
}

void TLogLines::EndUpdate() {
    // Only the outermost call notifies, and a surplus call does nothing.
    if (updating_ > 0 && --updating_ == 0 && pendingNotice_) {
        Notify();
    }
}

void TLogLines::MarkDrawn() {
    rebuild_ = false;
    removedFront_ = 0;
    removedBack_ = 0;
    drawnEnd_ = Count();
}

void TLogLines::Notify() {
    if (Updating()) {
        pendingNotice_ = true;
        return;
    }
    // Cleared before the callback, so a change the callback makes inside its own bracket is noted
    // afresh.
    pendingNotice_ = false;
    if (onChange_) {
        onChange_();
    }
}

}  // namespace vindle
