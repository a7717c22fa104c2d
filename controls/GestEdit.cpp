#include "GestEdit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <memory>

#include "Dialogs.h"
#include "Latin1Text.h"

namespace vindle {

namespace {

constexpr char kBackspace = 8;
constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;

struct AlignmentFlag {
    TAlignment alignment;
    Qt::Alignment flag;
};
constexpr AlignmentFlag kAlignments[] = {
    {taLeftJustify, Qt::AlignLeft},
    {taRightJustify, Qt::AlignRight},
    {taCenter, Qt::AlignHCenter},
};

// Set while an edit takes the focus back after its warning, so that the control it takes the
// focus from does not start a warning of its own.
bool takingFocusBack = false;

// A key that types a character, as opposed to a command such as Ctrl+C or an arrow.
bool IsTypedKey(const QKeyEvent& event) {
    const QString text = event.text();
    if (text.size() != 1) {
        return false;
    }
    const Qt::KeyboardModifiers mods = event.modifiers();
    if ((mods & Qt::MetaModifier) || ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier))) {
        return false;  // Ctrl+Alt is AltGr, which types
    }
    const char16_t code = text[0].unicode();
    return (code >= 0x20 && code != 0x7F) || code == kBackspace || code == kCarriageReturn ||
           code == kLineFeed;
}

}  // namespace

TFilterAlignEdit::TFilterAlignEdit(QWidget* parent) : QLineEdit(parent) {
    // Text may only arrive through the key filter and the paste.
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

QString TFilterAlignEdit::ValidChars() const {
    return FromLatin1(validChars_.Text());
}

void TFilterAlignEdit::SetValidCh(const QString& value) {
    validChars_.Assign(ToLatin1(value));
}

bool TFilterAlignEdit::Accepts(char key) const {
    return validChars_.Accepts(static_cast<std::uint8_t>(key));
}

TAlignment TFilterAlignEdit::Alignment() const {
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    for (const auto& a : kAlignments) {
        if (horizontal & a.flag) {
            return a.alignment;
        }
    }
    return taLeftJustify;
}

void TFilterAlignEdit::SetAlignment(TAlignment value) {
    for (const auto& a : kAlignments) {
        if (a.alignment == value) {
            setAlignment(a.flag | Qt::AlignVCenter);
        }
    }
}

void TFilterAlignEdit::KeyPress(char& key) {
    if (!Accepts(key)) {
        key = 0;
    }
    emit OnKeyPress(key);
}

void TFilterAlignEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        if (!isReadOnly()) {
            paste();
        }
        event->accept();
        return;
    }
    if (!IsTypedKey(*event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const char16_t code = event->text()[0].unicode();
    if (code > 0xFF) {
        // Not an 8-bit character: the text cannot hold it.
        char none = 0;
        emit OnKeyPress(none);
        event->accept();
        return;
    }
    const auto typed = static_cast<char>(code);
    char key = typed;
    KeyPress(key);
    if (key == kCarriageReturn || key == kLineFeed) {
        key = 0;
    }
    if (typed == kCarriageReturn || typed == kLineFeed) {
        // The line edit's own Enter (returnPressed, the dialog's default button) adds no text.
        QLineEdit::keyPressEvent(event);
    } else if (key == typed) {
        QLineEdit::keyPressEvent(event);
        return;
    } else {
        event->accept();
    }
    if (key == kBackspace) {
        backspace();
    } else if (key != 0) {
        insert(QString(QChar::fromLatin1(key)));
    }
}

void TFilterAlignEdit::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    const bool leftPress =
        reason == Qt::MouseFocusReason && (QGuiApplication::mouseButtons() & Qt::LeftButton);
    // The focus coming back with the window or from a popup has not entered the edit anew.
    const bool returning = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    const bool hadSelection = hasSelectedText();
    QLineEdit::focusInEvent(event);
    if (autoSelect_ && !leftPress && !returning) {
        selectAll();
    } else if (!autoSelect_ && !hadSelection) {
        deselect();  // the line edit's own select-all on Tab
    }
}

void TFilterAlignEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
        return;  // the window lost the focus; the edit has not been left
    }
    emit OnExit();
    if (requiredField_ && text().isEmpty() && !takingFocusBack) {
        // Once the focus has settled on the other control, so that it can be taken back.
        QTimer::singleShot(0, this, &TFilterAlignEdit::CheckRequired);
    }
}

void TFilterAlignEdit::CheckRequired() {
    if (!requiredField_ || !text().isEmpty() || hasFocus() || !isVisible()) {
        return;
    }
    Dialogs().MessageDlg(QString::fromLatin1(kRequiredFieldMessage), TMsgDlgType::mtWarning, mbOK);
    takingFocusBack = true;
    setFocus(Qt::OtherFocusReason);
    takingFocusBack = false;
}

void TFilterAlignEdit::paste() {
    PasteFirstLine(QGuiApplication::clipboard()->text());
}

void TFilterAlignEdit::PasteFirstLine(const QString& clipboardText) {
    QByteArray bytes = clipboardText.toLatin1();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (static_cast<std::uint8_t>(bytes[i]) < 0x20) {
            bytes.truncate(i);
            break;
        }
    }
    insert(QString::fromLatin1(bytes));  // replaces the selection; MaxLength cuts the rest
}

void TFilterAlignEdit::contextMenuEvent(QContextMenuEvent* event) {
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    for (QAction* action : menu->actions()) {
        if (action->text().startsWith(QLineEdit::tr("&Paste"))) {
            disconnect(action, nullptr, this, nullptr);  // the line edit's own paste
            connect(action, &QAction::triggered, this, &TFilterAlignEdit::paste);
        }
    }
    menu->exec(event->globalPos());
}

void TFilterAlignEdit::mouseReleaseEvent(QMouseEvent* event) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() != Qt::MiddleButton || !clipboard->supportsSelection()) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    // The X11 selection paste, under the same rule as the clipboard's.
    if (!isReadOnly() && rect().contains(event->position().toPoint())) {
        deselect();
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
        PasteFirstLine(clipboard->text(QClipboard::Selection));
    }
    event->accept();
}

}  // namespace vindle
