// Sheets from a table: every card is a fresh copy of the page merged with one record, made on
// the card engine's worker pool and put in its slot by the sheet layout. The preview keeps a
// group of small sheets in a Report; printing streams full-size cards straight onto the
// device, holding at most one sheet of them.
#pragma once

#include "Report.h"
#include "RunCards.h"
#include "SheetLayout.h"
#include "SheetPlacement.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CardTemplate;
class PdfImageLedger;
class TEditor_F;
class ClientDataSet;
class QPageLayout;
class QPagedPaintDevice;
class QPainter;

struct SheetSource
{
    const CardTemplate *card = nullptr;
    ClientDataSet *table = nullptr;
    SheetLayout layout;
    int threads = 0;   // 0: one per core
    std::vector<int> rows;  // the records to print (0-based, stored order); empty: all of them
    int startSlot = 0;      // the slot of the first sheet the first card takes (0-based)
    // The back page: each sheet of fronts is followed by its sheet of backs, every back
    // behind its front once the sheet is turned.
    const CardTemplate *back = nullptr;
    SheetTurn turn = SheetTurn::LongEdge;
    // The paper in report units, as the sheets lie on it: backs are mirrored across it. Empty:
    // the paper of the device painted on (the report's for the preview).
    QSizeF paper;
    Calibration calibration; // printing only; the preview shows the sheet as designed
    // Printing only: each card painted straight onto the device by the page painter (text as
    // text, codes and shapes as paths, pictures at their own resolution) instead of as a
    // picture of the card.
    bool vector = false;
    // The vector path to a PDF file: notes the pictures painted, so that the file can carry
    // the photos' own bytes (PdfImages.h).
    PdfImageLedger *imageLedger = nullptr;
    // The field whose value gives each record's number of copies (0: the record is left
    // out); empty: one card per record.
    QString copiesField;

    // The cards the run prints, in order: each record (rows beyond the table left out) once,
    // or as often as copiesField says.
    std::vector<RunCard> runCards() const;
    // The record of each card of runCards().
    std::vector<int> runRows() const;
    // Front sheets the run fills.
    std::int64_t sheetCount() const;
};

// Paints one filled page into bounds (report units), clipped to the card, through toDevice
// (report units to device pixels). The painter's state is restored afterwards.
void PaintCardVector(QPainter &painter, const TEditor_F &page, const QRectF &bounds, const QTransform &toDevice,
                     PdfImageLedger *ledger = nullptr);

// The sheets first..last (1-based, inclusive) clamped to the front sheets the run fills;
// empty when there is no record to print or no card fits a sheet.
SheetRange ClampSheets(const SheetSource &source, std::int64_t first, std::int64_t last);

// Adds the sheets first..last to report (each followed by its back sheet when the source has
// a back page). Each card is fitted into its cell (W x H report units taken as pixels, never
// enlarged) and placed in its slot as a picture held in memory; nothing is written to disk.
// Returns the number of sheets added.
int BuildPreviewSheets(Report &report, const SheetSource &source, std::int64_t first, std::int64_t last);

struct SheetPrintResult;

// A card painted by a run: its record (0-based), which copy (0-based) and which side (0 the
// front, 1 the back).
struct PaintedCard
{
    int row = 0;
    int copy = 0;
    int side = 0;
};

struct SheetPrintOptions
{
    std::int64_t first = 1;   // sheets, 1-based, inclusive
    std::int64_t last = 0;
    // Device pages (sheet sides, 1-based over the whole run: front, back, front... on a
    // two-sided run) to paint among those sheets; 0: all of them.
    std::int64_t firstSide = 0;
    std::int64_t lastSide = 0;
    int copies = 1;           // copies the program paints (1 when the device makes them itself)
    bool collate = true;      // the whole range once per copy; otherwise each sheet copies times
    // Cards painted and cards to paint, on the calling thread.
    std::function<void(int done, int total)> progress;
    const std::atomic_bool *cancel = nullptr;
    // On the calling thread, for each object the merge left as designed: the row and the reason.
    std::function<void(int row, const QString &message)> mergeProblem;
    // The vector path: each card handed over here (the filled page, its slot in report units
    // and the transform to the device) instead of painted on the painter, in paint order
    // with the page breaks; whoever takes it paints it with PaintCardVector. Lets the cards be
    // made on one thread and painted on the thread that owns the printer.
    std::function<void(std::shared_ptr<const TEditor_F> page, const QRectF &bounds, const QTransform &toDevice)>
        handOverCard;
    // Once every card is painted and before the output is committed (a PDF renamed into place;
    // a printer's job ended by whoever drives the printer), with what was painted. An exception
    // from it keeps the output from being committed.
    std::function<void(const SheetPrintResult &painted)> beforeCommit;
    // On the thread that runs the print, for every card as it is painted (each copy and side),
    // in order.
    std::function<void(const PaintedCard &card)> cardPainted;
};

struct SheetPrintResult
{
    int sheets = 0;     // device pages painted (front and back counted apart)
    int cards = 0;      // cards painted (each copy counted)
    bool cancelled = false;
    // The cards of the run (SheetSource::runCards) that were painted, each once, in the order
    // painted: a copy the printer or the program repeats (the run's "份数") is not counted
    // again. A PDF that was not completed wrote none.
    std::vector<RunCard> written;
};

// Paints the sheets onto device with the cards at the page's full pixel size (or as vectors).
// The painter must be active on device and on a fresh first page; every further sheet starts
// with device.newPage(). With a back page the device pages alternate front, back; a duplex
// printer makes each pair one sheet. Nothing is painted when the range is empty.
SheetPrintResult PrintSheets(QPainter &painter, QPagedPaintDevice &device, const SheetSource &source,
                             const SheetPrintOptions &options);

// PrintSheets into the PDF file at path, on paper (its margins are left out: the cards are
// placed from the paper's corner), with title as the document's title. On the vector path the
// text is made searchable and JPEG photos keep their own bytes (PdfTextMap.h, PdfImages.h).
// The file is written whole (PdfFile.h): path is replaced only by a complete run; a cancelled
// run leaves it as it was. Runs on any thread. Throws KartovoError naming path.
SheetPrintResult PrintSheetsToPdf(const QString &path, const QPageLayout &paper, const QString &title,
                                  SheetSource source, const SheetPrintOptions &options);
