#include "LogMemo.h"

#include <QFile>
#include <QPalette>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <string_view>

namespace vindle {

namespace {

constexpr int kDefaultMaxLines = 100;

// A log line is one block of the view: the characters that the document would take as block
// breaks become line breaks inside the block, so the user still sees them.
QString DisplayText(const QString& line) {
    QString text;
    text.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'\r' && i + 1 < line.size() && line[i + 1] == u'\n') {
            continue;  // CR LF is one break
        }
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator) {
            text += QChar::LineSeparator;
        } else if (c == QChar(0xFDD0) || c == QChar(0xFDD1)) {  // the document's frame marks
            text += QChar::ReplacementCharacter;
        } else {
            text += c;
        }
    }
    return text;
}

// Lines `first` to `last` - 1, or to the end.
QString Joined(const TLogLines& lines, int first, int last = -1) {
    if (last < 0) {
        last = lines.Count();
    }
    QString text;
    for (int i = first; i < last; ++i) {
        if (i > first) {
            text += u'\n';
        }
        text += DisplayText(lines[i]);
    }
    return text;
}

}  // namespace

TLogMemo::TLogMemo(QWidget* parent)
    : QPlainTextEdit(parent), trimTimer_(new QTimer(this)), drawTimer_(new QTimer(this)) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    SetColor(palette().color(QPalette::Window));  // the grey of inactive window borders
    connect(trimTimer_, &QTimer::timeout, this, &TLogMemo::LogMemoOnTimer);
    drawTimer_->setSingleShot(true);
    drawTimer_->setInterval(0);
    connect(drawTimer_, &QTimer::timeout, this, &TLogMemo::Flush);
    lines_.SetOnChange([this] { ScheduleDrawing(); });
}

TLogMemo::~TLogMemo() = default;

void TLogMemo::SetMaxLines(int value) {
    maxLines_ = value <= 0 ? kDefaultMaxLines : value;
}

QColor TLogMemo::Color() const {
    return palette().color(QPalette::Base);
}

void TLogMemo::SetColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

void TLogMemo::Start() {
    if (started_) {
        Stop();
    }
    if (!fileName_.isEmpty()) {
        file_.Open(QFile::encodeName(fileName_).toStdString(),
                   fileAppend_ ? FileMode::Append : FileMode::Truncate);
    }
    // An interval of 0 or less never fires, as with the timer this stands in for.
    trimTimer_->setInterval(std::max(checkTimeout_, 0));
    if (checkTimeout_ > 0) {
        trimTimer_->start();
    }
    started_ = true;
}

void TLogMemo::Stop() {
    trimTimer_->stop();
    started_ = false;
    file_.Close();
}

void TLogMemo::AddLine(const QString& line) {
    lines_.Add(line);
    if (file_.IsOpen()) {
        const QByteArray bytes = line.toLatin1();
        file_.WriteLine(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
}

void TLogMemo::ShowLatin1Lines(const std::vector<std::string_view>& lines) {
    const auto same = [&](int memoIndex, std::size_t index) {
        const std::string_view line = lines[index];
        return lines_[memoIndex] ==
               QLatin1StringView(line.data(), static_cast<qsizetype>(line.size()));
    };
    const auto text = [&](std::size_t index) {
        return QString::fromLatin1(lines[index].data(),
                                   static_cast<qsizetype>(lines[index].size()));
    };
    const int count = lines_.Count();
    const int wanted = static_cast<int>(lines.size());
    // The run of the memo's lines that begins the new ones stays; the lines before and after
    // it go. Usually the oldest lines have scrolled out and the newest changed. (After a trim
    // the new lines begin with lines the memo no longer has: then all are drawn anew, which
    // measured cheaper than putting hundreds of lines before the view's first.)
    int shift = 0;
    while (shift < count && (wanted == 0 || !same(shift, 0))) {
        ++shift;
    }
    int kept = 0;
    while (shift + kept < count && kept < wanted && same(shift + kept, kept)) {
        ++kept;
    }
    lines_.BeginUpdate();
    lines_.DeleteFirst(shift);
    lines_.DeleteLast(lines_.Count() - kept);
    for (int i = kept; i < wanted; ++i) {
        lines_.Add(text(static_cast<std::size_t>(i)));
    }
    lines_.EndUpdate();
    if (file_.IsOpen()) {
        file_.WriteLines(lines);
    }
}

void TLogMemo::LogMemoOnTimer() {
    if (!started_) {
        return;
    }
    lines_.BeginUpdate();
    lines_.TrimTo(maxLines_);
    lines_.EndUpdate();
}

void TLogMemo::ScheduleDrawing() {
    if (!drawTimer_->isActive()) {
        drawTimer_->start();
    }
}

void TLogMemo::Flush() {
    drawTimer_->stop();
    if (!lines_.Changed()) {
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    const int position = bar->value();
    if (lines_.NeedsRebuild()) {
        QPlainTextEdit::setPlainText(Joined(lines_, 0));
        if (!atEnd) {
            bar->setValue(std::min(position, bar->maximum()));
        }
    } else {
        QTextCursor cursor(document());
        cursor.beginEditBlock();
        if (lines_.RemovedFront() > 0) {
            cursor.movePosition(QTextCursor::Start);
            cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor,
                                lines_.RemovedFront());
            cursor.removeSelectedText();
        }
        if (lines_.RemovedBack() > 0) {
            // From the end of the last line kept to the end: the breaks and the lines gone.
            cursor.movePosition(QTextCursor::End);
            cursor.movePosition(QTextCursor::PreviousBlock, QTextCursor::KeepAnchor,
                                lines_.RemovedBack());
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        if (lines_.DrawnEnd() < lines_.Count()) {
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(u'\n' + Joined(lines_, lines_.DrawnEnd()));
        }
        cursor.endEditBlock();
    }
    if (atEnd) {
        bar->setValue(bar->maximum());
    }
    lines_.MarkDrawn();
}

void TLogMemo::mouseDoubleClickEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseDoubleClickEvent(event);
    emit DblClick();
}

}  // namespace vindle
