// Text helpers shared by the settings files: line splitting as the old string lists did it,
// CR LF output, and integers read the way the old run-time library read them.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace settings_text {

// Lines separated by CR LF, LF or CR; a terminator at the very end adds no empty line.
QStringList splitLines(const QString &text);
// Every line followed by CR LF, as UTF-8 bytes.
QByteArray joinLines(const QStringList &lines);
// A 32-bit integer: optional leading blanks and sign, then decimal digits, or "$" / "0x"
// followed by at most eight hexadecimal digits (read as an unsigned 32-bit pattern).
// Nothing else may follow. Empty when the text is not such an integer.
std::optional<int> parseInteger(const QString &text);
// 0..15 for an ASCII hexadecimal digit, -1 otherwise.
int hexDigit(QChar c);

} // namespace settings_text
