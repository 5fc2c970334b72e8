/*
 * Keeps a barcode's value and bar height within what its type and its frame allow before storing
 * them.
 */
#include "CardObjects.h"

void TBarCode::SetBarCode(const QString &value)
{
    barcode::checkValue(BarType, value); // throws; the old value stays
    m_barCode = value;
}

QString TBarCode::ValueError(const QString &value) const
{
    return barcode::valueError(BarType, value, encodeOptions());
}

int TBarCode::AvailableBarHeight() const
{
    // Vertical bars run along the height, so the width is the extent across them. For example, a
    // default 41-pixel-high object with a raised bevel gives 41 - 2 = 39.
    return (isVertical() ? Width : Height) - 2 * BorderWidth();
}

void TBarCode::SetBarHeight(int value)
{
    // For example, 50 on the default 41-high raised object is above 39, so 0 is stored.
    m_barHeight = (value < 0 || value > AvailableBarHeight()) ? 0 : value;
}
