#include "ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "DeferredIcon.h"

namespace vindle {

namespace {

constexpr int kSize = 48;  // drawn large, shown at 24 pixels and sharp on dense screens
const QColor kInk(0x30, 0x40, 0x58);
const QColor kAccent(0x2a, 0x7f, 0xd4);
const QColor kPaper(0xf4, 0xf7, 0xfb);

void Window(QPainter& p, const QRectF& r) {
    p.setPen(QPen(kInk, 2.5));
    p.setBrush(kPaper);
    p.drawRoundedRect(r, 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRect(QRectF(r.left() + 1.5, r.top() + 1.5, r.width() - 3, 6));
}

void Label(QPainter& p, const QRectF& r, const QString& text, int pixelSize) {
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(pixelSize);
    p.setFont(font);
    p.setPen(kInk);
    p.drawText(r, Qt::AlignCenter, text);
}

void Draw(QPainter& p, ToolbarPicture picture) {
    switch (picture) {
        case ToolbarPicture::Reset: {
            p.setPen(QPen(kAccent, 5, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(9, 9, 30, 30), 60 * 16, 280 * 16);
            QPainterPath head;
            head.moveTo(30, 4);
            head.lineTo(40, 13);
            head.lineTo(27, 17);
            head.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(kAccent);
            p.drawPath(head);
            break;
        }
        case ToolbarPicture::Flash: {
            p.setPen(QPen(kInk, 2.5));
            for (int i = 0; i < 4; ++i) {
                p.drawLine(QLineF(6, 14 + i * 7, 12, 14 + i * 7));
                p.drawLine(QLineF(36, 14 + i * 7, 42, 14 + i * 7));
            }
            p.setBrush(kInk);
            p.drawRoundedRect(QRectF(12, 8, 24, 32), 3, 3);
            QPainterPath bolt;
            bolt.moveTo(27, 11);
            bolt.lineTo(18, 26);
            bolt.lineTo(24, 26);
            bolt.lineTo(21, 37);
            bolt.lineTo(30, 22);
            bolt.lineTo(24, 22);
            bolt.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xff, 0xc8, 0x2e));
            p.drawPath(bolt);
            break;
        }
        case ToolbarPicture::Register:
            Window(p, QRectF(4, 6, 40, 36));
            Label(p, QRectF(4, 12, 40, 30), QStringLiteral("R/W"), 15);
            break;
        case ToolbarPicture::Log:
            Window(p, QRectF(6, 4, 36, 40));
            p.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::RoundCap));
            for (int i = 0; i < 4; ++i) {
                p.drawLine(QLineF(12, 18 + i * 6.5, i % 2 ? 30 : 36, 18 + i * 6.5));
            }
            break;
        case ToolbarPicture::MemDump:
            Window(p, QRectF(4, 6, 40, 36));
            Label(p, QRectF(4, 12, 40, 30), QStringLiteral("0F"), 16);
            break;
        case ToolbarPicture::TileHorizontal:
            Window(p, QRectF(6, 4, 36, 19));
            Window(p, QRectF(6, 25, 36, 19));
            break;
        case ToolbarPicture::TileVertical:
            Window(p, QRectF(4, 6, 19, 36));
            Window(p, QRectF(25, 6, 19, 36));
            break;
        case ToolbarPicture::Cascade:
            Window(p, QRectF(4, 4, 26, 22));
            Window(p, QRectF(11, 13, 26, 22));
            Window(p, QRectF(18, 22, 26, 22));
            break;
        case ToolbarPicture::StopLog:
            p.setPen(Qt::NoPen);
            p.setBrush(kInk);
            p.drawRoundedRect(QRectF(12, 10, 9, 28), 2, 2);
            p.drawRoundedRect(QRectF(27, 10, 9, 28), 2, 2);
            break;
        case ToolbarPicture::TimeStamp:
            p.setPen(QPen(kInk, 3));
            p.setBrush(kPaper);
            p.drawEllipse(QRectF(7, 7, 34, 34));
            p.setPen(QPen(kAccent, 3.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QLineF(24, 24, 24, 13));
            p.drawLine(QLineF(24, 24, 32, 28));
            break;
        case ToolbarPicture::ToFile:
            p.setPen(QPen(kInk, 2.5));
            p.setBrush(kAccent);
            p.drawRoundedRect(QRectF(7, 7, 34, 34), 3, 3);
            p.setBrush(kPaper);
            p.drawRect(QRectF(14, 7, 20, 12));
            p.drawRect(QRectF(13, 27, 22, 14));
            break;
        case ToolbarPicture::Quit: {
            p.setPen(QPen(QColor(0xc0, 0x39, 0x2b), 6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QLineF(12, 12, 36, 36));
            p.drawLine(QLineF(36, 12, 12, 36));
            break;
        }
    }
}

QIcon DrawnIcon(ToolbarPicture picture) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        Draw(p, picture);
    }
    return QIcon(pixmap);
}

}  // namespace

// Drawn when first shown: the buttons of a window still out of sight cost nothing at start-up.
QIcon ToolbarIcon(ToolbarPicture picture) {
    return DeferredIcon([picture] { return DrawnIcon(picture); }, NullIcon::Never);
}

}  // namespace vindle
