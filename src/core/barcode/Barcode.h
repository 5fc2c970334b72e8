// The symbologies of barcode objects: names, value checks, the bar layout of the 23 linear
// ones and the module matrix of the two-dimensional ones (MatrixCode.h).
#pragma once

#include <QString>
#include <vector>

namespace barcode {

enum BarType {
    bcCode_2_5_interleaved = 0, bcCode_2_5_industrial, bcCode_2_5_matrix, bcCode39,
    bcCode39Extended, bcCode128A, bcCode128B, bcCode128C, bcCode93, bcCode93Extended,
    bcCodeMSI, bcCodePostNet, bcCodeCodabar, bcCodeEAN8, bcCodeEAN13, bcCodeUPC_A,
    bcCodeUPC_E0, bcCodeUPC_E1, bcCodeUPC_Supp2, bcCodeUPC_Supp5, bcCodeEAN128A,
    bcCodeEAN128B, bcCodeEAN128C,
    // Two-dimensional symbologies, encoded by libzint.
    bcQRCode = 23, bcDataMatrix, bcPDF417, bcAztec, bcHanXin
};
inline constexpr int kLinearTypeCount = 23;
inline constexpr int kBarTypeCount = 28;

enum CheckSum { csNone = 0, csModulo10 = 1 };

// How a two-dimensional symbol carries text beyond ASCII: UTF-8 (ECI 26) by default, GB 18030
// for readers that need it (see encodeMatrix). ASCII-only values carry no ECI at all.
enum ValueEncoding { veUtf8 = 0, veGb18030 = 1 };

// Error-correction level of a two-dimensional symbol; kEcDefault leaves it to the library.
// QR Code 1..4 (L, M, Q, H); Han Xin 1..4 (L1..L4); PDF417 0..8; Aztec a percentage 1..50
// (the smallest of 10, 23, 36, 50 % that is not below it). Data Matrix ECC 200 has none.
inline constexpr int kEcDefault = -1;

QString typeName(int type);          // "bcCode39", "bcQRCode"; empty when out of range
int typeFromName(const QString &name); // -1 when unknown
QString printedName(int type);       // "Code39", "QR Code": the text printed with the code
// The readable name a type list shows ("Code 128 A", "QR 码", "汉信码"); empty when out of range.
QString displayName(int type);
bool isDigitsOnly(int type);
bool isMatrix(int type);             // one of the two-dimensional symbologies

struct EcLevelChoice
{
    int value;      // the ECLevel to store
    QString label;  // "L (7%)", "23%", "5"
};
// The error-correction levels a type offers, lowest first; empty for a type without a
// choice (every linear type, Data Matrix). kEcDefault is always allowed besides these.
std::vector<EcLevelChoice> ecLevelChoices(int type);

// What a value is encoded with, beyond its type.
struct EncodeOptions
{
    int checkSum = csNone;
    int ecLevel = kEcDefault;
    int encoding = veUtf8;
};

// Why the value cannot be a barcode of this type with these options (the message layoutBars
// or encodeMatrix would throw); empty when it can. An empty value is always accepted.
QString valueError(int type, const QString &value, const EncodeOptions &options = {});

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

// Lays out the bars of value of a linear type with narrow element width modul (pixels, at
// least 1) and wide/narrow ratio (two-width symbologies). Throws KartovoError when the symbology cannot
// encode the value; a two-dimensional type is refused unless the value is empty (encodeMatrix
// lays those out).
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
