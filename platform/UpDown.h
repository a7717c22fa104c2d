#pragma once
// TUpDown: a pair of arrow buttons that report up and down clicks and keep a position between
// Min and Max, wrapping round at the ends when Wrap is set. Callers that step something of
// their own listen to OnClick and need never read the position.

#include <QWidget>

class QToolButton;

namespace vindle {

enum class TUDBtnType { btNext, btPrev };  // the up and the down arrow

class TUpDown : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(bool Wrap READ Wrap WRITE SetWrap)

public:
    explicit TUpDown(QWidget* parent = nullptr);

    int Min() const { return min_; }
    void SetMin(int value);
    int Max() const { return max_; }
    void SetMax(int value);
    int Position() const { return position_; }
    // Kept between Min and Max.
    void SetPosition(int value);
    bool Wrap() const { return wrap_; }
    void SetWrap(bool value) { wrap_ = value; }

    // As a press of the arrow: moves the position, then reports the click.
    void Click(TUDBtnType button);
    // The position before the last press: a handler tells from it whether the press moved it.
    int PreviousPosition() const { return previousPosition_; }

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

signals:
    void OnClick(vindle::TUDBtnType button);

private:
    QToolButton* up_;
    QToolButton* down_;
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    int previousPosition_ = 0;
    bool wrap_ = false;
};

}  // namespace vindle

using TUpDown = vindle::TUpDown;  // for promoted widgets in forms
