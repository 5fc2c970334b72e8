// Per-kind drawing and measuring, shared by the files of the render module only.
// Every function draws in the object's own coordinates: (0, 0) is its top-left corner.
#pragma once

#include "document/CardObjects.h"

#include <QFont>
#include <QSizeF>
#include <QStringList>

class QPainter;

namespace render::detail {

// A block of text lines laid out at a page resolution, in page pixels.
struct TextBlock
{
    QFont font;           // sized for a 72 dpi measuring device: point size = page pixels
    QStringList lines;
    double width = 0;     // widest line advance
    double height = 0;    // from the first line's top to the last line's bottom
    double lineSpacing = 0;
    double ascent = 0;
};
TextBlock layoutText(const QString &text, const CardFont &font, int resolution);
// The same at a size in points other than the font's own.
TextBlock layoutText(const QString &text, const CardFont &font, int resolution, double points);

// A text object that fits its box (ShrinkToFit, MaxLines): its lines at the size it is painted
// at, and whether they fit the box at that size.
struct FittedText
{
    TextBlock block;
    double points = 0;
    bool fits = true;
};
FittedText fitText(const TAALabel &obj, int resolution);
// Draws the block with its top-left corner at (x, y), in the painter's colour and font.
void drawTextBlock(QPainter &painter, const TextBlock &block, const CardFont &font, double x, double y);

QSize textAutoSize(const TAALabel &obj, int resolution);
QSize imageAutoSize(const TRotateImage &obj);
QSize barcodeAutoSize(const TBarCode &obj, int resolution);

void paintText(QPainter &painter, const TAALabel &obj, int resolution, const QSize &size);
void paintImage(QPainter &painter, const TRotateImage &obj, const QSize &size);
void paintBarcode(QPainter &painter, const TBarCode &obj, int resolution, const QSize &size);
void paintShape(QPainter &painter, const TShape &obj, const QSize &size);
void paintLine(QPainter &painter, const TLMDTechnicalLine &obj, const QSize &size);

// The size of the box a rotation of w x h by angle degrees needs, rounded to whole pixels.
QSize rotatedSize(double w, double h, double angle);

} // namespace render::detail
