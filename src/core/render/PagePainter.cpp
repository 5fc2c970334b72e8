#include "PagePainter.h"

#include "document/Editor_U.h"

#include <QPainter>

namespace render {

void paintPage(QPainter &, const TEditor_F &, double, const PaintOptions &) {}
void paintObject(QPainter &, const CardObject &, int) {}
QImage renderPage(const TEditor_F &page, double scale)
{
    QImage img(qRound(page.Width * scale), qRound(page.Height * scale), QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}
QRect paintedBounds(const CardObject &obj, int) { return obj.bounds(); }
QSize autoSize(const CardObject &obj, int) { return obj.bounds().size(); }
bool applyAutoSize(CardObject &, int) { return false; }
QString barcodeError(const TBarCode &) { return QString(); }
QFont makeFont(const CardFont &font, int, int) { return QFont(font.Name); }
void installFontSubstitutions() {}

} // namespace render
