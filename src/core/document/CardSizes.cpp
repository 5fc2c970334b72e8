/*
 * Lists the card sizes offered when a template or page is made. It also works out the grid of
 * equal cards that fits on an A4 sheet and writes columns, rows, gaps and centring margins into
 * the page record.
 */
#include "CardSizes.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

std::vector<CardSize> StandardCardSizes()
{
    // Translated on every call: the interface language may be chosen after the first one.
    auto tr = [](const char *text) { return QCoreApplication::translate("CardSizes", text); };
    return std::vector<CardSize>{
        {tr("ID-1 / CR80 证卡（85.6 × 54 毫米）"), 85.6, 54.0},
        {tr("CR79 证卡（83.9 × 51 毫米）"), 83.9, 51.0},
        {tr("A6 胸卡（105 × 148 毫米）"), 105.0, 148.0},
        {tr("A4 证书（297 × 210 毫米）"), 297.0, 210.0},
    };
}

void FillSheetLayout(PageRecord &page, double widthMm, double heightMm)
{
    constexpr double kGap = 2;
    constexpr double kEdge = 5;
    double sheetW = 210, sheetH = 297;
    // Reading from the code, n cards with n - 1 gaps fit when n·card + (n - 1)·gap ≤ sheet -
    // 2·edge, that is n ≤ (sheet - 2·edge + gap) / (card + gap). The 1e-9 keeps an exact fit from
    // being lost to rounding, and the minimum of 1 gives an oversized card one slot. For ID-1 on
    // portrait A4: columns = floor(202 / 87.6) = 2, rows = floor(289 / 56) = 5.
    auto fit = [&](double sheet, double card) {
        return std::max(1, int(std::floor((sheet - 2 * kEdge + kGap) / (card + kGap) + 1e-9)));
    };
    // A card wider than an upright sheet is laid on a landscape one.
    if (widthMm > sheetW - 2 * kEdge && widthMm <= sheetH - 2 * kEdge)
        std::swap(sheetW, sheetH);
    const int cols = fit(sheetW, widthMm);
    const int rows = fit(sheetH, heightMm);
    // With a single column or row there is no gap between cards, so 0 is stored rather than 2 mm.
    const double gapX = cols > 1 ? kGap : 0;
    const double gapY = rows > 1 ? kGap : 0;
    page.iColCount = cols;
    page.iRowCount = rows;
    page.fReportWidth = widthMm;
    page.fReportHeight = heightMm;
    page.fColumnGap = gapX;
    page.fRowGap = gapY;
    // These margins centre the block, and they are clamped at 0 when the cards are wider or taller
    // than the sheet. For ID-1: left = (210 - 171.2 - 2) / 2 = 18.4 mm, top = (297 - 270 - 8) / 2
    // = 9.5 mm.
    page.fMarginLeft = std::max(0.0, (sheetW - cols * widthMm - (cols - 1) * gapX) / 2);
    page.fMarginTop = std::max(0.0, (sheetH - rows * heightMm - (rows - 1) * gapY) / 2);
    // Only the left and top margins carry the centring.
    page.fMarginRight = 0.0;
    page.fMarginBottom = 0.0;
}
