// Sheets from a table: every card is a fresh copy of the page merged with one record, made on
// the card engine's worker pool and put in its slot by the sheet layout. The preview keeps a
// group of small sheets in a Report; printing streams full-size cards straight onto the
// device, holding at most one sheet of them.
#pragma once

#include "Report.h"
#include "SheetLayout.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

class CardTemplate;
class ClientDataSet;
class QPagedPaintDevice;
class QPainter;

struct SheetSource
{
    const CardTemplate *card = nullptr;
    ClientDataSet *table = nullptr;
    SheetLayout layout;
    int threads = 0;   // 0: one per core
};

// The sheets first..last (1-based, inclusive) clamped to the sheets the table fills; empty
// when the table has no records or no card fits a sheet.
SheetRange ClampSheets(const SheetSource &source, std::int64_t first, std::int64_t last);

// Adds the sheets first..last to report. Each card is fitted into its cell (W x H report
// units taken as pixels, never enlarged), written as a JPEG into tmpFolder under a new name
// and placed in its slot. Returns the number of sheets added. Throws KartovoError when a
// picture cannot be written.
int BuildPreviewSheets(Report &report, const SheetSource &source, std::int64_t first, std::int64_t last,
                       const QString &tmpFolder);

struct SheetPrintOptions
{
    std::int64_t first = 1;   // sheets, 1-based, inclusive
    std::int64_t last = 0;
    int copies = 1;           // copies the program paints (1 when the device makes them itself)
    bool collate = true;      // the whole range once per copy; otherwise each sheet copies times
    // Cards painted and cards to paint, on the calling thread.
    std::function<void(int done, int total)> progress;
    const std::atomic_bool *cancel = nullptr;
    // On the calling thread, for each object the merge left as designed: the row and the reason.
    std::function<void(int row, const QString &message)> mergeProblem;
};

struct SheetPrintResult
{
    int sheets = 0;     // device pages painted
    int cards = 0;      // cards painted (each copy counted)
    bool cancelled = false;
};

// Paints the sheets onto device with the cards at the page's full pixel size. The painter
// must be active on device and on a fresh first page; every further sheet starts with
// device.newPage(). Nothing is painted when the range is empty.
SheetPrintResult PrintSheets(QPainter &painter, QPagedPaintDevice &device, const SheetSource &source,
                             const SheetPrintOptions &options);
