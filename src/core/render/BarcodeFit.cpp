/*
 * Fits a barcode object into a box the user drew by choosing its module width instead of resizing
 * the box. hasSquareSymbol encodes the value to test for a square symbol, so that fitBarcodeToBox
 * can square the box. fitBarcodeToBox then probes autoSize on a copy with AutoWidth on, at growing
 * module widths, to find the largest that fits.
 */
#include "BarcodeFit.h"
#include "PagePainter.h"

#include "barcode/MatrixCode.h"
#include "common/Error.h"

#include <algorithm>

namespace render {

bool hasSquareSymbol(const TBarCode &obj)
{
    if (!barcode::isMatrix(obj.BarType))
        return false;
    try {
        const barcode::MatrixSymbol s = barcode::encodeMatrix(obj.BarType, obj.BarCode(), obj.ECLevel, obj.Encoding);
        return !s.isEmpty() && s.columns == s.heightModules();
    } catch (const KartovoError &) {
        return false;
    }
}

void fitBarcodeToBox(TBarCode &obj, const QRect &box, int resolution)
{
    QRect bounds = box;
    obj.AutoWidth = false;
    if (hasSquareSymbol(obj)) {
        const int side = std::min(box.width(), box.height());
        bounds.setSize(QSize(side, side));
    }
    if (!barcodeError(obj).isEmpty() || obj.BarCode().trimmed().isEmpty()) {
        obj.setBounds(bounds);
        return;
    }
    // autoSize() with AutoWidth on is the symbol's extent at a module width; vertical codes
    // have it turned, so compare along and across the code.
    const bool matrix = barcode::isMatrix(obj.BarType);
    const bool vertical = obj.isVertical();
    const int along = vertical ? bounds.height() : bounds.width();
    const int across = vertical ? bounds.width() : bounds.height();
    TBarCode probe = obj;
    probe.AutoWidth = true;
    probe.setBounds(bounds);
    auto need = [&](int modul) {
        probe.Modul = modul;
        const QSize s = autoSize(probe, resolution);
        return vertical ? s.transposed() : s;
    };
    int best = 0;
    // Widths run from 1 to 1000, and the first one that overflows stops the search. A linear code
    // is tested only along the code, since its bar height follows the box.
    for (int modul = 1; modul <= 1000; ++modul) {
        const QSize s = need(modul);
        if (s.width() > along || (matrix && s.height() > across))
            break;
        best = modul;
    }
    // When even one pixel a module overflows, the box grows to the one-pixel size along the code,
    // and across it too for a matrix code. The box never shrinks.
    if (best == 0) {
        best = 1;
        const QSize s = need(1);
        const int newAlong = std::max(along, s.width());
        const int newAcross = matrix ? std::max(across, s.height()) : across;
        bounds.setSize(vertical ? QSize(newAcross, newAlong) : QSize(newAlong, newAcross));
    }
    obj.Modul = best;
    obj.setBounds(bounds);
}

} // namespace render
