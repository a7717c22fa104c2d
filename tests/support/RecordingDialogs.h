#pragma once
// Dialogs that record what the program shows and answer as the test says.

#include <QStringList>
#include <deque>
#include <functional>

#include "Dialogs.h"

namespace vindle::test {

class RecordingDialogs : public TDialogs {
public:
    RecordingDialogs() : previous_(SetDialogs(this)) {}
    ~RecordingDialogs() override { SetDialogs(previous_); }

    QStringList messages;    // ShowMessage and MessageDlg texts, in order
    QStringList exceptions;  // the exception display
    TModalResult answer = mrOk;
    QStringList captions;                // MessageBox captions, in order
    QList<int> boxButtons;               // MessageBox button sets, in order
    std::function<void()> onMessageBox;  // runs while a MessageBox is open, before its OK
    std::deque<QString> fileNames;       // answers of the file dialogs; empty: cancelled
    FileDialogRequest lastFileRequest;   // what the last file dialog was asked
    QStringList defaultNoQuestions;      // AskDefaultNo texts, in order (also in messages)
    TModalResult defaultNoAnswer = mrNo;

    void ShowMessage(const QString& text) override { messages << text; }
    TModalResult MessageBox(const QString& text, const QString& caption, int buttons) override {
        messages << text;
        captions << caption;
        boxButtons << buttons;
        if (onMessageBox)
            onMessageBox();
        return buttons == mbOK ? mrOk : answer;
    }
    TModalResult MessageDlg(const QString& text, TMsgDlgType, int) override {
        messages << text;
        return answer;
    }
    TModalResult AskDefaultNo(const QString& text) override {
        messages << text;
        defaultNoQuestions << text;
        return defaultNoAnswer;
    }
    QString OpenFileName(QWidget*, const FileDialogRequest& request) override {
        lastFileRequest = request;
        return NextFile();
    }
    QString SaveFileName(QWidget*, const FileDialogRequest& request) override {
        lastFileRequest = request;
        return NextFile();
    }
    void ShowException(const QString& message) override { exceptions << message; }

private:
    QString NextFile() {
        if (fileNames.empty())
            return {};
        QString name = fileNames.front();
        fileNames.pop_front();
        return name;
    }
    TDialogs* previous_;
};

}  // namespace vindle::test
