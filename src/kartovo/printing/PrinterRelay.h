// Printing without holding up the window, while the printer is painted only on the thread that
// owns it: the sheets are composed on a pool thread against a stand-in printer with the real
// printer's measures, and every page break and card picture drawn there is handed back and
// painted onto the real printer by the calling thread, in order. The calls the printer gets
// are the ones it would get from composing on it directly, so the output is the same.
#pragma once

#include <functional>

class BackgroundWork;
class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace reportprint {

// Runs compose on work's pool thread with a painter active on the stand-in, and replays what
// it paints onto painter, which must be active on printer. Returns when compose has ended and
// everything it painted is on the printer; an exception from compose is rethrown here. Mouse
// and keys wait meanwhile; windows repaint. The stand-in takes picture drawing (drawImage
// with any transform and render hints) and page breaks; anything else throws KartovoError.
void ComposeOffThread(QPainter &painter, QPrinter &printer, BackgroundWork &work,
                      const std::function<void(QPainter &, QPagedPaintDevice &)> &compose);

} // namespace reportprint
