// The 23 symbologies of barcode objects: names, value checks and the bar layout.
#pragma once

#include <QString>
#include <vector>

namespace barcode {

enum BarType {
    bcCode_2_5_interleaved = 0, bcCode_2_5_industrial, bcCode_2_5_matrix, bcCode39,
    bcCode39Extended, bcCode128A, bcCode128B, bcCode128C, bcCode93, bcCode93Extended,
    bcCodeMSI, bcCodePostNet, bcCodeCodabar, bcCodeEAN8, bcCodeEAN13, bcCodeUPC_A,
    bcCodeUPC_E0, bcCodeUPC_E1, bcCodeUPC_Supp2, bcCodeUPC_Supp5, bcCodeEAN128A,
    bcCodeEAN128B, bcCodeEAN128C
};
inline constexpr int kBarTypeCount = 23;

enum CheckSum { csNone = 0, csModulo10 = 1 };

QString typeName(int type);          // "bcCode39"; empty when out of range
int typeFromName(const QString &name); // -1 when unknown
QString printedName(int type);       // "Code39"
bool isDigitsOnly(int type);

// The check made when a value is set: a digits-only symbology refuses a value that, trimmed,
// holds anything but 0-9. Throws KartovoError("<value>: Barcode must be numeric.").
void checkValue(int type, const QString &value);

struct Bar
{
    enum Kind { Full = 0, Short = 1, Guard = 2 };
    int x = 0;      // offset from the start of the symbol, pixels
    int width = 0;  // pixels
    Kind kind = Full; // Short: PostNet half-height bar (bottom aligned); Guard: EAN/UPC guard bar
};

struct BarLayout
{
    std::vector<Bar> bars;
    int width = 0;  // total symbol length in pixels, quiet zones not included
};

// Lays out the bars of value with narrow element width modul (pixels, at least 1) and
// wide/narrow ratio (two-width symbologies). Throws KartovoError when the symbology cannot
// encode the value.
//
// The value is trimmed first; an empty value gives an empty layout (no bars, width 0).
// modul is bounded to 1..1000; a wide element is round(modul * ratio) pixels, at least
// modul + 1 (ratio bounded to 10; a non-finite ratio counts as 2).
// Check digits: EAN/UPC, Code 128, GS1-128, Code 93 (C and K) and POSTNET always carry the
// check their standard requires, and checkSum changes nothing for them nor for the add-ons.
// csModulo10 adds: a modulo-10 digit (weights 3,1 from the right) to the 2 of 5 codes; the
// modulo-10 (Luhn) digit to MSI; the standard modulo-43 check character to Code 39 (a
// modulo-10 digit is not defined over its letters); the modulo-16 check character to Codabar.
// EAN-13 takes 12 or 13 digits, EAN-8 7 or 8, UPC-A 11 or 12 (a given check digit must be
// right); UPC-E 6 digits, 7 with the number system first, or 8 with the check digit last.
// POSTNET takes any number of digits (5, 9 and 11 are the postal lengths).
// Codabar values may name their start/stop characters (A..D at both ends); otherwise A and B
// are used. In GS1-128 values the group separator (ASCII 29) encodes FNC1.
BarLayout layoutBars(int type, const QString &value, int checkSum, int modul, double ratio);

} // namespace barcode
