#include "Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace vindle {

namespace {

// "Text|*.TXT|All|*.*" to Qt's "Text (*.TXT);;All (*.*)".
QString QtFilter(const QString& vclFilter) {
    const QStringList parts = vclFilter.split('|');
    QStringList filters;
    // Takes the parts two at a time, so a last label without patterns is dropped and an empty
    // filter gives an empty text. In "Hex|*.HEX;*.H86" the semicolon becomes a blank, as Qt
    // separates patterns, giving "Hex (*.HEX *.H86)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        filters << parts[i] + " (" + patterns + ")";
    }
    return filters.join(";;");
}

struct ButtonRow {
    TMsgDlgButton button;
    QMessageBox::StandardButton qt;
    TModalResult result;
};
constexpr ButtonRow kButtons[] = {
    {mbOK, QMessageBox::Ok, mrOk},
    {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbYes, QMessageBox::Yes, mrYes},
    {mbNo, QMessageBox::No, mrNo},
};

QMessageBox::Icon IconOf(TMsgDlgType type) {
    switch (type) {
        case TMsgDlgType::mtWarning:
            return QMessageBox::Warning;
        case TMsgDlgType::mtError:
            return QMessageBox::Critical;
        case TMsgDlgType::mtInformation:
            return QMessageBox::Information;
        case TMsgDlgType::mtConfirmation:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QString RunFileDialog(QWidget* parent, const FileDialogRequest& request,
                      QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, request.title, request.fileName, QtFilter(request.filter));
    dialog.setAcceptMode(mode);
    // mustExist counts only when opening; a save dialog keeps its default file mode, so a new name
    // can be typed.
    if (mode == QFileDialog::AcceptOpen) {
        dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    dialog.setDefaultSuffix(request.defaultExt);
    // value(0) gives an empty text if the list is empty, which then looks the same as a cancel.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

class QtDialogs final : public TDialogs {
public:
    void ShowMessage(const QString& text) override {
        QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(),
                                 text);
    }

    TModalResult MessageBox(const QString& text, const QString& caption, int buttons) override {
        return Run(QMessageBox::Information, caption, text, buttons);
    }

    TModalResult MessageDlg(const QString& text, TMsgDlgType type, int buttons) override {
        return Run(IconOf(type), QApplication::applicationName(), text, buttons);
    }

    TModalResult AskDefaultNo(const QString& text) override {
        QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text,
                        QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? mrYes : mrNo;
    }

    QString OpenFileName(QWidget* parent, const FileDialogRequest& request) override {
        return RunFileDialog(parent, request, QFileDialog::AcceptOpen);
    }

    QString SaveFileName(QWidget* parent, const FileDialogRequest& request) override {
        return RunFileDialog(parent, request, QFileDialog::AcceptSave);
    }

    void ShowException(const QString& message) override {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(),
                              message);
    }

private:
    static TModalResult Run(QMessageBox::Icon icon, const QString& caption, const QString& text,
                            int buttons) {
        QMessageBox box(icon, caption, text, QMessageBox::NoButton, QApplication::activeWindow());
        for (const ButtonRow& row : kButtons) {
            if ((buttons & row.button) != 0) {
                box.addButton(row.qt);
            }
        }
        const int pressed = box.exec();
        for (const ButtonRow& row : kButtons) {
            if (pressed == row.qt) {
                return row.result;
            }
        }
        return mrCancel;  // the box closed without a button
    }
};

QtDialogs& QtOwn() {
    static QtDialogs dialogs;
    return dialogs;
}

// Not owned: whoever installs an object keeps it alive until it is replaced. Null stands for Qt's
// own, so passing SetDialogs' result back to it restores the earlier state in either case.
TDialogs* current = nullptr;

}  // namespace

TDialogs& Dialogs() {
    return current != nullptr ? *current : QtOwn();
}

TDialogs* SetDialogs(TDialogs* dialogs) {
    TDialogs* previous = current;
    current = dialogs;
    return previous;
}

}  // namespace vindle
