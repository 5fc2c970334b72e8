// Barcode objects: a panel with a bevel, the bars from the barcode module, an optional text
// with its own background, turned as a whole by Orientation.
//
// Everything is laid out in a local frame whose x runs along the bars' sequence ("length")
// and whose y runs across the bars ("thickness"); the frame is then turned into the object.
#include "PaintInternal.h"
#include "PagePainter.h"

#include "common/Error.h"

#include <QPainter>

#include <algorithm>
#include <optional>

namespace render::detail {

namespace {

// Quiet zone on each side of the bars, in narrow elements.
constexpr int kQuietModules = 10;

int modulOf(const TBarCode &obj)
{
    return std::max(1, obj.Modul);
}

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

} // namespace

QSize barcodeAutoSize(const TBarCode &obj, int)
{
    const QSize stored(obj.Width, obj.Height);
    if (!obj.AutoWidth)
        return stored;
    const std::optional<barcode::BarLayout> layout = tryLayout(obj);
    if (!layout || layout->width <= 0)
        return stored;
    const int length = layout->width + 2 * kQuietModules * modulOf(obj) + 2 * obj.BorderWidth();
    return obj.isVertical() ? QSize(obj.Width, length) : QSize(length, obj.Height);
}

void paintBarcode(QPainter &painter, const TBarCode &obj, int resolution, const QSize &size)
{
    painter.fillRect(QRect(QPoint(0, 0), size), ToQColor(obj.Color));
    drawBevel(painter, obj, size);

    const bool vertical = obj.isVertical();
    const int length = vertical ? size.height() : size.width();
    const int thickness = vertical ? size.width() : size.height();
    const int border = obj.BorderWidth();
    const int avail = thickness - 2 * border;
    if (length - 2 * border <= 0 || avail <= 0)
        return;

    painter.setClipRect(QRect(border, border, size.width() - 2 * border, size.height() - 2 * border),
                        Qt::IntersectClip);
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

    const int barHeight = (obj.BarHeight() <= 0 || obj.BarHeight() > avail) ? avail : obj.BarHeight();
    const int barTop = border + (avail - barHeight) / 2;
    const QColor space = ToQColor(obj.ColorSpc);
    const QColor bar = ToQColor(obj.ColorBar);

    const std::optional<barcode::BarLayout> layout = tryLayout(obj);
    if (!layout) {
        // A value the symbology cannot encode: a crossed box, so that the fault shows.
        const QRect box(border, barTop, length - 2 * border, barHeight);
        painter.fillRect(box, space);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(bar, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
        painter.drawLine(QPointF(box.left(), box.top()), QPointF(box.right() + 1, box.bottom() + 1));
        painter.drawLine(QPointF(box.left(), box.bottom() + 1), QPointF(box.right() + 1, box.top()));
        return;
    }

    const int quiet = kQuietModules * modulOf(obj);
    const int symbol = layout->width + 2 * quiet;
    const int inner = length - 2 * border;
    int start = border;
    if (obj.Alignment == taRightJustify)
        start = border + inner - symbol;
    else if (obj.Alignment == taCenter)
        start = border + (inner - symbol) / 2;
    const int barsLeft = start + quiet;

    if (layout->width > 0) {
        painter.fillRect(QRect(start, barTop, symbol, barHeight), space);
        for (const barcode::Bar &b : layout->bars) {
            int top = barTop;
            int height = barHeight;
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
    const double barsWidth = layout->width > 0 ? layout->width : inner;
    const double barsStart = layout->width > 0 ? barsLeft : border;
    double x = barsStart + (barsWidth - textWidth) / 2;
    switch (obj.TextPosition) {
    case tpTopLeft:
    case tpBottomLeft:
        x = barsStart;
        break;
    case tpTopRight:
    case tpBottomRight:
        x = barsStart + barsWidth - textWidth;
        break;
    default:
        break;
    }
    const bool top = obj.TextPosition == tpTopLeft || obj.TextPosition == tpTopRight
        || obj.TextPosition == tpTopCenter;
    const double y = top ? barTop : barTop + barHeight - textHeight;
    painter.fillRect(QRectF(x, y, textWidth, textHeight), ToQColor(obj.TextColor));
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    drawTextBlock(painter, block, obj.Font, x + 1, y);
}

} // namespace render::detail

namespace render {

QString barcodeError(const TBarCode &obj)
{
    QString error;
    detail::tryLayout(obj, &error);
    return error;
}

} // namespace render
