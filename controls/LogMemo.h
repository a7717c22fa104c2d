#pragma once
// TLogMemo: a read-only log view that keeps to MaxLines lines, trimming the oldest on a timer
// while started, and copies every AddLine into a text file while its file is open.
//
// The lines in Lines() are the truth; the view is drawn from them when the event loop next
// runs (or at Flush), so a burst of changes costs one drawing. Use Lines() and AddLine, not
// the view's own text functions (setPlainText, appendPlainText), to change what it shows.

#include <QColor>
#include <QPlainTextEdit>
#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "LogFile.h"
#include "LogLines.h"

class QTimer;

namespace vindle {

class TLogMemo : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(int MaxLines READ MaxLines WRITE SetMaxLines)
    Q_PROPERTY(int CheckTimeout READ CheckTimeout WRITE SetCheckTimeout)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(bool FileAppend READ FileAppend WRITE SetFileAppend)

public:
    explicit TLogMemo(QWidget* parent = nullptr);
    // An open file is closed, what it still held written out.
    ~TLogMemo() override;

    int MaxLines() const { return maxLines_; }
    void SetMaxLines(int value);  // 0 or less is stored as 100
    // Milliseconds between trims; becomes the timer's interval at the next Start.
    int CheckTimeout() const { return checkTimeout_; }
    void SetCheckTimeout(int value) { checkTimeout_ = value; }
    // Empty: no file. Used at the next Start.
    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& value) { fileName_ = value; }
    // True: Start continues an existing file; false: Start empties it.
    bool FileAppend() const { return fileAppend_; }
    void SetFileAppend(bool value) { fileAppend_ = value; }

    QColor Color() const;
    void SetColor(const QColor& color);

    // Opens the file when FileName is set, then starts trimming. Throws EInOutError when the
    // file cannot be opened; the memo then stays stopped. A started memo is stopped first.
    void Start();
    // Stops trimming and closes the file; throws EInOutError when the close fails.
    void Stop();
    bool Started() const { return started_; }
    bool FileOpen() const { return file_.IsOpen(); }

    // Adds the line to the memo and, while the file is open, to the file (Latin-1, CR LF).
    // Throws EInOutError when the file cannot be written; the line is shown all the same.
    void AddLine(const QString& line);

    // Makes the memo show `lines` (Latin-1 text) and, while the file is open, writes every one
    // of them to the file as AddLine does. Lines the memo already shows in the same order are
    // kept, so the view only catches up on what differs. Throws EInOutError as AddLine does.
    void ShowLatin1Lines(const std::vector<std::string_view>& lines);
    // The same for lines numbered by their source: lines[0] is its line `first`, lines[i] its
    // line first + i. The source promises that a number always names the same text, except
    // that the last line of one call may have grown by the next. While the memo's lines are
    // still those of the last such call (trimmed or not), what it keeps is found by the
    // numbers instead of by comparing every line; otherwise as above.
    void ShowLatin1Lines(const std::vector<std::string_view>& lines, std::uint64_t first);

    // The memo's own lines: what is added here is shown and trimmed but never written.
    TLogLines& Lines() { return lines_; }
    const TLogLines& Lines() const { return lines_; }
    void Clear() { lines_.Clear(); }
    void clear() { Clear(); }  // so that Qt's habit does not bypass the lines

    // The trim timer's handler: with more than MaxLines lines, deletes the oldest in one batch.
    void LogMemoOnTimer();

    // Draws pending changes now instead of when the event loop next runs.
    void Flush();

signals:
    void DblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The lines to keep: from the memo's `shift`, `kept` of them, which are lines[skip ..].
    struct Run {
        int shift = 0;
        int skip = 0;
        int kept = 0;
    };
    Run ComparedRun(const std::vector<std::string_view>& lines) const;
    void ShowRun(const std::vector<std::string_view>& lines, Run run);
    void ScheduleDrawing();

    // The numbered lines the memo's lines still are: its first line's number, and the
    // revision of the lines when they were.
    struct Numbered {
        std::uint64_t first = 0;
        std::uint64_t revision = 0;
    };

    QTimer* trimTimer_;
    QTimer* drawTimer_;
    LogFile file_;
    TLogLines lines_;
    std::optional<Numbered> numbered_;
    bool started_ = false;
    int maxLines_ = 100;
    int checkTimeout_ = 200;
    QString fileName_;
    bool fileAppend_ = true;
};

}  // namespace vindle

using TLogMemo = vindle::TLogMemo;  // for promoted widgets in forms
