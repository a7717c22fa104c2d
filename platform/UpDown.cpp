/*
 * Keeps a position within a range and moves it one step per arrow click. Both buttons lead to
 * Click, which updates the position and then emits OnClick, while the setters adjust range and
 * position without a signal.
 */
#include "UpDown.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vindle {

TUpDown::TUpDown(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* button : {up_, down_}) {
        // A held arrow keeps emitting clicked, so each repeat is a full step with its own OnClick.
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        layout->addWidget(button);
    }
    up_->setObjectName(QStringLiteral("up"));
    down_->setObjectName(QStringLiteral("down"));
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, [this] { Click(TUDBtnType::btNext); });
    connect(down_, &QToolButton::clicked, this, [this] { Click(TUDBtnType::btPrev); });
}

void TUpDown::SetMin(int value) {
    min_ = value;
    // std::clamp needs min_ <= max_, so a higher minimum lifts the maximum too: from 0 to 100,
    // SetMin(150) leaves range and position at 150.
    max_ = std::max(max_, min_);
    SetPosition(position_);
}

void TUpDown::SetMax(int value) {
    max_ = value;
    min_ = std::min(min_, max_);
    SetPosition(position_);
}

void TUpDown::SetPosition(int value) {
    position_ = std::clamp(value, min_, max_);
}

void TUpDown::Click(TUDBtnType button) {
    // Stored even when the press cannot move: at max_ without wrap, both positions are equal when
    // OnClick runs.
    previousPosition_ = position_;
    if (button == TUDBtnType::btNext) {
        if (position_ < max_) {
            ++position_;
        } else if (wrap_) {
            position_ = min_;
        }
    } else {
        if (position_ > min_) {
            --position_;
        } else if (wrap_) {
            position_ = max_;
        }
    }
    emit OnClick(button);
}

}  // namespace vindle
