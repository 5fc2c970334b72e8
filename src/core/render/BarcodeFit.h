// How a barcode drawn by the user meets the box drawn: the box stays as drawn and the module
// width is chosen to fit it.
#pragma once

#include "document/CardObjects.h"

#include <QRect>

namespace render {

// True when the object's symbol at its value is square (QR Code, Aztec, Han Xin, a square
// Data Matrix), so that its box is kept square.
bool hasSquareSymbol(const TBarCode &obj);

// Places obj in box with the largest module width whose symbol, quiet zones included, fits
// the box (AutoWidth off, so the box stays). A square symbol takes a square box, the smaller
// side of the one drawn. A box too small for the symbol at one pixel a module grows along
// the code (both ways for a two-dimensional code) to hold it, so that no bar is cut off.
// A value the type cannot encode leaves the module as it is and only takes the box.
void fitBarcodeToBox(TBarCode &obj, const QRect &box, int resolution);

} // namespace render
