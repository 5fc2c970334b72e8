// How the data editor names cells in its status bar: spreadsheet column letters and
// references ("B3"), and the zero-based description of the selection.
#pragma once

#include <QRect>
#include <QString>

// "A" for column 0, "Z" for 25, "AA" for 26 (bijective base 26); empty for a negative column.
QString ColumnLetters(int col);
// Column letters and the one-based row number: CellReference(1, 2) == "B3".
QString CellReference(int col, int row);
// "单元格 [c, r]" for a single cell, "单元格 [c1, r1 : c2, r2]" for a range (x = column,
// y = row, corners inclusive, zero-based).
QString SelectionDescription(const QRect &selection);
