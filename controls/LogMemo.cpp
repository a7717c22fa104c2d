#include "LogMemo.h"

#include <QFile>
#include <QPalette>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <string_view>

namespace vindle {

namespace {

constexpr int kDefaultMaxLines = 100;

// A log line is one block of the view: the characters that the document would take as block
// breaks become line breaks inside the block, so the user still sees them.
bool IsBreakOrFrameMark(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) ||
           c == QChar(0xFDD1);
}

// Appends the line as the view shows it.
void AppendDisplayText(QString& text, const QString& line) {
    if (std::none_of(line.begin(), line.end(), IsBreakOrFrameMark)) {
        text += line;  // most lines: as they are
        return;
    }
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
}

// Lines `first` to `last` - 1, or to the end.
QString Joined(const TLogLines& lines, int first, int last = -1) {
    if (last < 0) {
        last = lines.Count();
    }
    qsizetype size = 0;
    for (int i = first; i < last; ++i) {
        size += lines[i].size() + 1;
    }
    QString text;
    text.reserve(size);
    for (int i = first; i < last; ++i) {
        if (i > first) {
            text += u'\n';
        }
        AppendDisplayText(text, lines[i]);
    }
    return text;
}

// The position after the document's last character.
int EndPosition(const QTextDocument& doc) {
    const QTextBlock last = doc.lastBlock();
    return last.position() + last.length() - 1;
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

TLogMemo::Run TLogMemo::ComparedRun(const std::vector<std::string_view>& lines) const {
    const auto same = [&](int memoIndex, std::size_t index) {
        const std::string_view line = lines[index];
        return lines_[memoIndex] ==
               QLatin1StringView(line.data(), static_cast<qsizetype>(line.size()));
    };
    const int count = lines_.Count();
    const int wanted = static_cast<int>(lines.size());
    // A run of the memo's lines that is also a run of the new ones stays; the lines before and
    // after it go, and the new lines before and after it come. Usually the oldest lines have
    // scrolled out and the newest changed (the run begins the new lines), or a trim has taken
    // the oldest from the memo (the run begins the memo's lines).
    Run run;
    while (run.shift < count && (wanted == 0 || !same(run.shift, 0))) {
        ++run.shift;
    }
    if (run.shift == count && count > 0) {
        while (run.skip < wanted && !same(0, static_cast<std::size_t>(run.skip))) {
            ++run.skip;
        }
        if (run.skip < wanted) {
            run.shift = 0;
        } else {
            run.skip = 0;
        }
    }
    while (run.shift + run.kept < count && run.skip + run.kept < wanted &&
           same(run.shift + run.kept, static_cast<std::size_t>(run.skip + run.kept))) {
        ++run.kept;
    }
    return run;
}

void TLogMemo::ShowRun(const std::vector<std::string_view>& lines, Run run) {
    const auto text = [&](std::size_t index) {
        return QString::fromLatin1(lines[index].data(),
                                   static_cast<qsizetype>(lines[index].size()));
    };
    const int wanted = static_cast<int>(lines.size());
    lines_.BeginUpdate();
    lines_.DeleteFirst(run.shift);
    lines_.DeleteLast(lines_.Count() - run.kept);
    std::vector<QString> before;
    before.reserve(static_cast<std::size_t>(run.skip));
    for (int i = 0; i < run.skip; ++i) {
        before.push_back(text(static_cast<std::size_t>(i)));
    }
    lines_.InsertFirst(std::move(before));
    for (int i = run.skip + run.kept; i < wanted; ++i) {
        lines_.Add(text(static_cast<std::size_t>(i)));
    }
    lines_.EndUpdate();
    if (file_.IsOpen()) {
        file_.WriteLines(lines);
    }
}

void TLogMemo::ShowLatin1Lines(const std::vector<std::string_view>& lines) {
    numbered_.reset();
    ShowRun(lines, ComparedRun(lines));
}

void TLogMemo::ShowLatin1Lines(const std::vector<std::string_view>& lines, std::uint64_t first) {
    Run run;
    if (numbered_ && numbered_->revision == lines_.Revision()) {
        // The lines numbered in both: the memo's from numbered_->first, the new from `first`.
        const std::uint64_t memoEnd = numbered_->first + static_cast<std::uint64_t>(lines_.Count());
        const std::uint64_t from = std::max(numbered_->first, first);
        std::uint64_t to = std::min(memoEnd, first + lines.size());
        // The memo's last line may have grown since; it stays only as it is now.
        if (from < to && to == memoEnd) {
            const std::string_view now = lines[static_cast<std::size_t>(to - 1 - first)];
            if (lines_[lines_.Count() - 1] !=
                QLatin1StringView(now.data(), static_cast<qsizetype>(now.size()))) {
                --to;
            }
        }
        if (from < to) {
            run.shift = static_cast<int>(from - numbered_->first);
            run.skip = static_cast<int>(from - first);
            run.kept = static_cast<int>(to - from);
        } else {
            run.shift = lines_.Count();  // nothing in common
        }
    } else {
        run = ComparedRun(lines);
    }
    ShowRun(lines, run);
    numbered_ = Numbered{first, lines_.Revision()};
}

void TLogMemo::LogMemoOnTimer() {
    if (!started_) {
        return;
    }
    const int count = lines_.Count();
    const bool numbered = numbered_ && numbered_->revision == lines_.Revision();
    lines_.BeginUpdate();
    lines_.TrimTo(maxLines_);
    lines_.EndUpdate();
    if (numbered) {  // still numbered lines, fewer of them
        numbered_->first += static_cast<std::uint64_t>(count - lines_.Count());
        numbered_->revision = lines_.Revision();
    }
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
    // A view at the end that loses or gains lines at the top jumps to its new end. While its
    // drawing is off the view takes the jump as one: with drawing on it scrolls, and to
    // scroll it lays out every line between the old top line and the new one, hundreds of
    // lines never shown. It is drawn once, afterwards.
    const bool jump =
        atEnd && (lines_.NeedsRebuild() || lines_.RemovedFront() > 0 || lines_.AddedFront() > 0);
    const bool drawing = viewport()->updatesEnabled();
    if (jump && drawing) {
        viewport()->setUpdatesEnabled(false);
    }
    if (lines_.NeedsRebuild()) {
        QPlainTextEdit::setPlainText(Joined(lines_, 0));
        if (!atEnd) {
            bar->setValue(std::min(position, bar->maximum()));
        }
    } else {
        // Positions are taken from the blocks, not reached by moving the cursor: a cursor
        // that moves block by block lays out every block it passes. Each change goes to the
        // document on its own, not in one edit block: the layout forgets the lines of a change,
        // and one change from the top to the end would be all of them, the lines on the
        // screen too.
        QTextDocument* doc = document();
        QTextCursor cursor(doc);
        if (lines_.RemovedFront() > 0) {
            cursor.setPosition(0);
            cursor.setPosition(doc->findBlockByNumber(lines_.RemovedFront()).position(),
                               QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        if (lines_.RemovedBack() > 0) {
            // From the end of the last line kept to the end: the breaks and the lines gone.
            const QTextBlock lastKept =
                doc->findBlockByNumber(doc->blockCount() - 1 - lines_.RemovedBack());
            cursor.setPosition(lastKept.position() + lastKept.length() - 1);
            cursor.setPosition(EndPosition(*doc), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        if (lines_.AddedFront() > 0) {
            cursor.setPosition(0);
            cursor.insertText(Joined(lines_, 0, lines_.AddedFront()) + u'\n');
        }
        if (lines_.DrawnEnd() < lines_.Count()) {
            cursor.setPosition(EndPosition(*doc));
            cursor.insertText(u'\n' + Joined(lines_, lines_.DrawnEnd()));
        }
    }
    if (atEnd) {
        bar->setValue(bar->maximum());
    }
    if (jump && drawing) {
        viewport()->setUpdatesEnabled(true);  // and drawn anew
    }
    lines_.MarkDrawn();
}

void TLogMemo::mouseDoubleClickEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseDoubleClickEvent(event);
    emit DblClick();
}

}  // namespace vindle
