#pragma once
// The one seam for message boxes, file dialogs and the application's exception display.
// The program uses Qt's dialogs; tests install a TDialogs of their own that records and
// answers them.

#include <QString>
#include <QStringList>

class QWidget;

namespace vindle {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

enum TMsgDlgButton { mbOK = 1, mbCancel = 2, mbYes = 4, mbNo = 8 };

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

struct FileDialogRequest {
    QString title;
    QString filter;      // the VCL form: "Text|*.TXT|All|*.*"
    QString defaultExt;  // without the dot; appended to a name typed without one
    QString fileName;    // proposed name
    bool mustExist = false;
};

class TDialogs {
public:
    virtual ~TDialogs() = default;
    // A plain message box with an OK button (ShowMessage).
    virtual void ShowMessage(const QString& text) = 0;
    // A plain message box with the caption given (empty: none) and the TMsgDlgButton set, OK
    // alone unless told; the button pressed. Dialogs that do not show captions may keep this
    // form.
    virtual TModalResult MessageBox(const QString& text, const QString& caption,
                                    int buttons = mbOK) {
        static_cast<void>(caption);
        if (buttons == mbOK) {
            ShowMessage(text);
            return mrOk;
        }
        return MessageDlg(text, TMsgDlgType::mtInformation, buttons);
    }
    // A message box with an icon and the given TMsgDlgButton set; the button pressed.
    virtual TModalResult MessageDlg(const QString& text, TMsgDlgType type, int buttons) = 0;
    // A warning with Yes and No for a step that cannot be undone: No is the default (Enter,
    // Escape and closing the box answer No), so only a pressed Yes gives mrYes.
    virtual TModalResult AskDefaultNo(const QString& text) {
        return MessageDlg(text, TMsgDlgType::mtWarning, mbYes | mbNo) == mrYes ? mrYes : mrNo;
    }
    // The chosen file, or an empty text when the dialog was cancelled.
    virtual QString OpenFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual QString SaveFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    // The application's exception display.
    virtual void ShowException(const QString& message) = 0;
};

// The dialogs in force; Qt's own unless a test has installed others.
TDialogs& Dialogs();

// Installs `dialogs` (nullptr restores Qt's own); returns the previous ones.
TDialogs* SetDialogs(TDialogs* dialogs);

}  // namespace vindle
