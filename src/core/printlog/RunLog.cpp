/*
 * Connects print runs and picture exports to the print log. PlannedRows and PlanCards work out,
 * before anything is painted, which records go out and what their keys are. PrintRunLog opens the
 * log for writing and begins the run with those cards. It collects painted cards through the
 * callbacks that attach installs, stages them just before the output is committed, and finishes
 * the run once. PrintRunToPdfLogged and ExportPicturesLogged wrap the output calls so that a
 * normal return, a cancellation or an exception each close the run with an outcome and a note.
 */
#include "RunLog.h"

#include "RecordKeys.h"

#include "common/Error.h"
#include "common/Paths.h"
#include "common/ProgramFolder.h"
#include "document/Editor_U.h"
#include "output/CardBatch.h"
#include "output/SheetPlacement.h"
#include "store/ClientDataSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PrintLog", text);
}

QString storedPath(const QString &path, const QString &programFolder)
{
    if (path.isEmpty())
        return QString();
    // Relative paths are made absolute against the current directory before toStoredPath rewrites
    // them for the program folder.
    return paths::toStoredPath(QFileInfo(path).absoluteFilePath(), programFolder);
}

} // namespace

std::vector<int> PlannedRows(const LoadedPrintRun &loaded)
{
    const SheetSource source = loaded.source(false);
    const std::vector<int> rows = source.runRows();
    const SheetPrintOptions options = loaded.printOptions();
    const int sides = loaded.run().sidesPerSheet();
    std::vector<int> planned;
    const std::int64_t sheets = loaded.sheetCount();
    // A sheet is kept if any of its 1-based side numbers falls within firstSide..lastSide, where 0
    // or less means no bound. Example: with 2 sides, firstSide 3 and lastSide 4, sheet 0 (sides 1
    // and 2) is skipped and sheet 1 is kept.
    for (std::int64_t sheet = 0; sheet < sheets; ++sheet) {
        bool wanted = false;
        for (int side = 0; side < sides; ++side) {
            const std::int64_t n = sheet * sides + side + 1;
            wanted = wanted
                || ((options.firstSide <= 0 || n >= options.firstSide) && (options.lastSide <= 0 || n <= options.lastSide));
        }
        if (!wanted)
            continue;
        const CardSpan span = RunCardsOnSheet(source.layout, source.startSlot, std::int64_t(rows.size()), sheet);
        // span holds positions in the run, and rows maps each position to its record.
        for (std::int64_t k = span.first; k < span.end; ++k)
            planned.push_back(rows[size_t(k)]);
    }
    return planned;
}

RunCards PlanCards(PrintLog &log, const ClientDataSet &table, const QString &tableFile, const QStringList &shownFields,
                   const std::vector<int> &rows, const QString &page, int copies)
{
    RunCards plan;
    plan.tablePath = storedPath(tableFile, log.programFolder());
    // chosen is read before KeyFieldFor to tell whether the log had a usable choice. When nothing
    // is stored, or the stored field is gone from the table, the key field now in use is stored.
    // An empty stored choice is kept.
    const std::optional<QString> chosen = log.keyFieldOf(plan.tablePath);
    plan.keyField = KeyFieldFor(&log, plan.tablePath, table);
    // The first logged run fixes the table's key, so that a record printed today is found
    // again after the table grows (a later record could repeat a value of the default).
    if (!chosen || (!chosen->isEmpty() && table.fieldIndex(*chosen) < 0))
        log.setKeyField(plan.tablePath, plan.keyField);
    const RecordIdentity identity(table, plan.keyField, shownFields);
    plan.cards.reserve(rows.size());
    for (int row : rows) {
        LogCard card;
        card.row = row;
        card.key = identity.key(row);
        card.identity = identity.identity(row);
        card.page = page;
        card.copies = copies;
        plan.cards.push_back(std::move(card));
    }
    return plan;
}

PrintRunLog::PrintRunLog(LoadedPrintRun &loaded, LogOutput output, const QString &destination)
{
    const PrintRun &run = loaded.run();
    // The log is opened and the run begun in the constructor, so a log that cannot be written
    // throws before the run starts.
    m_log = std::make_unique<PrintLog>(run.programFolder.isEmpty() ? paths::programFolder() : run.programFolder,
                                       PrintLog::Access::Write);
    // Copies are clamped to at least 1, both for the cards and for the run.
    const RunCards plan = PlanCards(*m_log, loaded.table(), run.tableFile, ShownFieldsOf(loaded.front().page()),
                                    PlannedRows(loaded), run.frontPage, std::max(1, run.copies));
    LogRunStart start;
    start.output = output;
    start.templatePath = storedPath(run.templatePath, m_log->programFolder());
    start.frontPage = run.frontPage;
    start.backPage = run.backPage;
    start.tablePath = plan.tablePath;
    start.tableName = run.tableName;
    start.keyField = plan.keyField;
    if (output == LogOutput::Pdf) {
        start.destination = QFileInfo(run.pdfFile).absoluteFilePath();
        // The PDF file's identity before the run is recorded so that the file on disk can later be
        // compared with it.
        start.destinationBefore = FileIdentity(start.destination);
    } else {
        // For a printer, an explicit destination wins over run.printerName.
        start.destination = destination.isEmpty() ? run.printerName : destination;
    }
    start.copies = std::max(1, run.copies);
    start.reason = run.reason;
    start.resumes = run.resumes;
    m_run = m_log->beginRun(start, plan.cards);
}

PrintRunLog::~PrintRunLog()
{
    // A PrintRunLog destroyed without finish having been called, for example while an exception
    // unwinds, closes its run as not out.
    if (!m_finished)
        finish(RunOutcome::NotOut, tr("打印没有完成"));
}

void PrintRunLog::attach(SheetPrintOptions &options)
{
    // The callbacks capture this, so the PrintRunLog must outlive every use of options.
    options.cardPainted = [this](const PaintedCard &card) { m_painted.push_back(card); };
    options.beforeCommit = [this](const SheetPrintResult &) { stage(); };
}

void PrintRunLog::stage()
{
    // One entry per record: the copies of it that were painted (a back is the same card).
    std::vector<std::pair<int, int>> rows;
    // at keeps rows in the order they were first painted, and copiesOf collects distinct copy
    // numbers. Example: row 4 painted as copy 1 front, copy 1 back and copy 2 front gives the
    // single entry (4, 2).
    QHash<int, size_t> at;
    QHash<int, QList<int>> copiesOf;
    for (const PaintedCard &card : m_painted) {
        QList<int> &copies = copiesOf[card.row];
        if (!copies.contains(card.copy))
            copies << card.copy;
        if (!at.contains(card.row)) {
            at.insert(card.row, rows.size());
            rows.emplace_back(card.row, 0);
        }
    }
    for (auto &[row, copies] : rows)
        copies = int(copiesOf.value(row).size());
    // m_painted is never cleared, so each call reports every card painted so far.
    m_log->stageRows(m_run, rows);
}

void PrintRunLog::finish(RunOutcome outcome, const QString &note) noexcept
{
    if (m_finished)
        return;
    // The flag is set before the call, so a failing finishRun is not tried again, not even by the
    // destructor.
    m_finished = true;
    try {
        m_log->finishRun(m_run, outcome, note);
    } catch (...) {
        // The cards are out (or not) whatever the log says now; the run stays open in the log
        // and is settled by the disk when this program has ended.
    }
}

SheetPrintResult PrintRunToPdfLogged(LoadedPrintRun &loaded, SheetPrintOptions options)
{
    // With no program folder, no log is opened and the PDF is made unlogged.
    if (loaded.run().programFolder.isEmpty())
        return PrintRunToPdf(loaded, options);
    // Constructing the log throws before PrintRunToPdf is called when the log cannot be written.
    PrintRunLog log(loaded, LogOutput::Pdf);
    log.attach(options);
    SheetPrintResult result;
    try {
        result = PrintRunToPdf(loaded, options);
    } catch (const KartovoError &e) {
        // The error's message becomes the run's note, and the same exception then goes on to the
        // caller.
        log.finish(RunOutcome::NotOut, e.message());
        throw;
    } catch (...) {
        log.finish(RunOutcome::NotOut, tr("打印没有完成"));
        throw;
    }
    // A cancelled run is noted as not out with 已取消; otherwise it is noted as out.
    if (result.cancelled)
        log.finish(RunOutcome::NotOut, tr("已取消"));
    else
        log.finish(RunOutcome::Out);
    return result;
}

namespace {

// A program folder marked read-only (no write permission for anyone), as an installed sample
// library is: even a user the file system would let write there should leave it as it is.
bool markedReadOnly(const QString &folder)
{
    // The mode bits only: WriteUser says what the running user may do, and root may do anything.
    const QFile::Permissions write = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    // The folder and its cfg subfolder are checked. Either one existing with no write bit for
    // owner, group or others is enough.
    for (const QString &f : {folder, QDir(folder).filePath(QStringLiteral("cfg"))}) {
        const QFileInfo info(f);
        if (info.exists() && !(info.permissions() & write))
            return true;
    }
    return false;
}

} // namespace

PictureExportResult ExportPicturesLogged(PictureExportRequest request, const QString &templatePath)
{
    const QString programFolder = request.programFolder.isEmpty() ? paths::programFolder() : request.programFolder;
    // Pictures are not printed cards: an export from a read-only library goes on unlogged.
    if (markedReadOnly(programFolder))
        return ExportPictures(request);
    PrintLog log(programFolder, PrintLog::Access::Write);
    qint64 run = 0;
    QElapsedTimer sinceMarked;
    int written = 0;
    int marked = 0;
    // The run begins only when ExportPictures hands over the cards it is about to write. An empty
    // batch notes nothing, and run stays 0, so finish does nothing.
    request.beforeWriting = [&](const std::vector<ExportedCard> &cards) {
        if (cards.empty())
            return;
        // The table is loaded again from its DBF file to compute keys. Shown fields are gathered
        // from every checked page that has content.
        const QString tableFile = paths::lookup(request.tableFolder, request.tableName + QStringLiteral(".DBF"));
        ClientDataSet table;
        table.loadFromFile(tableFile);
        QStringList shown;
        for (const PageRecord &p : request.pages)
            if (request.checkedPages.contains(p.sName) && !p.bContext.isEmpty())
                shown << ShownFieldsOf(CardTemplate(p.bContext).page());
        std::vector<int> rows;
        for (const ExportedCard &c : cards)
            rows.push_back(c.row);
        // Each card's page is filled in below, since every exported card names its own page.
        // Copies is always 1.
        RunCards plan = PlanCards(log, table, tableFile, shown, rows, QString(), 1);
        // plan.cards lines up with cards because PlanCards makes one card per row, in order.
        for (size_t i = 0; i < cards.size(); ++i) {
            plan.cards[i].page = cards[i].page;
            plan.cards[i].file = QFileInfo(cards[i].path).absoluteFilePath();
            plan.cards[i].fileBefore = FileIdentity(plan.cards[i].file);
        }
        LogRunStart start;
        start.output = LogOutput::Pictures;
        start.templatePath = storedPath(templatePath, programFolder);
        start.tablePath = plan.tablePath;
        start.tableName = request.tableName;
        start.keyField = plan.keyField;
        start.destination = QFileInfo(request.exportFolder).absoluteFilePath();
        run = log.beginRun(start, plan.cards);
        // Every card is staged before any file is written.
        log.stageAll(run);
        sinceMarked.start();
    };
    // Written cards are confirmed now and then; the rest is settled by the disk at the end.
    request.cardsWritten = [&](int count) {
        written = count;
        // The log is written at most about once a second. The latest count stays in written, so
        // finish can catch up.
        if (sinceMarked.elapsed() < 1000)
            return;
        try {
            log.markWrittenUpTo(run, written);
            marked = written;
        } catch (const KartovoError &) {
        }
        sinceMarked.restart();
    };
    const auto finish = [&](const QString &note) {
        if (!run)
            return;
        try {
            // A final mark is written only when progress has passed the last successful mark.
            if (written > marked)
                log.markWrittenUpTo(run, written);
            // The run is always closed as ByDisk. Log errors here are swallowed, so the export's
            // own result or exception stands.
            log.finishRun(run, RunOutcome::ByDisk, note);
        } catch (const KartovoError &) {
        }
    };
    PictureExportResult result;
    try {
        result = ExportPictures(request);
    } catch (const KartovoError &e) {
        finish(e.message());
        throw;
    } catch (...) {
        finish(tr("输出没有完成"));
        throw;
    }
    // A successful export gets an empty note.
    finish(result.cancelled ? tr("已取消") : QString());
    return result;
}
