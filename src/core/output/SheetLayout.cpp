#include "SheetLayout.h"

#include "store/ClientDataSet.h"

#include <cfenv>
#include <cmath>

std::int64_t ReportUnits(double mm)
{
    const double v = mm * 18.0 / 5.0;
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(saved);
    if (!std::isfinite(r))
        return 0;
    return std::int64_t(r);
}

SheetLayoutValues ReadSheetLayout(ClientDataSet &page)
{
    auto f = [&](const char *name) {
        Field fld = page.findField(QString::fromLatin1(name));
        return fld ? fld.asFloat() : 0.0;
    };
    auto i = [&](const char *name) {
        Field fld = page.findField(QString::fromLatin1(name));
        return fld ? int(fld.asInteger()) : 0;
    };
    SheetLayoutValues v;
    v.rowCount = i("iRowCount");
    v.colCount = i("iColCount");
    v.reportWidth = f("fReportWidth");
    v.reportHeight = f("fReportHeight");
    v.columnGap = f("fColumnGap");
    v.rowGap = f("fRowGap");
    v.marginLeft = f("fMarginLeft");
    v.marginTop = f("fMarginTop");
    return v;
}

SheetLayout SheetLayout::fromValues(const SheetLayoutValues &v)
{
    SheetLayout l;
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
    return (records + per - 1) / per;
}

QRect SheetLayout::slotRect(int slot) const
{
    const int r = cols > 0 ? slot / cols : 0;
    const int c = cols > 0 ? slot % cols : 0;
    const std::int64_t x = left + c * (cardWidth + gapX);
    const std::int64_t y = top + r * (cardHeight + gapY);
    return QRect(int(x), int(y), int(cardWidth), int(cardHeight));
}
