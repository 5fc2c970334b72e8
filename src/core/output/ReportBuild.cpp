#include "ReportBuild.h"

#include "CardBatch.h"
#include "CardImaging.h"

#include "common/Error.h"
#include "document/Editor_U.h"
#include "store/ClientDataSet.h"

#include <QCoreApplication>
#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

// Card pictures of a preview are scratch files deleted with their folder, so a plain write
// is enough: no temporary file, no sync.
void writeScratchFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw KartovoError(QCoreApplication::translate("files", "无法写入文件 \"%1\"：%2").arg(path, f.errorString()));
}

struct RecordSpan
{
    int first = 0;
    int count = 0;
};

RecordSpan recordsOf(const SheetSource &source, const SheetRange &sheets)
{
    const std::int64_t per = source.layout.cardsPerSheet();
    const std::int64_t n = source.table->recordCount();
    const std::int64_t first = (sheets.first - 1) * per;
    const std::int64_t end = std::min(n, sheets.last * per);
    return {int(first), int(std::max<std::int64_t>(0, end - first))};
}

} // namespace

SheetRange ClampSheets(const SheetSource &source, std::int64_t first, std::int64_t last)
{
    const std::int64_t sheets = source.table ? source.layout.sheetCount(source.table->recordCount()) : 0;
    SheetRange r{std::max<std::int64_t>(first, 1), std::min(last, sheets)};
    return r.isEmpty() ? SheetRange{} : r;
}

int BuildPreviewSheets(Report &report, const SheetSource &source, std::int64_t first, std::int64_t last,
                       const QString &tmpFolder)
{
    const SheetRange sheets = ClampSheets(source, first, last);
    if (sheets.isEmpty())
        return 0;
    const RecordSpan span = recordsOf(source, sheets);
    const SheetLayout &layout = source.layout;

    CardBatchOptions options;
    options.output = CardBatchOptions::Output::ImageAndJpeg;
    options.fitTo = QSize(int(std::clamp<std::int64_t>(layout.cardWidth, 1, 1 << 20)),
                          int(std::clamp<std::int64_t>(layout.cardHeight, 1, 1 << 20)));
    options.threads = source.threads;

    int added = 0;
    std::int64_t currentSheet = -1;
    ReportSheet *sheet = nullptr;
    RenderCards(*source.card, *source.table, span.first, span.count, options, [&](RenderedCard &card) {
        const CardPlacement place = PlaceCard(layout, card.row);
        if (place.sheet != currentSheet) {
            sheet = &report.addPage();
            currentSheet = place.sheet;
            ++added;
        }
        writeScratchFile(NewCardTempPath(tmpFolder), card.jpeg);
        sheet->pictures.push_back({place.rect, std::move(card.image)});
    });
    return added;
}

SheetPrintResult PrintSheets(QPainter &painter, QPagedPaintDevice &device, const SheetSource &source,
                             const SheetPrintOptions &options)
{
    SheetPrintResult result;
    const SheetRange sheets = ClampSheets(source, options.first, options.last);
    if (sheets.isEmpty())
        return result;
    const RecordSpan span = recordsOf(source, sheets);
    const int copies = std::max(1, options.copies);
    const int runs = options.collate ? copies : 1;
    const int repeats = options.collate ? 1 : copies;
    const int total = span.count * copies;

    auto startPage = [&] {
        if (result.sheets > 0)
            device.newPage();
        ++result.sheets;
    };

    for (int run = 0; run < runs && !result.cancelled; ++run) {
        // Only the sheet being painted is held, and only when it is to be painted again.
        std::vector<ReportPicture> held;
        std::int64_t currentSheet = -1;
        auto repeatSheet = [&] {
            for (int r = 1; r < repeats && currentSheet >= 0; ++r) {
                startPage();
                PaintReportPictures(painter, held);
                result.cards += int(held.size());
                if (options.progress)
                    options.progress(result.cards, total);
            }
            held.clear();
        };

        CardBatchOptions batch;
        batch.output = CardBatchOptions::Output::Image;
        batch.threads = source.threads;
        batch.cancel = options.cancel;
        if (options.progress)
            batch.progress = [&](int, int) { options.progress(result.cards, total); };
        const int delivered = RenderCards(*source.card, *source.table, span.first, span.count, batch,
                                          [&](RenderedCard &card) {
            if (options.mergeProblem && run == 0)
                for (const QString &m : std::as_const(card.problems))
                    options.mergeProblem(card.row, m);
            const CardPlacement place = PlaceCard(source.layout, card.row);
            if (place.sheet != currentSheet) {
                repeatSheet();
                startPage();
                currentSheet = place.sheet;
            }
            ReportPicture picture{place.rect, std::move(card.image)};
            PaintReportPicture(painter, picture);
            ++result.cards;
            if (repeats > 1)
                held.push_back(std::move(picture));
        });
        result.cancelled = delivered < span.count;
        if (!result.cancelled)
            repeatSheet();
    }
    return result;
}
