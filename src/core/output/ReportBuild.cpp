/*
 * Lays the cards of a table run out on sheets and paints them. A SheetSource turns its records
 * into the run of cards, and cardsOf with slice cuts out the cards of the requested sheets.
 * RenderCards merges and draws those cards on the worker pool, and PlaceRunCard gives each card
 * its sheet and slot. Backs are mirrored across the paper with BackRect. BuildPreviewSheets
 * collects the pictures into Report sheets, PrintSheets paints each card onto the device as it
 * arrives, and PrintSheetsToPdf commits its file only after a finished run.
 */
#include "ReportBuild.h"

#include "CardBatch.h"
#include "PdfFile.h"
#include "PdfImages.h"

#include "common/Error.h"
#include "document/Editor_U.h"
#include "render/PagePainter.h"
#include "store/ClientDataSet.h"

#include <QCoreApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace {

// Report units of the paper, for mirroring a back across it.
QSizeF paperUnits(const QPageLayout &layout)
{
    // fullRect leaves out the margins, and there are 18/5 units per mm, so an A4 portrait sheet
    // (210 × 297 mm) comes to 756 × 1069.2 units.
    return layout.fullRect(QPageLayout::Millimeter).size() * (18.0 / 5.0);
}

// The cards of sheets first..last: indexes [first, end) into the run.
CardSpan cardsOf(const SheetSource &source, std::int64_t cards, const SheetRange &sheets)
{
    // Sheets come in 1-based and RunCardsOnSheet takes them 0-based. The span runs from the first
    // card of the first sheet to just past the last card of the last sheet.
    const CardSpan a = RunCardsOnSheet(source.layout, source.startSlot, cards, sheets.first - 1);
    const CardSpan b = RunCardsOnSheet(source.layout, source.startSlot, cards, sheets.last - 1);
    return {a.first, b.end};
}

std::vector<int> slice(const std::vector<int> &rows, const CardSpan &span)
{
    return std::vector<int>(rows.begin() + span.first, rows.begin() + span.end);
}

// A card ready to paint: a picture, or the filled page itself on the vector path.
struct Painted
{
    int row = 0;
    QRectF rect;
    QImage image;
    std::shared_ptr<TEditor_F> page;
};

void paintCard(QPainter &painter, const QTransform &toDevice, const Painted &card, PdfImageLedger *ledger,
               const SheetPrintOptions &options)
{
    // A handOverCard callback takes a vector card instead of the painter. Without one the page is
    // painted here. A card with neither a page nor a picture draws nothing.
    if (card.page && options.handOverCard) {
        options.handOverCard(card.page, card.rect, toDevice);
        return;
    }
    if (card.page) {
        PaintCardVector(painter, *card.page, card.rect, toDevice, ledger);
        return;
    }
    if (card.image.isNull())
        return;
    painter.save();
    painter.setTransform(toDevice, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(card.rect, card.image);
    painter.restore();
}

} // namespace

std::vector<RunCard> SheetSource::runCards() const
{
    if (!table)
        return {};
    // An empty row list means every record of the table.
    return RunCardsOf(*table, rows.empty() ? AllRecords(table->recordCount()) : rows, copiesField);
}

std::vector<int> SheetSource::runRows() const
{
    const std::vector<RunCard> cards = runCards();
    std::vector<int> out;
    out.reserve(cards.size());
    for (const RunCard &c : cards)
        out.push_back(c.row);
    return out;
}

std::int64_t SheetSource::sheetCount() const
{
    if (!table)
        return 0;
    return RunSheetCount(layout, startSlot, std::int64_t(runRows().size()));
}

void PaintCardVector(QPainter &painter, const TEditor_F &page, const QRectF &bounds, const QTransform &toDevice,
                     PdfImageLedger *ledger)
{
    // A page with no extent would make the scale below divide by zero, so it is skipped.
    if (page.Width <= 0 || page.Height <= 0)
        return;
    if (ledger)
        ledger->notePage(page);
    painter.save();
    painter.setTransform(toDevice, true);
    painter.translate(bounds.topLeft());
    // Stretched over its slot exactly as the card's picture would be.
    painter.scale(bounds.width() / page.Width, bounds.height() / page.Height);
    // The clip keeps objects that reach past the design from spilling into neighbouring slots.
    painter.setClipRect(QRectF(0, 0, page.Width, page.Height), Qt::IntersectClip);
    render::paintPage(painter, page, 1.0);
    painter.restore();
}

SheetRange ClampSheets(const SheetSource &source, std::int64_t first, std::int64_t last)
{
    // Example: first 0 and last 10 on a run of 3 sheets give 1..3. First 5 on the same run gives
    // 5..3, which is returned as the default SheetRange.
    SheetRange r{std::max<std::int64_t>(first, 1), std::min(last, source.sheetCount())};
    return r.isEmpty() ? SheetRange{} : r;
}

int BuildPreviewSheets(Report &report, const SheetSource &source, std::int64_t first, std::int64_t last)
{
    const SheetRange sheets = ClampSheets(source, first, last);
    if (sheets.isEmpty())
        return 0;
    const std::vector<int> run = source.runRows();
    const SheetLayout &layout = source.layout;
    const QSizeF paper = source.paper.isEmpty() ? paperUnits(report.pageLayout()) : source.paper;

    CardBatchOptions options;
    options.output = CardBatchOptions::Output::Image;
    // The cell size in report units is taken as pixels. It is kept between 1 and 2^20, so a zero
    // or huge layout still gives a valid QSize.
    options.fitTo = QSize(int(std::clamp<std::int64_t>(layout.cardWidth, 1, 1 << 20)),
                          int(std::clamp<std::int64_t>(layout.cardHeight, 1, 1 << 20)));
    options.threads = source.threads;

    // The pages first (each sheet, then its back), then the cards of all of them in one batch
    // per side, so that the workers never wait at a sheet's end.
    const int sides = source.back ? 2 : 1;
    const int firstPage = report.pageCount();
    // Counts report pages, a back sheet counting as its own page; this is also the return value.
    const int added = int(sheets.count()) * sides;
    for (int i = 0; i < added; ++i)
        report.addPage();
    const CardSpan span = cardsOf(source, std::int64_t(run.size()), sheets);
    const std::vector<int> rows = slice(run, span);
    options.firstCardIndex = span.first;
    for (int side = 0; side < sides; ++side) {
        const CardTemplate &card = side == 0 ? *source.card : *source.back;
        RenderCards(card, *source.table, rows, options, [&](RenderedCard &rendered) {
            const CardPlacement place = PlaceRunCard(layout, source.startSlot, span.first + rendered.index);
            QRectF rect = place.rect;
            if (side == 1)
                rect = BackRect(rect, paper, source.turn);
            // The pages were laid out sheet by sheet, each back right after its front. With backs,
            // sheets.first 3 and a card on 0-based sheet 3, a back goes to firstPage + (3 − 2) × 2
            // + 1 = firstPage + 3.
            const int page = firstPage + int(place.sheet - (sheets.first - 1)) * sides + side;
            report.page(page).pictures.push_back({rect.toRect(), std::move(rendered.image)});
        });
    }
    return added;
}

SheetPrintResult PrintSheets(QPainter &painter, QPagedPaintDevice &device, const SheetSource &source,
                             const SheetPrintOptions &options)
{
    SheetPrintResult result;
    const int sides = source.back ? 2 : 1;
    // Only the sheets that hold the sides asked for.
    std::int64_t first = options.first;
    std::int64_t last = options.last;
    if (options.firstSide > 0)
        first = std::max(first, (options.firstSide - 1) / sides + 1);
    if (options.lastSide > 0)
        last = std::min(last, (options.lastSide - 1) / sides + 1);
    const SheetRange sheets = ClampSheets(source, first, last);
    if (sheets.isEmpty())
        return result;
    const std::vector<RunCard> runCards = source.runCards();
    std::vector<int> run;
    run.reserve(runCards.size());
    for (const RunCard &c : runCards)
        run.push_back(c.row);
    const std::int64_t cardCount = std::int64_t(run.size());
    const CardSpan span = cardsOf(source, cardCount, sheets);
    // Each card of the run once, in the order first painted.
    std::vector<bool> painted(runCards.size(), false);
    const SheetLayout &layout = source.layout;
    const int copies = std::max(1, options.copies);
    // Collated, the whole range is painted in copies passes. Uncollated, one pass paints each
    // sheet, and repeatSheet paints it copies − 1 more times right after.
    const int runs = options.collate ? copies : 1;
    const int repeats = options.collate ? 1 : copies;
    // QTransform applies the left factor first, so the calibration acts in report units before the
    // scale to device pixels.
    const QTransform toDevice = source.calibration.transform() * ReportUnitTransform(device);
    // The paper the run names: a stand-in device that only relays the drawing may not know it.
    const QSizeF paper = source.paper.isEmpty() ? paperUnits(device.pageLayout()) : source.paper;
    // Sides outside the range asked for are neither started nor painted.
    const auto sideWanted = [&](std::int64_t sheet, int side) {
        // n is the 1-based device page of that side; a 0 at either end of the side range leaves
        // that end open.
        const std::int64_t n = sheet * sides + side + 1;
        return (options.firstSide <= 0 || n >= options.firstSide) && (options.lastSide <= 0 || n <= options.lastSide);
    };
    int total = 0;
    for (std::int64_t s = sheets.first - 1; s < sheets.last; ++s)
        for (int side = 0; side < sides; ++side)
            if (sideWanted(s, side))
                total += int(RunCardsOnSheet(layout, source.startSlot, cardCount, s).count()) * copies;

    auto startPage = [&] {
        // The painter starts on a fresh page, so only later pages call newPage.
        if (result.sheets > 0)
            device.newPage();
        ++result.sheets;
    };
    // Only the sheet (or pair) being painted is held, and only when it is to be painted again.
    std::vector<Painted> held[2];
    bool heldSide[2] = {false, false};
    auto repeatSheet = [&] {
        // r starts at 1 because copy 0 was painted as the cards arrived.
        for (int r = 1; r < repeats; ++r) {
            for (int side = 0; side < sides; ++side) {
                if (!heldSide[side])
                    continue;
                startPage();
                for (const Painted &p : held[side]) {
                    paintCard(painter, toDevice, p, source.imageLedger, options);
                    if (options.cardPainted)
                        options.cardPainted({p.row, r, side});
                }
                result.cards += int(held[side].size());
                if (options.progress)
                    options.progress(result.cards, total);
            }
        }
        held[0].clear();
        held[1].clear();
        heldSide[0] = heldSide[1] = false;
    };

    CardBatchOptions batch;
    batch.output = source.vector ? CardBatchOptions::Output::Page : CardBatchOptions::Output::Image;
    batch.threads = source.threads;
    batch.cancel = options.cancel;
    if (options.progress)
        batch.progress = [&](int, int) { options.progress(result.cards, total); };

    for (int pass = 0; pass < runs && !result.cancelled; ++pass) {
        std::int64_t currentSheet = -1;
        // Cards of one side: the front run streams through every sheet in one batch; a back
        // sheet follows its front sheet, so a two-sided run goes sheet by sheet.
        auto deliverSide = [&](int side, std::int64_t offset, bool newSheets) {
            // side, offset and newSheets are copied into each callback. pass, currentSheet and the
            // rest are shared by reference.
            return [&, side, offset, newSheets](RenderedCard &card) {
                // Merge problems repeat on every pass, so only the first pass reports them.
                if (options.mergeProblem && pass == 0)
                    for (const QString &m : std::as_const(card.problems))
                        options.mergeProblem(card.row, m);
                const std::int64_t index = offset + card.index;
                if (!painted[size_t(index)]) {
                    painted[size_t(index)] = true;
                    result.written.push_back(runCards[size_t(index)]);
                }
                const CardPlacement place = PlaceRunCard(layout, source.startSlot, index);
                // On the one-sided path a page opens whenever the placement moves to another
                // sheet, and the held copies of the finished sheet are painted first. currentSheet
                // starts at −1, so each pass's first card opens a page.
                if (newSheets && place.sheet != currentSheet) {
                    repeatSheet();
                    startPage();
                    currentSheet = place.sheet;
                }
                Painted p{card.row, QRectF(place.rect), std::move(card.image), std::move(card.page)};
                if (side == 1)
                    p.rect = BackRect(p.rect, paper, source.turn);
                paintCard(painter, toDevice, p, source.imageLedger, options);
                ++result.cards;
                if (options.cardPainted)
                    options.cardPainted({card.row, pass, side});
                // Cards are held only when sheets are repeated, so at most one sheet or front-back
                // pair stays in memory.
                if (repeats > 1) {
                    held[side].push_back(std::move(p));
                    heldSide[side] = true;
                }
            };
        };
        if (sides == 1) {
            const std::vector<int> rows = slice(run, span);
            batch.firstCardIndex = span.first;
            const int delivered = RenderCards(*source.card, *source.table, rows, batch, deliverSide(0, span.first, true));
            // Fewer cards delivered than asked counts as cancelled, which ends the passes and
            // skips the repeats.
            result.cancelled = delivered < int(rows.size());
        } else {
            for (std::int64_t s = sheets.first - 1; s < sheets.last && !result.cancelled; ++s) {
                const CardSpan sheetSpan = RunCardsOnSheet(layout, source.startSlot, cardCount, s);
                const std::vector<int> rows = slice(run, sheetSpan);
                for (int side = 0; side < 2 && !result.cancelled; ++side) {
                    if (!sideWanted(s, side))
                        continue;
                    // On a two-sided run each wanted side opens its page here, before its batch,
                    // because a front and its back share card indexes.
                    startPage();
                    const CardTemplate &card = side == 0 ? *source.card : *source.back;
                    batch.firstCardIndex = sheetSpan.first;
                    const int delivered = RenderCards(card, *source.table, rows, batch,
                                                      deliverSide(side, sheetSpan.first, false));
                    result.cancelled = delivered < int(rows.size());
                }
                // Repeating after both sides keeps uncollated copies in front, back order for each
                // sheet.
                if (!result.cancelled)
                    repeatSheet();
            }
        }
        // Paints the repeats of the last sheet on the one-sided path; on the two-sided path the
        // hold is already empty.
        if (!result.cancelled)
            repeatSheet();
    }
    return result;
}

SheetPrintResult PrintSheetsToPdf(const QString &path, const QPageLayout &paper, const QString &title,
                                  SheetSource source, const SheetPrintOptions &options)
{
    PdfFileOutput pdf(path);
    QPdfWriter &writer = pdf.writer();
    // The margins are dropped, because cards are placed from the paper's corner.
    writer.setPageLayout(QPageLayout(paper.pageSize(), paper.orientation(), QMarginsF()));
    writer.setTitle(title);
    pdf.setFixTextMaps(source.vector);
    PdfImageLedger photos;
    // source is a copy, so the ledger set here stays local to this call.
    if (source.vector) {
        source.imageLedger = &photos;
        pdf.setImageLedger(&photos);
    }
    const auto failed = [&] {
        return KartovoError(QCoreApplication::translate("PdfFile", "无法写入 PDF 文件 \"%1\"：%2")
                                .arg(path, QCoreApplication::translate("PdfFile", "打印没有完成")));
    };
    QPainter painter;
    // If painting cannot begin or end, the file is never committed and the error names path.
    if (!painter.begin(&writer))
        throw failed();
    SheetPrintResult result = PrintSheets(painter, writer, source, options);
    if (!painter.end())
        throw failed();
    // Only a finished run is committed. beforeCommit runs first, so an exception from it leaves
    // the file as it was.
    if (!result.cancelled) {
        if (options.beforeCommit)
            options.beforeCommit(result);
        pdf.commit();
    } else {
        result.written.clear();   // the file was left as it was: no card reached it
    }
    return result;
}
