/*
 * Turns a typed record range into rows and back, maps a run's cards onto sheets when the first
 * card starts partway into a sheet, mirrors positions for printing backs, and draws a printer
 * calibration sheet. The parsing helpers throw KartovoError with translated messages. Run
 * placement adds the clamped start slot to each card's index and hands the sum to PlaceCard and
 * sheetCount. A run therefore behaves as if the first startSlot slots held earlier cards. The
 * calibration sheet is drawn in report units through the calibration transform, followed by a
 * scale to device pixels.
 */
#include "SheetPlacement.h"

#include "common/Error.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {
QString tr(const char *s) { return QCoreApplication::translate("SheetPlacement", s); }

// Reads a trimmed decimal integer. Any other text throws, naming the whole part it came from, such
// as "3-x".
int recordNumber(const QString &text, const QString &part)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw KartovoError(tr("记录范围中的 \"%1\" 不是记录号或 \"起-止\" 范围").arg(part));
    return n;
}
} // namespace

QString RecordNumbersText(std::vector<int> rows)
{
    // Sorting and removing repeats first lets runs be found by walking neighbours: {6,2,4,5,2}
    // becomes {2,4,5,6}, then "3,5-7". An empty list gives an empty text.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QStringList parts;
    for (size_t i = 0; i < rows.size();) {
        size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        parts << (i == j ? QString::number(rows[i] + 1) : QStringLiteral("%1-%2").arg(rows[i] + 1).arg(rows[j] + 1));
        i = j + 1;
    }
    return parts.join(QLatin1Char(','));
}

std::vector<int> AllRecords(int recordCount)
{
    std::vector<int> rows(size_t(std::max(0, recordCount)));
    for (int i = 0; i < int(rows.size()); ++i)
        rows[size_t(i)] = i;
    return rows;
}

std::vector<int> ParseRecordRange(const QString &text, int recordCount)
{
    if (text.trimmed().isEmpty())
        return AllRecords(recordCount);
    std::vector<int> rows;
    for (const QString &raw : text.split(QLatin1Char(','))) {
        const QString part = raw.trimmed();
        // An empty part, as in "5,,7" or after a trailing comma, throws instead of being skipped.
        if (part.isEmpty())
            throw KartovoError(tr("记录范围 \"%1\" 中有空的一项").arg(text));
        // The search starts after the first character, so a leading minus stays with the number.
        // "-3" reads as -3 and then fails the check that records start at 1.
        const int dash = part.indexOf(QLatin1Char('-'), 1);
        const int first = recordNumber(dash < 0 ? part : part.left(dash), part);
        const int last = dash < 0 ? first : recordNumber(part.mid(dash + 1), part);
        if (first < 1)
            throw KartovoError(tr("记录号从 1 开始：\"%1\"").arg(part));
        if (last < first)
            throw KartovoError(tr("范围 \"%1\" 的起点大于终点").arg(part));
        // This is checked before the loop, so no part can add more than recordCount rows.
        if (last > recordCount)
            throw KartovoError(tr("记录 %1 超出数据表（共 %2 条记录）").arg(last).arg(recordCount));
        for (int r = first; r <= last; ++r)
            rows.push_back(r - 1);
    }
    // Overlapping parts collapse: "5-7,6,3" with 10 records gives rows {2,4,5,6}.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

CardPlacement PlaceRunCard(const SheetLayout &layout, int startSlot, std::int64_t k)
{
    // A negative start slot counts as 0. With 2 × 3 cards and startSlot 4, card 3 becomes record
    // 7: sheet 1, slot 1.
    return PlaceCard(layout, std::int64_t(std::max(0, startSlot)) + k);
}

std::int64_t RunSheetCount(const SheetLayout &layout, int startSlot, std::int64_t cards)
{
    // No cards need no sheets, even with a start slot. With startSlot 4, 3 cards and 6 per sheet,
    // sheetCount(7) gives 2.
    if (cards <= 0)
        return 0;
    return layout.sheetCount(std::int64_t(std::max(0, startSlot)) + cards);
}

CardSpan RunCardsOnSheet(const SheetLayout &layout, int startSlot, std::int64_t cards, std::int64_t sheet)
{
    const std::int64_t per = layout.cardsPerSheet();
    if (per <= 0 || sheet < 0)
        return {};
    const std::int64_t start = std::max(0, startSlot);
    CardSpan span;
    // Sheet s covers slots [s × per, (s + 1) × per), shifted back by start and clipped to [0,
    // cards]. With per 6, start 4 and 3 cards: sheet 0 holds cards 0 and 1, sheet 1 holds card 2,
    // and sheet 2 holds none.
    span.first = std::clamp<std::int64_t>(sheet * per - start, 0, cards);
    span.end = std::clamp<std::int64_t>((sheet + 1) * per - start, 0, cards);
    return span;
}

QRectF BackRect(const QRectF &front, const QSizeF &paper, SheetTurn turn)
{
    // Turned about its long edge, a portrait sheet swaps left and right, a landscape sheet top
    // and bottom (the long edge lies across it); about its short edge the other way round.
    const bool landscape = paper.width() > paper.height();
    // This is true for the long edge on portrait paper and the short edge on landscape paper. A
    // square sheet counts as portrait.
    const bool swapLeftRight = (turn == SheetTurn::LongEdge) != landscape;
    QRectF back = front;
    if (swapLeftRight)
        back.moveLeft(paper.width() - front.right());
    else
        back.moveTop(paper.height() - front.bottom());
    return back;
}

int MirroredSlot(const SheetLayout &layout, int slot, SheetTurn turn, bool landscape)
{
    if (layout.cols <= 0 || layout.rows <= 0)
        return slot;
    const int r = slot / layout.cols;
    const int c = slot % layout.cols;
    // This makes the same choice as BackRect. With 2 × 3 cards, the long edge on portrait maps
    // slot 0 to 2 and slot 4 to itself; the short edge maps slot 1 to 4.
    if ((turn == SheetTurn::LongEdge) != landscape)
        return r * layout.cols + (layout.cols - 1 - c);
    return (layout.rows - 1 - r) * layout.cols + c;
}

QTransform Calibration::transform() const
{
    const double unitsPerMm = 18.0 / 5.0;
    // A point p goes to p × scale + offset, so the paper corner moves only by the offset. An
    // offset of 1.5 mm becomes 5.4 report units.
    return QTransform(scaleXPercent / 100.0, 0, 0, scaleYPercent / 100.0, offsetXmm * unitsPerMm,
                      offsetYmm * unitsPerMm);
}

QPointF ParseNumberPair(const QString &text, const QString &what)
{
    const QStringList parts = text.split(QLatin1Char(','));
    bool okX = false;
    bool okY = false;
    // Exactly one comma is accepted: "1,2,3" or "1" leaves ok false and throws. Non-finite numbers
    // throw too.
    const double x = parts.size() == 2 ? parts.at(0).trimmed().toDouble(&okX) : 0;
    const double y = parts.size() == 2 ? parts.at(1).trimmed().toDouble(&okY) : 0;
    if (!okX || !okY || !std::isfinite(x) || !std::isfinite(y))
        throw KartovoError(tr("%1 需要用逗号分开的两个数，如 \"1.5,-0.5\"，而不是 \"%2\"").arg(what, text));
    return {x, y};
}

void CheckCalibration(const Calibration &c)
{
    // The range test is negated so that NaN, which fails every comparison, is rejected as well.
    for (double s : {c.scaleXPercent, c.scaleYPercent})
        if (!(s >= 50 && s <= 200))
            throw KartovoError(tr("校准比例 %1% 不在 50% 到 200% 之间").arg(s));
    for (double o : {c.offsetXmm, c.offsetYmm})
        if (!(std::abs(o) <= 50))
            throw KartovoError(tr("校准偏移 %1 毫米超出 ±50 毫米").arg(o));
}

namespace {

// The band of the paper, between the corner crosses, where the header line fits without
// crossing a card outline: above the cards if there is room, else below them or in a gap
// between rows. The font shrinks to the band when none is high enough, and to the paper's
// width between the crosses. Report units.
QRectF CalibrationHeaderRect(const SheetLayout &layout, const QSizeF &paper, QFont &font, const QString &text)
{
    const double u = 18.0 / 5.0;
    // The header stays 25 mm in from each side, clear of the corner crosses, whose arms reach 20
    // mm in. Outlines get a 1 mm margin.
    const double left = 25 * u, right = paper.width() - 25 * u;
    const double pad = 1 * u;
    // The vertical extents of the outlines that reach into the header's columns.
    QList<QPair<double, double>> taken;
    for (std::int64_t s = 0; s < layout.cardsPerSheet(); ++s) {
        const QRectF r = QRectF(layout.slotRect(int(s))).adjusted(-pad, -pad, pad, pad);
        if (r.right() > left && r.left() < right)
            taken.append({r.top(), r.bottom()});
    }
    std::sort(taken.begin(), taken.end());
    // The free bands from the top of the paper down.
    QList<QPair<double, double>> bands;
    double y = 2 * u;
    // Outlines are swept by top, with y the lowest bottom seen so far, so overlapping outlines
    // merge. Each gap below y becomes a free band, kept 2 mm from the paper's top and bottom.
    for (const auto &[top, bottom] : taken) {
        if (top > y)
            bands.append({y, top});
        y = std::max(y, bottom);
    }
    if (paper.height() - 2 * u > y)
        bands.append({y, paper.height() - 2 * u});
    font.setPixelSize(int(4 * u));
    const double wanted = QFontMetricsF(font).height();
    const double minimum = wanted * 0.35;
    QPair<double, double> band{2 * u, 2 * u + wanted};
    double height = 0;
    // The first band from the top that fits the full height wins; otherwise the tallest band is
    // kept. With no band at all, the default strip at the top is used at the minimum height.
    for (const auto &b : bands) {
        if (b.second - b.first >= wanted) {
            band = b;
            height = wanted;
            break;
        }
        if (b.second - b.first > height) {
            band = b;
            height = b.second - b.first;
        }
    }
    height = std::max(height, minimum);
    // The font shrinks by the ratio of the height found to the height wanted, never below 1 pixel:
    // a band half as tall halves the size. It shrinks again if the text is wider than the space
    // between the margins.
    font.setPixelSize(std::max(1, int(font.pixelSize() * height / wanted)));
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
    if (textWidth > right - left)
        font.setPixelSize(std::max(1, int(font.pixelSize() * (right - left) / textWidth)));
    return QRectF(left, band.first, right - left, std::min(height, band.second - band.first));
}

} // namespace

void PaintCalibrationSheet(QPainter &painter, QPagedPaintDevice &device, const SheetLayout &layout,
                           const Calibration &calibration, const QString &printerName, const QString &date)
{
    // The full page in millimetres is used, margins included, so positions are measured from the
    // paper's corner and not from the printable area.
    PaintCalibrationSheet(painter, device.pageLayout().fullRect(QPageLayout::Millimeter).size(),
                          QPointF(device.logicalDpiX(), device.logicalDpiY()), layout, calibration, printerName, date);
}

void PaintCalibrationSheet(QPainter &painter, const QSizeF &paperMm, const QPointF &dpi, const SheetLayout &layout,
                           const Calibration &calibration, const QString &printerName, const QString &date)
{
    const double unitsPerMm = 18.0 / 5.0;
    // QTransform products apply left to right. The calibration acts in report units first, then
    // the scale turns units into device pixels. At 300 dpi that is 300 / 25.4 / 3.6, about 3.28
    // pixels per unit.
    const QTransform toDevice = calibration.transform()
                              * QTransform::fromScale(dpi.x() / 25.4 / unitsPerMm, dpi.y() / 25.4 / unitsPerMm);
    const QSizeF paper = paperMm * unitsPerMm;
    painter.save();
    painter.setTransform(toDevice);
    QPen pen(Qt::black);
    pen.setWidthF(0.2 * unitsPerMm);   // a 0.2 mm line
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (std::int64_t s = 0; s < layout.cardsPerSheet(); ++s)
        painter.drawRect(QRectF(layout.slotRect(int(s))));
    const double in = 10 * unitsPerMm;
    const double arm = 10 * unitsPerMm;
    for (const QPointF &c : {QPointF(in, in), QPointF(paper.width() - in, in), QPointF(in, paper.height() - in),
                             QPointF(paper.width() - in, paper.height() - in)}) {
        painter.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
        painter.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
        // Each arm gets 21 ticks, one per millimetre from -10 to 10. Every fifth one, including
        // the centre, reaches 1.5 mm each way instead of 0.75 mm.
        for (int t = -10; t <= 10; ++t) {
            const double tick = (t % 5 == 0 ? 1.5 : 0.75) * unitsPerMm;
            painter.drawLine(QPointF(c.x() + t * unitsPerMm, c.y() - tick), QPointF(c.x() + t * unitsPerMm, c.y() + tick));
            painter.drawLine(QPointF(c.x() - tick, c.y() + t * unitsPerMm), QPointF(c.x() + tick, c.y() + t * unitsPerMm));
        }
    }
    // The two-string arg fills %1 and %2. Each later single arg fills the lowest marker left, so
    // the offsets and scales land in %3 to %6.
    const QString header = QCoreApplication::translate("SheetPlacement", "校准测试页  打印机：%1  %2  偏移 %3, %4 毫米  比例 %5%, %6%")
                               .arg(printerName, date)
                               .arg(calibration.offsetXmm).arg(calibration.offsetYmm)
                               .arg(calibration.scaleXPercent).arg(calibration.scaleYPercent);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    // The header rectangle is computed on the untransformed paper, then drawn through the same
    // transform as the outlines, so it moves with the calibration.
    const QRectF place = CalibrationHeaderRect(layout, paper, font, header);
    painter.setFont(font);
    painter.drawText(place, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, header);
    painter.restore();
}
