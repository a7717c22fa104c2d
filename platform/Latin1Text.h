#pragma once
// The program's texts are 8-bit, as the player and the files speak them; the widgets hold
// QStrings. Every crossing between the two is Latin-1, so each byte stays one character.

#include <QString>
#include <string>
#include <string_view>

namespace vindle {

inline QString FromLatin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToLatin1(const QString& text) {
    return text.toLatin1().toStdString();
}

}  // namespace vindle
