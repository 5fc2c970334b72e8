// The card sizes offered when a template or a page is made, and the sheet layout that goes
// with each: as many cards as fit on an A4 sheet, the block centred.
#pragma once

#include "TemplateFile.h"

#include <QString>

#include <vector>

struct CardSize
{
    QString caption;   // shown in the size list
    double widthMm = 0;
    double heightMm = 0;
};

// The resolution a template made from a card size starts with.
inline constexpr int kCardResolution = 300;

// ID-1 / CR80, CR79, A6 badge, A4 certificate (landscape), in that order.
std::vector<CardSize> StandardCardSizes();

// Rows, columns, gaps and offsets of page for cards of widthMm x heightMm on an A4 sheet
// (portrait, or landscape when a card does not fit upright): 2 mm gaps, at least 5 mm from
// the sheet's edges, the block centred. A card larger than the sheet gets one slot.
void FillSheetLayout(PageRecord &page, double widthMm, double heightMm);
