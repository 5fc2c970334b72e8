// Which records go where on a production run: a record range ("5-20,31"), the slot the first
// card takes on a half-used sheet, a printer's calibration (offset and scale), and the slot of
// a card's back when the sheet is turned over.
#pragma once

#include "SheetLayout.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <vector>

// The rows (0-based, stored order, each once) that text names among recordCount records.
// text lists 1-based record numbers and inclusive ranges separated by commas: "5-20,31"; blanks
// around the parts are ignored; an empty text means every record. Throws KartovoError naming
// the part that is not a number or range, or the record beyond the table.
std::vector<int> ParseRecordRange(const QString &text, int recordCount);
// The other way round: rows (0-based, any order, repeats allowed) as the text a person types,
// 1-based with runs joined ("3,5-7").
QString RecordNumbersText(std::vector<int> rows);
// The rows 0 .. recordCount-1.
std::vector<int> AllRecords(int recordCount);

// Where the k-th card of a run lands when the first card takes slot startSlot (0-based) of
// the first sheet: PlaceCard(layout, startSlot + k). Sheets needed for n cards likewise.
CardPlacement PlaceRunCard(const SheetLayout &layout, int startSlot, std::int64_t k);
std::int64_t RunSheetCount(const SheetLayout &layout, int startSlot, std::int64_t cards);
// The cards (indexes k into the run) that sheet s (0-based) holds: [first, end).
struct CardSpan
{
    std::int64_t first = 0;
    std::int64_t end = 0;
    std::int64_t count() const { return end > first ? end - first : 0; }
};
CardSpan RunCardsOnSheet(const SheetLayout &layout, int startSlot, std::int64_t cards, std::int64_t sheet);

// How a sheet is turned over to print its back: about its long edge (left and right change
// places on a portrait sheet, top and bottom on a landscape one) or its short edge (the other
// way round). The printer's duplex setting names the same edges of the paper.
enum class SheetTurn { LongEdge, ShortEdge };

// The rectangle on the back sheet that lies behind front once the sheet is turned: mirrored
// across the paper (paper size in report units). For a grid centred on the paper this is the
// slot of the mirrored column (long edge) or row (short edge).
QRectF BackRect(const QRectF &front, const QSizeF &paper, SheetTurn turn);
// The slot whose card lies behind slot on a turned portrait sheet when the grid is centred:
// the column order of each row reversed (long edge) or the row order reversed (short edge);
// on a landscape sheet the other way round.
int MirroredSlot(const SheetLayout &layout, int slot, SheetTurn turn, bool landscape = false);

// A printer's correction: everything moved by an offset and stretched by a scale, both
// measured from the paper's top-left corner.
struct Calibration
{
    double offsetXmm = 0;
    double offsetYmm = 0;
    double scaleXPercent = 100;
    double scaleYPercent = 100;

    bool isIdentity() const
    {
        return offsetXmm == 0 && offsetYmm == 0 && scaleXPercent == 100 && scaleYPercent == 100;
    }
    // In report units: scale about the paper corner, then the offset.
    QTransform transform() const;
    // A slot rectangle (report units) as the printer should be told to print it.
    QRectF apply(const QRectF &slot) const { return transform().mapRect(slot); }
    bool operator==(const Calibration &) const = default;
};

// "X,Y" as two numbers (a comma between them, blanks ignored). Throws KartovoError with what.
QPointF ParseNumberPair(const QString &text, const QString &what);
// Throws KartovoError when a scale is not between 50 % and 200 % or an offset is beyond 50 mm:
// values beyond those are typing mistakes, not a printer's error.
void CheckCalibration(const Calibration &c);

class QPainter;
class QPagedPaintDevice;
// The calibration test sheet: every slot's card outline, a millimetre cross (10 mm arms, 1 mm
// ticks) at each corner of the paper 10 mm in, and the printer's name with the date, all
// through the calibration, so that a ruler on the printed sheet shows what is still off.
void PaintCalibrationSheet(QPainter &painter, QPagedPaintDevice &device, const SheetLayout &layout,
                           const Calibration &calibration, const QString &printerName, const QString &date);
// The same on any paint device: the paper's size in millimetres and the device's resolution.
// The header line keeps clear of the card outlines (above, below or between them).
void PaintCalibrationSheet(QPainter &painter, const QSizeF &paperMm, const QPointF &dpi, const SheetLayout &layout,
                           const Calibration &calibration, const QString &printerName, const QString &date);
