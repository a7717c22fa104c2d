#pragma once
// TFilterAlignEdit: the one-line input for numbers and addresses. It takes only the typed
// characters that its ValidChars list names, may insist on not being left empty, aligns its
// text, selects it all when entered other than by a left click, and pastes only the
// clipboard's first line.

#include <QLineEdit>
#include <QString>
#include <cstdint>

#include "CharSet.h"

namespace vindle {

enum TAlignment : std::uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

// The warning shown when a required field is left empty; "¡" is the byte 0xA1.
inline constexpr char kRequiredFieldMessage[] =
    " \xA1"
    "Es obligatorio rellenar este campo! ";

class TFilterAlignEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString ValidChars READ ValidChars WRITE SetValidCh)
    Q_PROPERTY(bool RequiredField READ RequiredField WRITE SetRequired)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)

public:
    explicit TFilterAlignEdit(QWidget* parent = nullptr);

    // "[]" at construction, which accepts every character. A bracketed list adds the
    // characters it names; other texts are kept behind "Formato inválido" and add nothing.
    QString ValidChars() const;
    void SetValidCh(const QString& value);
    // Whether a typed key passes the filter (an empty set passes every key).
    bool Accepts(char key) const;

    bool RequiredField() const { return requiredField_; }
    void SetRequired(bool value) { requiredField_ = value; }

    TAlignment Alignment() const;
    void SetAlignment(TAlignment value);

    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool value) { autoSelect_ = value; }

    // Replaces the selection with the clipboard text up to its first control character; an
    // empty clipboard deletes the selection. Not filtered; MaxLength still applies. Hides the
    // line edit's own paste, which the keys, the context menu and the X11 selection reach no
    // more; call it through this class.
    void paste();

signals:
    // Every typed key, with the key as the filter left it (0 when dropped); a handler may
    // change it (connect directly). Carriage return and line feed never reach the text.
    void OnKeyPress(char& key);
    // The focus has moved from the edit to another control.
    void OnExit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void KeyPress(char& key);
    void CheckRequired();
    void PasteFirstLine(const QString& clipboardText);

    vindle::ValidChars validChars_;
    bool requiredField_ = false;
    bool autoSelect_ = true;
};

}  // namespace vindle

using TFilterAlignEdit = vindle::TFilterAlignEdit;  // for promoted widgets in forms
