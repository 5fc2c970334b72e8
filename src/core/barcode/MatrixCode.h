// The two-dimensional symbologies (QR Code, Data Matrix, PDF417, Aztec, Han Xin) as a grid of
// modules, encoded by libzint. The painter draws the grid itself, so a symbol is as sharp on
// paper and in a vector PDF as on screen.
#pragma once

#include "barcode/Barcode.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace barcode {

struct MatrixSymbol
{
    int rows = 0;
    int columns = 0;
    std::vector<int> rowHeights;       // per row, in modules (PDF417 rows are 3 modules tall)
    std::vector<std::uint8_t> modules; // rows x columns, row by row; 1 = dark
    int quietModules = 0;              // the quiet zone the symbology asks for on each side

    bool isEmpty() const { return rows == 0 || columns == 0; }
    bool dark(int row, int column) const { return modules[size_t(row) * size_t(columns) + size_t(column)] != 0; }
    int heightModules() const;         // sum of rowHeights
};

// Encodes value as a symbol of a two-dimensional type. The value is taken as it is (not
// trimmed: a composed value may end in a line break); an empty value gives an empty symbol.
// Values of ASCII only are encoded without ECI; other text is UTF-8 under ECI 26, or with
// veGb18030 GB 18030 under ECI 29 (the number ZXing reads as GB 18030; Han Xin: ECI 32). ecLevel is described at kEcDefault; Data Matrix
// and the linear types ignore it.
// Throws KartovoError("<value>: <reason>") for a value the symbology cannot hold, an error
// level outside the type's range, or a type that is not two-dimensional; long values are
// shortened in the message.
MatrixSymbol encodeMatrix(int type, const QString &value, int ecLevel = kEcDefault, int encoding = veUtf8);

} // namespace barcode
