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
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        filters << parts[i] + " (" + patterns + ")";
    }
    return filters.join(";;");
}

class QtDialogs final : public TDialogs {
public:
    void ShowMessage(const QString& text) override {
        QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(),
                                 text);
    }

    TModalResult MessageDlg(const QString& text, TMsgDlgType type, int buttons) override {
        QMessageBox box(QApplication::activeWindow());
        box.setText(text);
        box.setWindowTitle(QApplication::applicationName());
        switch (type) {
            case TMsgDlgType::mtWarning:
                box.setIcon(QMessageBox::Warning);
                break;
            case TMsgDlgType::mtError:
                box.setIcon(QMessageBox::Critical);
                break;
            case TMsgDlgType::mtInformation:
                box.setIcon(QMessageBox::Information);
                break;
            case TMsgDlgType::mtConfirmation:
                box.setIcon(QMessageBox::Question);
                break;
        }
        QMessageBox::StandardButtons set;
        if (buttons & mbOK)
            set |= QMessageBox::Ok;
        if (buttons & mbCancel)
            set |= QMessageBox::Cancel;
        if (buttons & mbYes)
            set |= QMessageBox::Yes;
        if (buttons & mbNo)
            set |= QMessageBox::No;
        box.setStandardButtons(set);
        switch (box.exec()) {
            case QMessageBox::Ok:
                return mrOk;
            case QMessageBox::Cancel:
                return mrCancel;
            case QMessageBox::Yes:
                return mrYes;
            case QMessageBox::No:
                return mrNo;
            default:
                return mrCancel;
        }
    }

    QString OpenFileName(QWidget* parent, const FileDialogRequest& request) override {
        QFileDialog dialog(parent, request.title, request.fileName, QtFilter(request.filter));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setDefaultSuffix(request.defaultExt);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    }

    QString SaveFileName(QWidget* parent, const FileDialogRequest& request) override {
        QFileDialog dialog(parent, request.title, request.fileName, QtFilter(request.filter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(request.defaultExt);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    }

    void ShowException(const QString& message) override {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(),
                              message);
    }
};

QtDialogs& QtOwn() {
    static QtDialogs dialogs;
    return dialogs;
}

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
