#include "CGauge.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace vindle {

TCGauge::TCGauge(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TCGauge::SetProgress(int value) {
    const int kept = std::clamp(value, 0, 100);
    if (kept == progress_) {
        return;
    }
    progress_ = kept;
    update();
    emit ProgressChanged(progress_);
}

QString TCGauge::PercentText() const {
    return QString::number(progress_) + QLatin1Char('%');
}

void TCGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect whole = rect();
    // The background is the scroll bar's colour, as the bar sits in a lowered panel.
    painter.fillRect(whole, palette().color(QPalette::Button));
    QRect bar = whole;
    bar.setWidth(whole.width() * progress_ / 100);
    painter.fillRect(bar, ForeColor);
    // The text is drawn twice: light over the bar, dark beside it, so it reads on both.
    const QString text = PercentText();
    painter.setClipRect(bar);
    painter.setPen(Qt::white);
    painter.drawText(whole, Qt::AlignCenter, text);
    painter.setClipRect(whole.adjusted(bar.width(), 0, 0, 0));
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(whole, Qt::AlignCenter, text);
}

}  // namespace vindle
