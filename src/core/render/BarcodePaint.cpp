// Barcode objects: a panel with a bevel, the bars from the barcode module, an optional text
// with its own background, turned as a whole by Orientation.
//
// Everything is laid out in a local frame whose x runs along the bars' sequence ("length")
// and whose y runs across the bars ("thickness"); the frame is then turned into the object.
// A two-dimensional symbol stands upright in that frame, Modul pixels a module, with its
// quiet zone; its text goes below it (above for the top positions) instead of over it.
#include "PaintInternal.h"
#include "PagePainter.h"

#include "barcode/MatrixCode.h"
#include "common/Error.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>

namespace render::detail {

namespace {

// Quiet zone on each side of the bars, in narrow elements.
constexpr int kQuietModules = 10;

// Clamps Modul to at least one pixel, so a zero or negative stored module width still lays out
// bars. The quiet zone and the bar layout both use it, while the matrix path clamps separately to
// 1..1000.
int modulOf(const TBarCode &obj)
{
    return std::max(1, obj.Modul);
}

// Returns the bar layout, or nothing when the encoder throws. The message, from the project's
// error type or from any std::exception, goes to error when a pointer is given, so barcodeError
// and the painters go through the same encoding call.
std::optional<barcode::BarLayout> tryLayout(const TBarCode &obj, QString *error = nullptr)
{
    try {
        return barcode::layoutBars(obj.BarType, obj.BarCode(), obj.CheckSum, modulOf(obj), obj.Ratio);
    } catch (const KartovoError &e) {
        if (error)
            *error = e.message();
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromLocal8Bit(e.what());
    }
    return std::nullopt;
}

// The two-dimensional counterpart of tryLayout: it encodes with the object's error-correction
// level and encoding, and reports failure the same way.
std::optional<barcode::MatrixSymbol> tryMatrix(const TBarCode &obj, QString *error = nullptr)
{
    try {
        return barcode::encodeMatrix(obj.BarType, obj.BarCode(), obj.ECLevel, obj.Encoding);
    } catch (const KartovoError &e) {
        if (error)
            *error = e.message();
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromLocal8Bit(e.what());
    }
    return std::nullopt;
}

// Any TextShow value other than the three listed yields an empty string, which every caller takes
// as no caption at all.
QString printedText(const TBarCode &obj)
{
    switch (obj.TextShow) {
    case tsBarCode:
        return obj.BarCode();
    case tsBarType:
        return barcode::printedName(obj.BarType);
    case tsBoth:
        return barcode::printedName(obj.BarType) + QLatin1Char(' ') + obj.BarCode();
    default:
        return QString();
    }
}

// Only a raised or lowered outer bevel draws anything. Raised puts the highlight on the top and
// left edges and the shadow on the bottom and right, and lowered swaps them. Each edge is one
// pixel wide on the panel's outer boundary and is drawn before the border clip is set.
void drawBevel(QPainter &painter, const TBarCode &obj, const QSize &size)
{
    if (obj.BevelOuter != bvRaised && obj.BevelOuter != bvLowered)
        return;
    const QColor light = ToQColor(clSystemColor | 20);  // button highlight
    const QColor dark = ToQColor(clSystemColor | 16);   // button shadow
    const QColor topLeft = obj.BevelOuter == bvRaised ? light : dark;
    const QColor bottomRight = obj.BevelOuter == bvRaised ? dark : light;
    const int w = size.width(), h = size.height();
    painter.fillRect(QRect(0, 0, w, 1), topLeft);
    painter.fillRect(QRect(0, 0, 1, h), topLeft);
    painter.fillRect(QRect(0, h - 1, w, 1), bottomRight);
    painter.fillRect(QRect(w - 1, 0, 1, h), bottomRight);
}

// A value the symbology cannot encode: a crossed box, so that the fault shows.
void drawCrossedBox(QPainter &painter, const TBarCode &obj, const QRect &box)
{
    painter.fillRect(box, ToQColor(obj.ColorSpc));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(ToQColor(obj.ColorBar), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the one-pixel antialiased outline on pixel centres, so it lies
    // inside box instead of straddling its edges.
    painter.drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
    // The diagonals run to right() + 1 and bottom() + 1, the outer corner of the last pixel,
    // because QRect's right and bottom are the last pixel's index.
    painter.drawLine(QPointF(box.left(), box.top()), QPointF(box.right() + 1, box.bottom() + 1));
    painter.drawLine(QPointF(box.left(), box.bottom() + 1), QPointF(box.right() + 1, box.top()));
}

bool textOnTop(const TBarCode &obj)
{
    return obj.TextPosition == tpTopLeft || obj.TextPosition == tpTopRight || obj.TextPosition == tpTopCenter;
}

// Where a text of width textWidth starts over a span of the code.
double textLeft(const TBarCode &obj, double spanStart, double spanWidth, double textWidth)
{
    // Left and right positions line the text's edge up with the span's, and any other value
    // centres it. For example, a span from 10 that is 100 wide, with text 40 wide, centres at 10 +
    // (100 - 40) / 2 = 40.
    switch (obj.TextPosition) {
    case tpTopLeft:
    case tpBottomLeft:
        return spanStart;
    case tpTopRight:
    case tpBottomRight:
        return spanStart + spanWidth - textWidth;
    default:
        return spanStart + (spanWidth - textWidth) / 2;
    }
}

void drawCaption(QPainter &painter, const TBarCode &obj, const TextBlock &block, double x, double y)
{
    // The background is two pixels wider than the text, which starts one pixel in, giving a
    // one-pixel margin on each side; callers measure with block.width + 2 for the same reason.
    painter.fillRect(QRectF(x, y, block.width + 2, block.height), ToQColor(obj.TextColor));
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    drawTextBlock(painter, block, obj.Font, x + 1, y);
}

// The extent of a two-dimensional symbol and its text in the local frame, pixels.
struct MatrixExtent
{
    // Module size in pixels, clamped to 1..1000 by matrixExtent.
    int modul = 1;
    int symbolLength = 0;    // quiet zones included; 0 for an empty symbol
    int symbolThickness = 0;
    int textHeight = 0;      // 0 without text
    int thickness() const { return symbolThickness + textHeight; }
};

MatrixExtent matrixExtent(const TBarCode &obj, const barcode::MatrixSymbol &symbol, const TextBlock *text)
{
    MatrixExtent e;
    e.modul = std::clamp(obj.Modul, 1, 1000);
    if (!symbol.isEmpty()) {
        // Each side adds quietModules modules. For example, 21 columns with a 4-module quiet zone
        // at modul 3 gives (21 + 8) × 3 = 87 pixels.
        e.symbolLength = (symbol.columns + 2 * symbol.quietModules) * e.modul;
        e.symbolThickness = (symbol.heightModules() + 2 * symbol.quietModules) * e.modul;
    }
    // The text height is rounded up, so the total stays in whole pixels and the symbol and caption
    // do not overlap.
    if (text)
        e.textHeight = int(std::ceil(text->height));
    return e;
}

// Paints a two-dimensional code in the local frame (already clipped and turned).
void paintMatrix(QPainter &painter, const TBarCode &obj, int resolution, int length, int thickness, int border)
{
    const std::optional<barcode::MatrixSymbol> symbol = tryMatrix(obj);
    if (!symbol) {
        // An encoding failure crosses the whole area inside the border, not only the bar height as
        // for linear codes.
        drawCrossedBox(painter, obj, QRect(border, border, length - 2 * border, thickness - 2 * border));
        return;
    }
    const QString text = printedText(obj);
    const TextBlock block = layoutText(text, obj.Font, resolution);
    const MatrixExtent e = matrixExtent(obj, *symbol, text.isEmpty() ? nullptr : &block);

    // inner minus symbolLength can be negative. An oversize symbol that is right-justified or
    // centred then starts before the border and is cut by the clip set in paintBarcode.
    const int inner = length - 2 * border;
    const int innerThickness = thickness - 2 * border;
    int start = border;
    if (obj.Alignment == taRightJustify)
        start = border + inner - e.symbolLength;
    else if (obj.Alignment == taCenter)
        start = border + (inner - e.symbolLength) / 2;
    // The symbol and caption are centred together across the code, and the symbol moves below the
    // caption when the caption is on top.
    const int top = border + (innerThickness - e.thickness()) / 2;
    const int symbolTop = textOnTop(obj) ? top + e.textHeight : top;

    if (!symbol->isEmpty()) {
        painter.fillRect(QRect(start, symbolTop, e.symbolLength, e.symbolThickness), ToQColor(obj.ColorSpc));
        // One path of the dark runs of every row, filled at once: no seams between modules at
        // any scale, and a vector PDF gets the modules as shapes.
        QPainterPath dark;
        dark.setFillRule(Qt::WindingFill);
        const int m = e.modul;
        const int left = start + symbol->quietModules * m;
        int y = symbolTop + symbol->quietModules * m;
        // Rows may differ in height (rowHeights, in modules), so y advances by each row's own
        // height.
        for (int r = 0; r < symbol->rows; ++r) {
            const int h = symbol->rowHeights[size_t(r)] * m;
            // Each row is scanned for runs of consecutive dark modules, and each run becomes one
            // rectangle rather than one rectangle per module.
            for (int c = 0; c < symbol->columns;) {
                if (!symbol->dark(r, c)) {
                    ++c;
                    continue;
                }
                int end = c + 1;
                while (end < symbol->columns && symbol->dark(r, end))
                    ++end;
                dark.addRect(left + c * m, y, (end - c) * m, h);
                c = end;
            }
            y += h;
        }
        // Antialiasing is off so that the edges of the whole-pixel rectangles stay hard when the
        // painter is scaled.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillPath(dark, ToQColor(obj.ColorBar));
    }
    if (text.isEmpty())
        return;
    // The caption spans only the modules, with the quiet zones left out. With an empty symbol it
    // spans the whole area inside the border instead.
    const int quiet = symbol->quietModules * e.modul;
    const double spanStart = symbol->isEmpty() ? border : start + quiet;
    const double spanWidth = symbol->isEmpty() ? inner : e.symbolLength - 2 * quiet;
    const double x = textLeft(obj, spanStart, spanWidth, block.width + 2);
    // A top caption starts at the shared top; otherwise it sits just below the symbol's lower
    // quiet zone.
    const double y = textOnTop(obj) ? top : symbolTop + e.symbolThickness;
    drawCaption(painter, obj, block, x, y);
}

} // namespace

// Without AutoWidth the stored size stands. Matrix codes size both ways from symbol and caption,
// while linear codes change only the length along the code and keep the stored thickness. A failed
// or empty encoding keeps the stored size.
QSize barcodeAutoSize(const TBarCode &obj, int resolution)
{
    const QSize stored(obj.Width, obj.Height);
    if (!obj.AutoWidth)
        return stored;
    if (barcode::isMatrix(obj.BarType)) {
        // A two-dimensional code sizes itself both ways: the symbol and its text.
        const std::optional<barcode::MatrixSymbol> symbol = tryMatrix(obj);
        if (!symbol || symbol->isEmpty())
            return stored;
        const QString text = printedText(obj);
        const TextBlock block = layoutText(text, obj.Font, resolution);
        const MatrixExtent e = matrixExtent(obj, *symbol, text.isEmpty() ? nullptr : &block);
        // The length is the wider of the symbol and the caption with its two-pixel margin, so a
        // long caption widens the box beyond the symbol.
        const int length = std::max(e.symbolLength, text.isEmpty() ? 0 : int(std::ceil(block.width + 2)));
        const QSize local(length + 2 * obj.BorderWidth(), e.thickness() + 2 * obj.BorderWidth());
        return obj.isVertical() ? local.transposed() : local;
    }
    const std::optional<barcode::BarLayout> layout = tryLayout(obj);
    if (!layout || layout->width <= 0)
        return stored;
    // The length is the bars plus ten modules of quiet zone on each side plus the border at both
    // ends. For example, bars 190 wide at Modul 2 with a border of 1 give 190 + 40 + 2 = 232. A
    // vertical code puts this length in the height.
    const int length = layout->width + 2 * kQuietModules * modulOf(obj) + 2 * obj.BorderWidth();
    return obj.isVertical() ? QSize(obj.Width, length) : QSize(length, obj.Height);
}

// Background and bevel cover the full size. The border clip and the Orientation turn come next,
// and after them all drawing uses length along the code and thickness across it.
void paintBarcode(QPainter &painter, const TBarCode &obj, int resolution, const QSize &size)
{
    painter.fillRect(QRect(QPoint(0, 0), size), ToQColor(obj.Color));
    drawBevel(painter, obj, size);

    const bool vertical = obj.isVertical();
    const int length = vertical ? size.height() : size.width();
    const int thickness = vertical ? size.width() : size.height();
    const int border = obj.BorderWidth();
    const int avail = thickness - 2 * border;
    // An object no bigger than its borders in either direction gets only its background and bevel.
    if (length - 2 * border <= 0 || avail <= 0)
        return;

    painter.setClipRect(QRect(border, border, size.width() - 2 * border, size.height() - 2 * border),
                        Qt::IntersectClip);
    // A 180 turn about the far corner reverses the code. 90 after shifting by the width makes
    // local x run down the object, and -90 after shifting by the height makes it run up. The clip,
    // set earlier in object coordinates, is unaffected.
    switch (obj.Orientation) {
    case toRightLeft:
        painter.translate(size.width(), size.height());
        painter.rotate(180);
        break;
    case toTopBottom:
        painter.translate(size.width(), 0);
        painter.rotate(90);
        break;
    case toBottomTop:
        painter.translate(0, size.height());
        painter.rotate(-90);
        break;
    default:
        break;
    }

    if (barcode::isMatrix(obj.BarType)) {
        paintMatrix(painter, obj, resolution, length, thickness, border);
        return;
    }

    // A bar height of zero or less, or taller than the space inside the border, means the full
    // available thickness.
    const int barHeight = (obj.BarHeight() <= 0 || obj.BarHeight() > avail) ? avail : obj.BarHeight();
    const int barTop = border + (avail - barHeight) / 2;
    const QColor space = ToQColor(obj.ColorSpc);
    const QColor bar = ToQColor(obj.ColorBar);

    const std::optional<barcode::BarLayout> layout = tryLayout(obj);
    if (!layout) {
        // A failed layout shows a crossed box of the bar height over the full inner length.
        drawCrossedBox(painter, obj, QRect(border, barTop, length - 2 * border, barHeight));
        return;
    }

    const int quiet = kQuietModules * modulOf(obj);
    // symbol is the pixel length of the bars plus both quiet zones, and alignment positions it as
    // paintMatrix positions its symbol.
    const int symbol = layout->width + 2 * quiet;
    const int inner = length - 2 * border;
    int start = border;
    if (obj.Alignment == taRightJustify)
        start = border + inner - symbol;
    else if (obj.Alignment == taCenter)
        start = border + (inner - symbol) / 2;
    const int barsLeft = start + quiet;

    // A zero-width layout paints neither the space strip nor bars, only any caption.
    if (layout->width > 0) {
        painter.fillRect(QRect(start, barTop, symbol, barHeight), space);
        for (const barcode::Bar &b : layout->bars) {
            int top = barTop;
            int height = barHeight;
            // Short bars take the lower half of the bar height, rounded up and at least one pixel.
            // For example, barHeight 41 gives 21 pixels starting 20 below barTop.
            if (b.kind == barcode::Bar::Short) {
                height = std::max(1, (barHeight + 1) / 2);
                top = barTop + barHeight - height;
            }
            painter.fillRect(QRect(barsLeft + b.x, top, b.width, height), bar);
        }
    }

    const QString text = printedText(obj);
    if (text.isEmpty())
        return;
    const TextBlock block = layoutText(text, obj.Font, resolution);
    const double textWidth = block.width + 2;
    const double textHeight = block.height;
    // With no bars, the caption is positioned over the whole inner length instead.
    const double barsWidth = layout->width > 0 ? layout->width : inner;
    const double barsStart = layout->width > 0 ? barsLeft : border;
    const double x = textLeft(obj, barsStart, barsWidth, textWidth);
    // A linear code's caption overlays the bars: at their top edge for top positions, otherwise
    // flush with their bottom edge.
    const double y = textOnTop(obj) ? barTop : barTop + barHeight - textHeight;
    drawCaption(painter, obj, block, x, y);
}

} // namespace render::detail

namespace render {

// Runs the same encoder the painter uses and returns only its message, so an empty string means
// the value encodes.
QString barcodeError(const TBarCode &obj)
{
    QString error;
    if (barcode::isMatrix(obj.BarType))
        detail::tryMatrix(obj, &error);
    else
        detail::tryLayout(obj, &error);
    return error;
}

int barcodeSymbolLength(const TBarCode &obj)
{
    if (barcode::isMatrix(obj.BarType)) {
        const std::optional<barcode::MatrixSymbol> symbol = detail::tryMatrix(obj);
        // For a matrix code this is the module columns times the clamped Modul, quiet zone
        // excluded. A failed or empty symbol gives 0.
        return symbol && !symbol->isEmpty() ? symbol->columns * std::clamp(obj.Modul, 1, 1000) : 0;
    }
    const std::optional<barcode::BarLayout> layout = detail::tryLayout(obj);
    return layout ? layout->width : 0;
}

} // namespace render
