/*
 * Converts a page's layout fields from millimetres into report units and places cards on sheets.
 * ReadSheetLayout copies the record's optional fields. SheetLayout::fromValues replaces zero
 * counts and sizes and converts lengths through ReportUnits. The layout's methods then give cards
 * per sheet, sheets needed, slot rectangles and each record's sheet and slot. The group functions
 * split a sheet count into the preview's groups.
 */
#include "SheetLayout.h"

#include "document/TemplateFile.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

std::int64_t ReportUnits(double mm)
{
    // There are 3.6 units per mm, so 10 mm gives 36. Rounding is forced to nearest-even for this
    // call only, then the caller's mode is restored: 1.25 mm gives 4.5, which rounds to 4.
    const double v = mm * 18.0 / 5.0;
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(saved);
    if (!std::isfinite(r))
        return 0;
    return std::int64_t(r);
}

SheetLayoutValues ReadSheetLayout(const PageRecord &page)
{
    SheetLayoutValues v;
    v.rowCount = page.iRowCount.value_or(0);
    v.colCount = page.iColCount.value_or(0);
    v.reportWidth = page.fReportWidth.value_or(0.0);
    v.reportHeight = page.fReportHeight.value_or(0.0);
    v.columnGap = page.fColumnGap.value_or(0.0);
    v.rowGap = page.fRowGap.value_or(0.0);
    v.marginLeft = page.fMarginLeft.value_or(0.0);
    v.marginTop = page.fMarginTop.value_or(0.0);
    return v;
}

SheetLayout SheetLayout::fromValues(const SheetLayoutValues &v)
{
    SheetLayout l;
    // Only an exact 0 is replaced. A negative count passes through and makes cardsPerSheet 0.
    l.rows = v.rowCount == 0 ? 1 : v.rowCount;
    l.cols = v.colCount == 0 ? 1 : v.colCount;
    l.cardWidth = ReportUnits(v.reportWidth == 0.0 ? 10.0 : v.reportWidth);
    l.cardHeight = ReportUnits(v.reportHeight == 0.0 ? 10.0 : v.reportHeight);
    l.gapX = ReportUnits(v.columnGap);
    l.gapY = ReportUnits(v.rowGap);
    l.left = ReportUnits(v.marginLeft);
    l.top = ReportUnits(v.marginTop);
    return l;
}

std::int64_t SheetLayout::cardsPerSheet() const
{
    if (rows <= 0 || cols <= 0)
        return 0;
    return std::int64_t(rows) * cols;
}

std::int64_t SheetLayout::sheetCount(std::int64_t records) const
{
    const std::int64_t per = cardsPerSheet();
    if (per <= 0 || records <= 0)
        return 0;
    // Ceiling division: 25 records at 6 per sheet give (25 + 5) / 6 = 4 sheets.
    return (records + per - 1) / per;
}

QRect SheetLayout::slotRect(int slot) const
{
    // Slots run row by row: with 3 columns, slot 5 is row 1, column 2.
    const int r = cols > 0 ? slot / cols : 0;
    const int c = cols > 0 ? slot % cols : 0;
    const std::int64_t x = left + c * (cardWidth + gapX);
    const std::int64_t y = top + r * (cardHeight + gapY);
    return QRect(int(x), int(y), int(cardWidth), int(cardHeight));
}

CardPlacement PlaceCard(const SheetLayout &layout, std::int64_t record)
{
    CardPlacement p;
    const std::int64_t per = layout.cardsPerSheet();
    if (per <= 0 || record < 0)
        return p;
    // A positive per means cols > 0 here. With 2 × 3 cards, record 25 lands on sheet 4, slot 1,
    // row 0, column 1.
    p.sheet = record / per;
    p.slot = int(record % per);
    p.row = p.slot / layout.cols;
    p.column = p.slot % layout.cols;
    p.rect = layout.slotRect(p.slot);
    return p;
}

QStringList SheetGroupEntries(std::int64_t sheetCount, int groupSize)
{
    QStringList entries;
    if (sheetCount <= 0 || groupSize <= 0)
        return entries;
    const std::int64_t full = sheetCount / groupSize;
    for (std::int64_t g = 1; g <= full; ++g)
        entries << QStringLiteral("%1-%2").arg((g - 1) * groupSize + 1).arg(g * groupSize);
    // With 25 sheets in groups of 10, full is 2, and the 5 left over start at 21, giving "21-25".
    // With 21 sheets the last entry is "21" alone.
    if (sheetCount % groupSize > 0) {
        const std::int64_t first = full * groupSize + 1;
        entries << (first == sheetCount ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(sheetCount));
    }
    return entries;
}

SheetRange SheetGroupRange(int group, std::int64_t sheetCount, int groupSize)
{
    if (group < 0 || groupSize <= 0)
        return {};
    const std::int64_t first = std::int64_t(group) * groupSize + 1;
    // Group 3 of 25 sheets would start at 31, so it is empty. Group 2 runs from 21 to 25.
    if (first > sheetCount)
        return {};
    return {first, std::min<std::int64_t>(std::int64_t(group + 1) * groupSize, sheetCount)};
}
