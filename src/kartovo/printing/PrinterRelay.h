// Printing without holding up the window, while the printer is painted only on the thread that
// owns it: the sheets are composed on a pool thread against a stand-in printer with the real
// printer's measures, and every page break and card picture drawn there is handed back and
// painted onto the real printer by the calling thread, in order. The calls the printer gets
// are the ones it would get from composing on it directly, so the output is the same. Cards
// on the vector path are handed back whole (the filled page) and painted here by the page
// painter, between the same page breaks.
#pragma once

#include <QRectF>
#include <QTransform>

#include <functional>
#include <memory>

class BackgroundWork;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class TEditor_F;

namespace reportprint {

// Takes a vector card from the composing thread: the filled page, its slot (report units) and
// the transform to the device, as SheetPrintOptions::handOverCard gives them.
using CardHandOver = std::function<void(std::shared_ptr<const TEditor_F> page, const QRectF &bounds,
                                        const QTransform &toDevice)>;

// Runs compose on work's pool thread with a painter active on the stand-in, and replays what
// it paints onto painter, which must be active on printer. Returns when compose has ended and
// everything it painted is on the printer; an exception from compose is rethrown here. Mouse
// and keys wait meanwhile; windows repaint. The stand-in takes picture drawing (drawImage
// with any transform and render hints) and page breaks; anything else throws KartovoError.
// Cards given to handOver (the third argument of compose) are painted with PaintCardVector
// in their turn.
void ComposeOffThread(QPainter &painter, QPrinter &printer, BackgroundWork &work,
                      const std::function<void(QPainter &, QPagedPaintDevice &, const CardHandOver &handOver)> &compose);

} // namespace reportprint
