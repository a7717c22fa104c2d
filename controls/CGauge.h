#pragma once
// TCGauge: a horizontal progress bar with its percentage drawn on it. Progress is kept within
// 0 to 100; the bar is redrawn only when the whole percentage changes.

#include <QColor>
#include <QWidget>

namespace vindle {

class TCGauge : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Progress READ Progress WRITE SetProgress NOTIFY ProgressChanged)

public:
    explicit TCGauge(QWidget* parent = nullptr);

    int Progress() const { return progress_; }
    // Values below 0 show as 0 and above 100 as 100.
    void SetProgress(int value);

    // The text drawn on the bar: "42%".
    QString PercentText() const;

    QColor ForeColor = QColor(0, 0, 255);  // the bar
    QSize sizeHint() const override { return {200, 20}; }

signals:
    void ProgressChanged(int progress);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int progress_ = 0;
};

}  // namespace vindle

using TCGauge = vindle::TCGauge;  // for promoted widgets in forms
