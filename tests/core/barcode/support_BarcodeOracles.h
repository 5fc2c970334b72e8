// Test helpers: paint a bar layout, read it back with ZXing-cpp or zbarimg, and get the
// module pattern zint draws for the same value.
#pragma once

#include "barcode/Barcode.h"
#include "barcode/MatrixCode.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace oracle {

// Black bars on white, quiet zones of ten modules, full bars `height` pixels tall; short
// bars take the lower half.
QImage paint(const barcode::BarLayout &layout, int modul, int height = 60);

// A two-dimensional symbol, modul pixels a module, with its quiet zone.
QImage paintMatrix(const barcode::MatrixSymbol &symbol, int modul);
// Its module rows as zintRows gives them.
QStringList matrixRows(const barcode::MatrixSymbol &symbol);

// Places two layouts side by side, `gap` pixels apart (an EAN/UPC symbol and its add-on).
QImage paintPair(const barcode::BarLayout &main, const barcode::BarLayout &addOn, int gap, int modul);

struct ZXingOptions
{
    bool code39Extended = false;
    bool requireAddOn = false;
};
struct ZXingRead
{
    QString text; // "<none>" when nothing was read
    QString symbology; // the symbology identifier, "]C1" for GS1-128
    QString ecLevel;   // two-dimensional codes: the error-correction level as ZXing names it
    int orientation = 0; // degrees the symbol is turned, clockwise
};
ZXingRead readZXing(const QImage &image, int zxingFormat, const ZXingOptions &options = {});

// Text decoded by zbarimg with only the named decoders enabled ("code39", "ean13,upca", ...);
// "<none>" when nothing was found.
QString readZbar(const QImage &image, const QString &decoders);

// The module rows zint draws ("1" bar, "0" space) for barcode type name and data.
QStringList zintRows(const QString &zintType, const QString &data, const QStringList &extra = {});

// Element classes of a bar/space sequence: 'N'/'W' for narrow/wide bars, 'n'/'w' for spaces.
QString classesOfLayout(const barcode::BarLayout &layout, int narrow);
QString classesOfModules(const QString &row);

} // namespace oracle
