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
BarLayout layoutBars(int type, const QString &value, int checkSum, int modul, double ratio);

} // namespace barcode
