/*
 * Turns a PrintRun into checks and output. Small helpers convert report units and page pixels to
 * millimetres, and the layout functions test a sheet grid against the paper and shrink it to fit.
 * CheckPrintRun gathers the sentences that stop a run. LoadedPrintRun builds the table and the
 * front and back CardTemplate once from the run, and the PDF, device and preview paths all take
 * their SheetSource and SheetPrintOptions from it, so each path places cards from the same values.
 * Counters for continued numbering are read when the run loads and advanced only through
 * recordWritten, after cards were written.
 */
#include "PrintRun.h"

#include "CardBatch.h"
#include "Report.h"

#include "common/Error.h"
#include "document/Editor_U.h"
#include "store/ClientDataSet.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PrintRun", text);
}

double mmOf(std::int64_t units)
{
    return double(units) * kMmPerReportUnit;
}

QString mmText(double mm)
{
    // The value is rounded to one decimal before it is formatted: 85.598 becomes "85.6".
    return QString::number(std::round(mm * 10) / 10, 'f', 1);
}

// The page's size in millimetres (pixels at its resolution).
QSizeF pageMm(const TEditor_F &page)
{
    // Tag is taken as the page's dots per inch, and 72 is used when it is zero or negative. A page
    // 1011 pixels wide with Tag 300 is 1011 × 25.4 / 300 ≈ 85.6 mm.
    const double dpi = page.Tag > 0 ? page.Tag : 72;
    return QSizeF(page.Width * 25.4 / dpi, page.Height * 25.4 / dpi);
}

} // namespace

QPageLayout PrintRun::paperLayout() const
{
    return paper.isValid() ? paper : DefaultReportPageLayout();
}

QSizeF PrintRun::paperUnits() const
{
    // Millimetres times 18/5 gives report units, 3.6 per millimetre, with the orientation already
    // applied by the layout: A4 portrait (210 × 297 mm) is 756 × 1069.2 units.
    return paperLayout().fullRect(QPageLayout::Millimeter).size() * (18.0 / 5.0);
}

QString PrintRun::jobName() const
{
    // Uses the template file's name without its folder and last suffix, or a fixed label when the
    // template was never saved. The table name and the chosen records follow when present.
    QStringList parts;
    const QString templateName = QFileInfo(templatePath).completeBaseName();
    parts << (templateName.isEmpty() ? tr("未保存的模板") : templateName);
    if (!tableName.isEmpty())
        parts << tableName;
    if (!rows.empty())
        parts << tr("记录 %1").arg(RecordNumbersText(rows));
    return parts.join(QStringLiteral(" - "));
}

bool LayoutFitsPaper(const SheetLayout &layout, const QSizeF &paper)
{
    // An empty grid has no slot that could overflow, so it counts as fitting.
    if (layout.rows <= 0 || layout.cols <= 0)
        return true;
    // The last slot of the last row reaches furthest right and down; half a report unit of
    // rounding is allowed.
    const QRect last = layout.slotRect(layout.rows * layout.cols - 1);
    // A negative left or top margin fails the test even when the far corner lies on the paper.
    return layout.left >= 0 && layout.top >= 0 && last.x() + double(last.width()) <= paper.width() + 0.5
        && last.y() + double(last.height()) <= paper.height() + 0.5;
}

SheetLayout FitLayoutToPaper(const SheetLayout &layout, const QSizeF &paper)
{
    if (LayoutFitsPaper(layout, paper))
        return layout;
    SheetLayout fitted = layout;
    // Counts how many cards, with the gaps between them, fit after the start margin. The count
    // never exceeds what the layout had and is never less than one. Example: paper 756 units wide,
    // left 36, card 308, gap 18: two cards end at 36 + 616 + 18 = 670, a third would end at 996,
    // so the layout gets 2 columns.
    const auto fitting = [](double room, std::int64_t start, std::int64_t size, std::int64_t gap, int most) {
        int n = 0;
        while (n < most && start + (n + 1) * size + n * gap <= room + 0.5)
            ++n;
        return std::max(1, n);
    };
    fitted.cols = fitting(paper.width(), layout.left, layout.cardWidth, layout.gapX, layout.cols);
    fitted.rows = fitting(paper.height(), layout.top, layout.cardHeight, layout.gapY, layout.rows);
    return fitted;
}

QString LayoutGridText(const SheetLayout &layout)
{
    return QStringLiteral("%1 × %2").arg(layout.cols).arg(layout.rows);
}

PrintRunProblems CheckPrintRun(const PrintRun &run, int recordCount)
{
    PrintRunProblems problems;
    const QSizeF paper = run.paperUnits();
    // The message gives the paper size, the grid and where the bottom-right slot ends in
    // millimetres. It goes to both errors and sheetErrors, so the check before a run lists it
    // beside the records' problems.
    if (!LayoutFitsPaper(run.layout, paper)) {
        const SheetLayout fitted = FitLayoutToPaper(run.layout, paper);
        const QSizeF mm = run.paperLayout().fullRect(QPageLayout::Millimeter).size();
        const QRect last = run.layout.slotRect(run.layout.rows * run.layout.cols - 1);
        QString text = tr("纸张（%1 × %2 毫米）放不下页面“%3”的证件样式（%4 张，右下角到 %5 × %6 毫米）：会有证件被裁切或不打印。")
                           .arg(mmText(mm.width()), mmText(mm.height()), run.frontPage, LayoutGridText(run.layout),
                                mmText(mmOf(last.x() + last.width())), mmText(mmOf(last.y() + last.height())));
        // The shrunk grid can still fail when a single card is larger than the paper, since
        // FitLayoutToPaper keeps at least one row and one column. fittingLayout is offered only
        // when the fitted layout passes the test.
        if (LayoutFitsPaper(fitted, paper)) {
            text += tr("这张纸放得下 %1 张（%2 列 × %3 行）。").arg(fitted.cardsPerSheet()).arg(fitted.cols).arg(fitted.rows);
            problems.fittingLayout = fitted;
        } else {
            text += tr("一张证件也放不下，请换用更大的纸张或改变纸张方向。");
        }
        problems.errors << text;
        problems.sheetErrors << text;
    }
    if (recordCount <= 0)
        problems.errors << tr("数据表“%1”没有记录。").arg(run.tableName);
    // Only the first row outside the table is reported; the loop stops there, so many bad numbers
    // give one sentence.
    for (int r : run.rows)
        if (r < 0 || r >= recordCount) {
            problems.errors << tr("记录 %1 不在数据表“%2”中（共 %3 条记录）。").arg(r + 1).arg(run.tableName).arg(recordCount);
            break;
        }
    const std::int64_t perSheet = run.layout.cardsPerSheet();
    // When the layout has no slot, perSheet is 0 and only a negative start is refused.
    if (run.startSlot < 0 || (perSheet > 0 && run.startSlot >= perSheet))
        problems.errors << tr("起始位置 %1 超出一页的证件数（%2）。").arg(run.startSlot + 1).arg(perSheet);
    if (run.copies < 1)
        problems.errors << tr("份数必须至少为 1。");
    if (run.continueCount && run.templatePath.isEmpty())
        problems.errors << tr("“接续上次编号”要把编号记在模板旁边：请先保存模板。");
    // Building the CardTemplates parses the page contents. A KartovoError from a damaged page
    // becomes one error here instead of leaving the check.
    try {
        const CardTemplate front(run.frontContent);
        if (!run.backContent.isEmpty()) {
            const CardTemplate back(run.backContent);
            const QSizeF f = pageMm(front.page());
            const QSizeF b = pageMm(back.page());
            // Differences of up to 0.5 mm in either direction are ignored.
            if (std::abs(f.width() - b.width()) > 0.5 || std::abs(f.height() - b.height()) > 0.5)
            {
                const QString text = tr("反面“%1”的大小（%2 × %3 毫米）与正面“%4”（%5 × %6 毫米）不同，反面证件不会正好落在正面证件的背后。")
                                         .arg(run.backPage, mmText(b.width()), mmText(b.height()), run.frontPage,
                                              mmText(f.width()), mmText(f.height()));
                problems.errors << text;
                problems.sheetErrors << text;
            }
        }
    } catch (const KartovoError &e) {
        problems.errors << e.message();
    }
    return problems;
}

LoadedPrintRun::LoadedPrintRun(const PrintRun &run)
    : m_run(run)
    , m_table(std::make_unique<ClientDataSet>())
{
    // The copies field is looked up in the opened table. A name the table lacks throws before any
    // page is built.
    m_table->loadFromFile(run.tableFile);
    m_table->open();
    if (!run.copiesField.isEmpty() && m_table->fieldIndex(run.copiesField) < 0)
        throw KartovoError(tr("数据表“%1”没有份数字段“%2”。").arg(run.tableName, run.copiesField));
    m_front = std::make_unique<CardTemplate>(run.frontContent);
    if (!run.programFolder.isEmpty())
        m_front->setPictureFolder(run.programFolder);
    if (!run.backContent.isEmpty()) {
        m_back = std::make_unique<CardTemplate>(run.backContent);
        if (!run.programFolder.isEmpty())
            m_back->setPictureFolder(run.programFolder);
    }
    // Both sides carry the run's date of one moment, and the numbers of earlier runs.
    if (m_back)
        m_back->setRunDate(m_front->runDate());
    // Continued numbering is read only for a saved template, because the counters are kept by
    // templatePath. Each side reads the values kept under its own page name.
    if (run.continueCount && !run.templatePath.isEmpty()) {
        m_front->setContinuedCounters(ReadRunCounters(run.templatePath, run.frontPage));
        if (m_back)
            m_back->setContinuedCounters(ReadRunCounters(run.templatePath, run.backPage));
    }
}

void LoadedPrintRun::recordWritten(const SheetPrintResult &result) const
{
    // Nothing is kept without continued numbering or a saved template. A result that wrote no card
    // (no last index) leaves the kept counters unchanged.
    if (!m_run.continueCount || m_run.templatePath.isEmpty())
        return;
    const std::optional<std::int64_t> last = LastCardIndex(result.written);
    if (!last)
        return;
    // Both sides advance to the same last card index, each from its own counters and the values it
    // started from.
    AdvanceRunCounters(m_run.templatePath, m_run.frontPage, m_front->counters(), *last, m_front->continuedCounters());
    if (m_back)
        AdvanceRunCounters(m_run.templatePath, m_run.backPage, m_back->counters(), *last, m_back->continuedCounters());
}

LoadedPrintRun::~LoadedPrintRun() = default;

std::vector<const CardTemplate *> LoadedPrintRun::pages() const
{
    std::vector<const CardTemplate *> pages{m_front.get()};
    if (m_back)
        pages.push_back(m_back.get());
    return pages;
}

PrintCheckRequest LoadedPrintRun::checkRequest(double outputDpi)
{
    PrintCheckRequest request;
    // fileNameField stays empty because this request is for printing, where no record names a
    // file.
    request.pages = pages();
    request.table = m_table.get();
    request.rows = m_run.rows;
    request.copiesField = m_run.copiesField;
    // An outputDpi of 0 or less falls back to kCheckDpi. The card size is converted from the
    // layout's report units.
    request.outputDpi = outputDpi > 0 ? outputDpi : kCheckDpi;
    request.cardWidthMm = double(m_run.layout.cardWidth) * kMmPerReportUnit;
    request.cardHeightMm = double(m_run.layout.cardHeight) * kMmPerReportUnit;
    return request;
}

SheetSource LoadedPrintRun::source(bool forPrinting) const
{
    SheetSource s;
    s.card = m_front.get();
    s.table = m_table.get();
    s.layout = m_run.layout;
    s.threads = m_run.threads;
    s.rows = m_run.rows;
    s.startSlot = m_run.startSlot;
    s.back = m_back.get();
    s.turn = m_run.turn;
    s.paper = m_run.paperUnits();
    s.copiesField = m_run.copiesField;
    // Calibration and vector are set only for printing; preview and counting get the source
    // without them.
    if (forPrinting) {
        s.calibration = m_run.calibration;
        s.vector = m_run.vector;
    }
    return s;
}

std::int64_t LoadedPrintRun::sheetCount() const
{
    return source(false).sheetCount();
}

SheetPrintOptions LoadedPrintRun::printOptions() const
{
    SheetPrintOptions o;
    o.first = 1;
    o.last = sheetCount();
    if (!m_run.sides.isEmpty()) {
        o.firstSide = m_run.sides.first;
        o.lastSide = m_run.sides.last;
    }
    // A copy count below 1 is printed as one copy, although CheckPrintRun reports it as an error.
    o.copies = std::max(1, m_run.copies);
    o.collate = m_run.collate;
    return o;
}

std::int64_t LoadedPrintRun::cardsToPaint() const
{
    const SheetSource s = source(false);
    const std::int64_t cards = std::int64_t(s.runRows().size());
    const SheetPrintOptions o = printOptions();
    const int sides = m_run.sidesPerSheet();
    std::int64_t total = 0;
    for (std::int64_t sheet = 0; sheet < sheetCount(); ++sheet)
        for (int side = 0; side < sides; ++side) {
            // n numbers device pages from 1 across the run: on a two-sided run sheet 0 gives pages
            // 1 and 2, and sheet 1 gives pages 3 and 4. A bound of 0 or less leaves that end open,
            // so the side range 3..4 counts only the second sheet's front and back.
            const std::int64_t n = sheet * sides + side + 1;
            if ((o.firstSide <= 0 || n >= o.firstSide) && (o.lastSide <= 0 || n <= o.lastSide))
                total += RunCardsOnSheet(m_run.layout, m_run.startSlot, cards, sheet).count();
        }
    // Copies repeat whole sheets, so the total is multiplied by the copy count.
    return total * o.copies;
}

namespace {

// Overwrites only the fields the run decides. The fields the caller set for progress, cancel and
// merge problems are kept.
void takeRunOptions(const LoadedPrintRun &loaded, SheetPrintOptions &options)
{
    const SheetPrintOptions run = loaded.printOptions();
    options.first = run.first;
    options.last = run.last;
    options.firstSide = run.firstSide;
    options.lastSide = run.lastSide;
    options.copies = run.copies;
    options.collate = run.collate;
}

} // namespace

SheetPrintResult PrintRunToPdf(LoadedPrintRun &loaded, SheetPrintOptions options)
{
    takeRunOptions(loaded, options);
    const PrintRun &run = loaded.run();
    const SheetPrintResult result =
        PrintSheetsToPdf(run.pdfFile, run.paperLayout(), run.jobName(), loaded.source(true), options);
    // recordWritten runs after PrintSheetsToPdf returns, so the counters advance only for the
    // cards in the result's written list.
    loaded.recordWritten(result);
    return result;
}

SheetPrintResult PrintRunOnDevice(LoadedPrintRun &loaded, QPainter &painter, QPagedPaintDevice &device,
                                  SheetPrintOptions options, bool copiesByDevice)
{
    takeRunOptions(loaded, options);
    if (copiesByDevice)
        options.copies = 1;
    // Unlike PrintRunToPdf, this function does not call recordWritten, so the kept counters are
    // unchanged here.
    return PrintSheets(painter, device, loaded.source(true), options);
}

int BuildRunPreview(LoadedPrintRun &loaded, Report &report, std::int64_t first, std::int64_t last)
{
    // Uses the source without calibration and returns what BuildPreviewSheets returns.
    return BuildPreviewSheets(report, loaded.source(false), first, last);
}
