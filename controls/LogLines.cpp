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

void TLogLines::InsertFirst(std::vector<QString> lines) {
    if (lines.empty()) {
        return;
    }
    lines_.insert(lines_.begin(), std::make_move_iterator(lines.begin()),
                  std::make_move_iterator(lines.end()));
    addedFront_ += static_cast<int>(lines.size());
    Notify();
}

void TLogLines::Clear() {
    lines_.clear();
    rebuild_ = true;
    removedFront_ = 0;
    removedBack_ = 0;
    addedFront_ = 0;
    kept_ = 0;
    Notify();
}

void TLogLines::DeleteFirst(int count) {
    count = std::min(count, Count());
    if (count <= 0) {
        return;
    }
    lines_.erase(lines_.begin(), lines_.begin() + count);
    // New lines go first; only drawn ones need taking off the view.
    const int newGone = std::min(count, addedFront_);
    addedFront_ -= newGone;
    const int drawnGone = std::min(count - newGone, kept_);
    kept_ -= drawnGone;
    removedFront_ += drawnGone;
    Notify();
}

void TLogLines::DeleteLast(int count) {
    count = std::min(count, Count());
    if (count <= 0) {
        return;
    }
    lines_.erase(lines_.end() - count, lines_.end());
    const int newAtEnd = Count() + count - DrawnEnd();
    const int drawnGone = std::min(std::max(0, count - newAtEnd), kept_);
    kept_ -= drawnGone;
    removedBack_ += drawnGone;
    addedFront_ = std::min(addedFront_, Count());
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
    addedFront_ = 0;
    kept_ = Count();
}

void TLogLines::Notify() {
    ++revision_;  // every change ends here
    if (Updating()) {
        pendingNotice_ = true;
        return;
    }
    pendingNotice_ = false;
    if (onChange_) {
        onChange_();
    }
}

}  // namespace vindle
