// Shared pieces of the symbology encoders: the element builder that turns module patterns
// into pixel bars, check digit helpers and the encoder error.
#pragma once

#include "barcode/Barcode.h"

#include <QString>
#include <string_view>

namespace barcode::detail {

QString tr(const char *text);

// Bounds that keep a symbol's pixel width far from overflow; real symbols stay well inside.
inline constexpr int kMaxModul = 1000;
inline constexpr double kMaxRatio = 10.0;

// Throws KartovoError("<value>: <reason>"), the same shape as the numeric check's message.
[[noreturn]] void fail(const QString &value, const QString &reason);
// The same for a character the symbology has no code for.
[[noreturn]] void failChar(const QString &value, QChar c, int type);

// Appends bars and spaces left to right. A pattern is a run of elements that alternate
// between bar and space, starting with a bar or a space as the caller says; each character
// gives one element's width: '1'..'9' in modules, 'n' narrow (one module), 'w' wide.
class BarBuilder
{
public:
    BarBuilder(int modul, int wide) : m_modul(modul), m_wide(wide) {}

    void add(std::string_view pattern, bool startWithBar = true, Bar::Kind kind = Bar::Full);
    void bar(int modules, Bar::Kind kind = Bar::Full);
    void space(int modules);
    BarLayout finish();

private:
    void element(bool isBar, int pixels, Bar::Kind kind);

    int m_modul;
    int m_wide;
    int m_x = 0;
    BarLayout m_layout;
};

// Modulo-10 check digit with weights 3, 1, 3, ... from the rightmost digit (GS1, 2 of 5).
int mod10Weighted31(const QString &digits);
// Modulo-10 check digit of MSI: every second digit from the rightmost one doubled (Luhn).
int mod10Luhn(const QString &digits);
inline QChar digitChar(int d) { return QChar(u'0' + d); }

BarLayout layoutCode128(int type, const QString &value, BarBuilder &out);
BarLayout layoutEanUpc(int type, const QString &value, BarBuilder &out);

} // namespace barcode::detail
