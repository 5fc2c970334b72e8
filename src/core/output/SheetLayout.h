// Cards per sheet: the layout of one page in report units (5/18 mm) and where each card lands.
#pragma once

#include <QRect>
#include <cstdint>

class ClientDataSet;

// v millimetres in report units: v × 18 / 5, rounded half to even.
std::int64_t ReportUnits(double mm);
inline constexpr double kMmPerReportUnit = 5.0 / 18.0;

struct SheetLayoutValues
{
    int rowCount = 0;      // iRowCount
    int colCount = 0;      // iColCount
    double reportWidth = 0;  // fReportWidth, mm
    double reportHeight = 0; // fReportHeight, mm
    double columnGap = 0;    // fColumnGap
    double rowGap = 0;       // fRowGap
    double marginLeft = 0;   // fMarginLeft
    double marginTop = 0;    // fMarginTop
};

// Reads the layout fields of the page record the dataset is positioned on (nulls read as 0).
SheetLayoutValues ReadSheetLayout(ClientDataSet &pageRecord);

struct SheetLayout
{
    int rows = 1;
    int cols = 1;
    std::int64_t cardWidth = 36;  // report units
    std::int64_t cardHeight = 36;
    std::int64_t gapX = 0;
    std::int64_t gapY = 0;
    std::int64_t left = 0;
    std::int64_t top = 0;

    // Applies the replacements: 0 rows/columns -> 1, 0 mm card size -> 10 mm.
    static SheetLayout fromValues(const SheetLayoutValues &v);

    // Cards per sheet; 0 when rows or columns are negative.
    std::int64_t cardsPerSheet() const;
    // Sheets needed for n records (0 when no card fits a sheet).
    std::int64_t sheetCount(std::int64_t records) const;
    // The card rectangle of slot s (0-based, row by row) in report units from the sheet corner.
    QRect slotRect(int slot) const;
};
