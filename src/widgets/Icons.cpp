/*
 * Maps each glyph to an icon-theme name and, as a fallback, paints it into a transparent 32 by 32
 * pixmap. icon() asks the theme with the painted picture as the default, so drawn() runs on every
 * call, even when the theme has the icon. paintGlyph() works in that 32-pixel grid with a 2-pixel,
 * round-capped dark pen. Its helpers sheet() and magnifier() leave their brush or pen set for the
 * strokes drawn after them.
 */
#include "widgets/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace icons {
namespace {

const char *themeName(Glyph g)
{
    switch (g) {
    case Glyph::New: return "document-new";
    case Glyph::Open: return "document-open";
    case Glyph::Save: return "document-save";
    case Glyph::Preview: return "document-print-preview";
    case Glyph::AddPage: return "list-add";
    case Glyph::DelPage: return "list-remove";
    case Glyph::ZoomIn: return "zoom-in";
    case Glyph::ZoomDefault: return "zoom-original";
    case Glyph::ZoomOut: return "zoom-out";
    case Glyph::Select: return "edit-select";
    case Glyph::Image: return "image-x-generic";
    case Glyph::Text: return "insert-text";
    case Glyph::Barcode: return "view-barcode";
    case Glyph::Line: return "draw-line";
    case Glyph::Rect: return "draw-rectangle";
    case Glyph::Undo: return "edit-undo";
    case Glyph::Cut: return "edit-cut";
    case Glyph::Copy: return "edit-copy";
    case Glyph::Paste: return "edit-paste";
    case Glyph::Delete: return "edit-delete";
    case Glyph::Lock: return "object-locked";
    case Glyph::Exit: return "application-exit";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

void sheet(QPainter &p, const QRectF &r)
{
    // The white brush stays set, so later fills in the same glyph are white unless reset; Copy's
    // second sheet covers part of the first, which then looks as if it lies behind.
    p.setBrush(Qt::white);
    p.drawRect(r);
}

void magnifier(QPainter &p)
{
    // A pale lens of 16 pixels sits in the top-left corner, with a 3-pixel handle running down to
    // the right.
    p.setBrush(QColor(220, 235, 250));
    p.drawEllipse(QRectF(5, 5, 16, 16));
    p.setPen(QPen(QColor(60, 60, 60), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 19), QPointF(27, 27));
    // Leaves a 2-pixel dark pen, so the caller's sign inside the lens (centred near 13,13) is
    // drawn with it.
    p.setPen(QPen(QColor(40, 40, 40), 2));
}

void paintGlyph(QPainter &p, Glyph g)
{
    const QColor ink(40, 40, 40);
    const QColor accent(30, 110, 200);
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (g) {
    case Glyph::New:
        sheet(p, QRectF(7, 4, 18, 24));
        // A blue plus in the sheet's lower-right corner, centred at 26,22.
        p.setPen(QPen(accent, 2));
        p.drawLine(QPointF(22, 22), QPointF(30, 22));
        p.drawLine(QPointF(26, 18), QPointF(26, 26));
        break;
    case Glyph::Open:
        p.setBrush(QColor(240, 200, 90));
        // A folder with a tab at its top-left.
        p.drawPolygon(QPolygonF({{3, 9}, {12, 9}, {14, 12}, {29, 12}, {29, 27}, {3, 27}}));
        break;
    case Glyph::Save:
        p.setBrush(QColor(90, 130, 200));
        p.drawRect(QRectF(5, 5, 22, 22));
        p.setBrush(Qt::white);
        // White label and shutter on a blue square.
        p.drawRect(QRectF(10, 5, 12, 8));
        p.drawRect(QRectF(9, 18, 14, 9));
        break;
    case Glyph::Preview:
        sheet(p, QRectF(5, 3, 16, 22));
        magnifier(p);
        break;
    case Glyph::AddPage:
    case Glyph::DelPage:
        sheet(p, QRectF(5, 4, 16, 22));
        // AddPage draws a blue plus and DelPage a red minus, both on the same horizontal bar; the
        // vertical stroke at x 23.5 is centred on that bar's span from 18 to 29.
        p.setPen(QPen(g == Glyph::AddPage ? accent : QColor(200, 40, 40), 3));
        p.drawLine(QPointF(18, 24), QPointF(29, 24));
        if (g == Glyph::AddPage)
            p.drawLine(QPointF(23.5, 18.5), QPointF(23.5, 29.5));
        break;
    case Glyph::ZoomIn:
    case Glyph::ZoomOut:
    case Glyph::ZoomDefault:
        magnifier(p);
        if (g == Glyph::ZoomDefault) {
            // Default zoom shows a "1" centred in the lens instead of a sign.
            p.drawText(QRectF(5, 5, 16, 16), Qt::AlignCenter, QStringLiteral("1"));
        } else {
            // A minus across the lens centre; ZoomIn adds the vertical stroke to make a plus.
            p.drawLine(QPointF(9, 13), QPointF(17, 13));
            if (g == Glyph::ZoomIn)
                p.drawLine(QPointF(13, 9), QPointF(13, 17));
        }
        break;
    case Glyph::Select:
        p.setBrush(Qt::white);
        // A mouse-pointer arrow with its tip at 9,4.
        p.drawPolygon(QPolygonF({{9, 4}, {9, 25}, {14, 20}, {18, 28}, {21, 27}, {17, 19}, {24, 19}}));
        break;
    case Glyph::Image:
        p.setBrush(QColor(200, 225, 250));
        p.drawRect(QRectF(4, 6, 24, 20));
        p.setBrush(QColor(80, 160, 80));
        // Green hills over a pale sky frame.
        p.drawPolygon(QPolygonF({{6, 24}, {13, 14}, {18, 20}, {21, 17}, {26, 24}}));
        break;
    case Glyph::Text: {
        QFont f = p.font();
        // The larger bold font stays on the painter, but nothing is drawn after this glyph.
        f.setPixelSize(24);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    case Glyph::Barcode: {
        // Even indexes are bars and odd ones are gaps, each followed by a 0.5 spacing. From x 5,
        // the bars start at 5, 9, 14, 18, 21 and 25, and the last one ends at 28, inside the
        // 32-pixel grid.
        const int widths[] = {2, 1, 1, 3, 1, 2, 1, 1, 2, 1, 3};
        qreal x = 5;
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        for (size_t i = 0; i < std::size(widths); ++i) {
            if (i % 2 == 0)
                p.drawRect(QRectF(x, 6, widths[i], 20));
            x += widths[i] + 0.5;
        }
        break;
    }
    case Glyph::Line:
        // A diagonal from the lower left to the upper right.
        p.drawLine(QPointF(5, 27), QPointF(27, 5));
        break;
    case Glyph::Rect:
        p.drawRect(QRectF(5, 8, 22, 16));
        break;
    case Glyph::Undo: {
        QPainterPath path;
        path.moveTo(26, 24);
        // A curved shaft from the lower right, ending under a filled arrowhead at the upper left.
        path.cubicTo(26, 10, 14, 8, 8, 14);
        p.drawPath(path);
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({{4, 10}, {12, 10}, {6, 18}}));
        break;
    }
    case Glyph::Cut:
        // Two finger rings at the bottom, with crossing blades reaching up to y 4.
        p.drawEllipse(QRectF(5, 20, 7, 7));
        p.drawEllipse(QRectF(20, 20, 7, 7));
        p.drawLine(QPointF(10, 21), QPointF(22, 4));
        p.drawLine(QPointF(22, 21), QPointF(10, 4));
        break;
    case Glyph::Copy:
        sheet(p, QRectF(5, 4, 15, 19));
        sheet(p, QRectF(12, 10, 15, 19));
        break;
    case Glyph::Paste:
        p.setBrush(QColor(200, 160, 100));
        p.drawRect(QRectF(5, 6, 18, 22));
        sheet(p, QRectF(13, 12, 14, 17));
        break;
    case Glyph::Delete:
        p.setPen(QPen(QColor(200, 40, 40), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(24, 24));
        p.drawLine(QPointF(24, 8), QPointF(8, 24));
        break;
    case Glyph::Lock:
        // Angles are in sixteenths of a degree, and 0 to 180 degrees is the upper half: the
        // shackle, whose legs reach down to the body's top at y 15.
        p.drawArc(QRectF(10, 4, 12, 14), 0, 180 * 16);
        p.drawLine(QPointF(10, 11), QPointF(10, 15));
        p.drawLine(QPointF(22, 11), QPointF(22, 15));
        p.setBrush(QColor(230, 180, 50));
        p.drawRect(QRectF(7, 15, 18, 13));
        break;
    case Glyph::Exit:
        // A door outline with a red arrow leaving it to the right.
        p.drawRect(QRectF(5, 4, 14, 24));
        p.setPen(QPen(QColor(200, 40, 40), 2.5));
        p.drawLine(QPointF(13, 16), QPointF(29, 16));
        p.drawLine(QPointF(24, 11), QPointF(29, 16));
        p.drawLine(QPointF(24, 21), QPointF(29, 16));
        break;
    }
}

} // namespace

QIcon drawn(Glyph glyph)
{
    QPixmap pm(32, 32);
    // A new QPixmap's contents are undefined, so it is cleared to transparent before painting.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    paintGlyph(p, glyph);
    // The painter is ended before the icon is built, so the pixmap holds the finished picture.
    p.end();
    return QIcon(pm);
}

QIcon icon(Glyph glyph)
{
    return QIcon::fromTheme(QString::fromLatin1(themeName(glyph)), drawn(glyph));
}

} // namespace icons
