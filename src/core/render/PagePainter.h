// The one painter of pages and card objects. The designer view, card imaging, printing and
// export all draw through it, so screen and paper cannot disagree. Painting only reads the
// model: it is safe to run in worker threads on their own QImage.
#pragma once

#include "document/CardObjects.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QPainter;
class TEditor_F;

namespace render {

struct PaintOptions
{
    bool paintHidden = false;    // the designer shows objects with Visible = false too
    bool paintBackground = true; // fill the page with its colour
    // When set, text and barcode objects bound to a field or composed by a pattern are painted
    // with the value this gives each field (a pattern expanded with it) in place of their
    // stored value, which stays as it is. A field without a text, or a value the barcode
    // cannot encode, leaves the stored value on view.
    std::function<std::optional<QString>(const QString &field)> fieldText;
};

// Paints the page (background and objects) with its top-left corner at the painter's origin,
// scale device pixels per page pixel. The painter's state is restored afterwards.
void paintPage(QPainter &painter, const TEditor_F &page, double scale, const PaintOptions &options = {});
// Paints one object in page pixel coordinates (the caller sets any scale on the painter).
// resolution is the page's dots per inch (0 reads as 72), for font sizes.
void paintObject(QPainter &painter, const CardObject &obj, int resolution);
// The page as a picture of round(size x scale) pixels, 24-bit colour, with its resolution
// (times scale) recorded as the image's dots per metre.
QImage renderPage(const TEditor_F &page, double scale = 1.0);

// The bounds an object is painted in: its stored bounds, except that a text object with
// AutoSize and a barcode with AutoWidth follow their content (top-left corner kept).
QRect paintedBounds(const CardObject &obj, int resolution);
// The size AutoSize / AutoWidth give the object now; the stored size for other objects.
QSize autoSize(const CardObject &obj, int resolution);
// Stores autoSize() into the object when it sizes itself; true when the size changed.
bool applyAutoSize(CardObject &obj, int resolution);

// How a text object's caption meets its box: the size in points it is painted at (its font's
// own unless ShrinkToFit made it smaller), its lines, and whether the text fits the box (wrapped
// into at most MaxLines lines). A text that sizes itself always fits.
struct TextFit
{
    double points = 0;
    int lines = 0;
    bool fits = true;
};
TextFit textFit(const TAALabel &obj, int resolution);

// The encoder's message when the barcode cannot be laid out (painted as a placeholder);
// empty when it can.
QString barcodeError(const TBarCode &obj);
// The length of the symbol's bars (or of a two-dimensional symbol's modules) along the code,
// quiet zones left out, in pixels at the object's Modul; 0 when it cannot be laid out.
int barcodeSymbolLength(const TBarCode &obj);

// The QFont for a card font at a page resolution, sized in pixels for a device of deviceDpi
// (QPaintDevice::logicalDpiY of the target).
QFont makeFont(const CardFont &font, int resolution, int deviceDpi);
// Maps the classic Chinese and Windows font names to installed CJK fonts; idempotent and
// thread-safe, called by every entry point above.
void installFontSubstitutions();

} // namespace render
