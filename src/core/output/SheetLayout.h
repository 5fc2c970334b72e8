// Cards per sheet: the layout of one page in report units (5/18 mm) and where each card lands.
#pragma once

#include <QRect>
#include <QStringList>
#include <cstdint>

struct PageRecord;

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

// The layout fields of a page record (nulls read as 0).
SheetLayoutValues ReadSheetLayout(const PageRecord &pageRecord);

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

// Where one card lands: the records of a table fill the sheets in stored order, slot by slot
// (left to right along a row, then the next row).
struct CardPlacement
{
    std::int64_t sheet = -1;  // 0-based; -1 when no card fits a sheet
    int slot = 0;
    int row = 0;
    int column = 0;
    QRect rect;               // report units from the sheet's top-left corner
    bool operator==(const CardPlacement &) const = default;
};
// The placement of record (0-based, stored order).
CardPlacement PlaceCard(const SheetLayout &layout, std::int64_t record);

// The preview shows the sheets in groups of this many.
inline constexpr int kSheetGroupSize = 10;

// The entries of the preview's group list: "1-10", "11-20", ..., then the remaining sheets as
// "21-25", or "21" when the last group holds one sheet. No blanks around the hyphen.
QStringList SheetGroupEntries(std::int64_t sheetCount, int groupSize = kSheetGroupSize);

// The sheets of group g (0-based), 1-based and inclusive; empty when g is out of range.
struct SheetRange
{
    std::int64_t first = 1;
    std::int64_t last = 0;
    bool isEmpty() const { return last < first; }
    std::int64_t count() const { return isEmpty() ? 0 : last - first + 1; }
    bool operator==(const SheetRange &) const = default;
};
SheetRange SheetGroupRange(int group, std::int64_t sheetCount, int groupSize = kSheetGroupSize);
