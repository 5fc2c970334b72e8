/*
 * Turns each selected table record into one picture file per chosen page. ExportPictures loads the
 * table, builds and validates a CardTemplate for each checked page, expands the records into run
 * cards (one per copy), and plans one ExportJob per card and page with its folder and path; when
 * paths collide, only the last job writes. RunOrdered then renders and writes the jobs on worker
 * threads, while the take callback on the calling thread reports progress, merge problems and
 * written counts in job order. After the run, and also when it throws, the written jobs are
 * collected into the result and, with continueCount, each page's counters are advanced past its
 * last written card.
 */
#include "PictureExport.h"

#include "SheetPlacement.h"

#include "BatchRunner.h"
#include "CardBatch.h"
#include "CardImaging.h"

#include "common/Error.h"
#include "common/OutputTemp.h"
#include "common/Paths.h"
#include "common/ProgramFolder.h"
#include "data/ImportSettings.h"
#include "document/Editor_U.h"
#include "store/ClientDataSet.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <QHash>
#include <QSet>

namespace {

// Messages of this file are looked up under their own "PictureExport" translation context.
QString tr(const char *text)
{
    return QCoreApplication::translate("PictureExport", text);
}

// Stored paths may use either separator, so both count.
bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// name + extension, name cut (never inside a character) so that the whole still fits the
// 255 bytes a file name may take; a long record value otherwise fails the whole export.
QString withExtension(QString name, const QString &extension)
{
    // Room is counted in UTF-8 bytes. With ".jpg" (4 bytes) it is 251, so a name of 100 three-byte
    // characters (300 bytes) loses one character per pass until 83 characters (249 bytes) remain.
    const qsizetype room = 255 - extension.toUtf8().size();
    while (!name.isEmpty() && name.toUtf8().size() > room)
        name.chop(name.size() > 1 && name.back().isLowSurrogate() && name.at(name.size() - 2).isHighSurrogate() ? 2 : 1);
    return name + extension;
}

// One planned picture: which record, run card and page it comes from, and the folder and file it
// goes to.
struct ExportJob
{
    // Table record, 0-based. It is used to read the texts and is the row reported to mergeProblem
    // and beforeWriting.
    int row = 0;
    int card = 0;          // index into the run's cards
    int page = 0;          // index into the chosen pages
    QString folder;
    QString path;
    bool write = true;     // false when a later card takes the same path
};

} // namespace

// The root must be a case-sensitive character prefix of fullPath. Example: root "/imp" and
// "/imp/a/b/x.jpg" give rest "/a/b/x.jpg", cut 4, components "a" and "b", result "a/b".
QString ExportSubFolder(const QString &fullPath, const QString &root)
{
    if (root.isEmpty() || !fullPath.startsWith(root))
        return QString();
    QString rest = fullPath.mid(root.size());
    // "/photos2/a.jpg" is not below "/photos".
    if (!isSeparator(root.back()) && !rest.isEmpty() && !isSeparator(rest.front()))
        return QString();
    // Backslashes are turned into slashes first, so that lastIndexOf finds the folder end
    // whichever separator the path uses.
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype cut = rest.lastIndexOf(QLatin1Char('/'));
    // -1 means rest has no separator at all. 0 means the picture lies directly in root, as in
    // "/x.jpg". Both keep the card in the export folder.
    if (cut <= 0)
        return QString();
    QStringList parts;
    // SkipEmptyParts drops doubled separators. "." components are dropped, and every other
    // component is cleaned on its own.
    const QStringList components = rest.left(cut).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : components) {
        if (part != QLatin1String("."))
            parts << paths::cleanName(part);
    }
    return parts.join(QLatin1Char('/'));
}

QString ExportFileName(const QString &value, const QString &pageName, bool withPageName)
{
    const QString name = withPageName ? value + QLatin1Char('_') + pageName : value;
    // Only an empty name skips cleaning. With the page name appended the name always holds at
    // least "_", so it is never empty.
    return name.isEmpty() ? name : paths::cleanName(name);
}

PictureExportResult ExportPictures(const PictureExportRequest &request)
{
    // A folder of blanks only is refused before the table is touched.
    if (request.exportFolder.trimmed().isEmpty())
        throw KartovoError(tr("存放路径不能为空！"));

    ClientDataSet table;
    table.loadFromFile(paths::lookup(request.tableFolder, request.tableName + QStringLiteral(".DBF")));
    if (!table.active())
        table.open();
    PictureExportResult result;
    result.records = table.recordCount();
    // An empty table returns before any page is read, so records == 0 tells the caller that
    // nothing was done.
    if (result.records == 0)
        return result;

    // chosen follows the template's stored page order, not the order of checkedPages. cards[p]
    // always belongs to chosen[p].
    std::vector<const PageRecord *> chosen;
    for (const PageRecord &p : request.pages)
        if (request.checkedPages.contains(p.sName))
            chosen.push_back(&p);
    // Paths of an import below the program folder are stored relative to it.
    const QString programFolder = request.programFolder.isEmpty() ? paths::programFolder() : request.programFolder;
    std::vector<CardTemplate> cards;
    // The reserve keeps cards.back() and the later card references stable while pages are added.
    cards.reserve(chosen.size());
    for (const PageRecord *p : chosen) {
        try {
            cards.emplace_back(p->bContext);
            cards.back().setPictureFolder(programFolder);
        } catch (const KartovoError &e) {
            // A page whose stored context cannot be loaded is reported with its name.
            throw KartovoError(tr("页面“%1”无法读取：%2").arg(p->sName, e.message()));
        }
        // Refused before the first file: a run never stops half-way on a page no card fits.
        const QString problem = CardImageProblem(cards.back().page());
        if (!problem.isEmpty())
            throw KartovoError(problem);
    }

    const ImportSettings settings = ReadImportSettings(request.tableFolder, request.tableName + QStringLiteral(".DBF"));
    // The file-name field is only required when at least one page will be written.
    if (!chosen.empty() && table.fieldIndex(request.fileNameField) < 0)
        throw KartovoError(tr("未找到字段 '%1'").arg(request.fileNameField));

    if (!request.copiesField.isEmpty() && table.fieldIndex(request.copiesField) < 0)
        throw KartovoError(tr("数据表“%1”没有份数字段“%2”。").arg(request.tableName, request.copiesField));
    if (request.continueCount) {
        // Continued counters are stored next to the template file, so an unsaved template cannot
        // continue numbering.
        if (request.templatePath.isEmpty())
            throw KartovoError(tr("“接续上次编号”要把编号记在模板旁边：请先保存模板。"));
        for (size_t p = 0; p < chosen.size(); ++p)
            cards[p].setContinuedCounters(ReadRunCounters(request.templatePath, chosen[p]->sName));
    }
    // Every page carries the date of one moment.
    for (CardTemplate &card : cards)
        card.setRunDate(cards.front().runDate());

    // The file-name field, the import's full-path field and every bound field are all read in one
    // pass by RecordTexts.
    QStringList fields{request.fileNameField, settings.fullFileField};
    for (const CardTemplate &card : cards)
        fields << card.boundFields();
    const std::vector<RunCard> runCards =
        RunCardsOf(table, request.rows.empty() ? AllRecords(result.records) : request.rows, request.copiesField);
    std::vector<int> rows;
    // Only consecutive repeats are dropped, so the copies of one record that follow each other
    // share a single row entry.
    for (const RunCard &c : runCards)
        if (rows.empty() || rows.back() != c.row)
            rows.push_back(c.row);
    const RecordTexts texts(table, rows, fields);
    // Subfolders are rebuilt only for an import from a picture folder (iType 0) that has a root
    // and a full-path field the table really contains.
    const bool rebuildFolders = settings.iType == 0 && !settings.sPath.isEmpty()
        && !settings.fullFileField.isEmpty() && texts.hasField(settings.fullFileField);

    const bool withPageName = chosen.size() > 1;
    const QString extension = request.asBitmap ? QStringLiteral(".bmp") : QStringLiteral(".jpg");
    std::vector<ExportJob> jobs;
    jobs.reserve(runCards.size() * chosen.size());
    QHash<QString, int> lastJobOfPath;
    for (const RunCard &runCard : runCards) {
        const int row = runCard.row;
        QString folder = request.exportFolder;
        if (rebuildFolders) {
            // The record's stored path and the import root are both resolved against the program
            // folder before they are compared.
            const QString sub = ExportSubFolder(paths::fromStoredPath(texts.text(row, settings.fullFileField), programFolder),
                                                paths::fromStoredPath(settings.sPath, programFolder));
            if (!sub.isEmpty())
                folder = paths::join(folder, sub);
        }
        const QString value = texts.text(row, request.fileNameField);
        for (size_t p = 0; p < chosen.size(); ++p) {
            ExportJob job;
            job.row = row;
            job.card = int(runCard.index);
            job.page = int(p);
            job.folder = folder;
            QString name = ExportFileName(value, chosen[p]->sName, withPageName);
            // copy is 0-based, so the second copy gets "_2". Example: value "Li", pages "A" and
            // "B", copy 2 gives "Li_A_3.jpg" and "Li_B_3.jpg".
            if (runCard.copy > 0)
                name += QStringLiteral("_%1").arg(runCard.copy + 1);
            job.path = paths::join(folder, withExtension(name, extension));
            // insert overwrites an earlier entry, so each path ends up mapped to the index of its
            // last job.
            lastJobOfPath.insert(job.path, int(jobs.size()));
            jobs.push_back(std::move(job));
        }
    }
    for (size_t i = 0; i < jobs.size(); ++i)
        jobs[i].write = lastJobOfPath.value(jobs[i].path) == int(i);
    if (request.beforeWriting) {
        std::vector<ExportedCard> planned;
        for (const ExportJob &job : jobs)
            if (job.write)
                planned.push_back({job.row, chosen[size_t(job.page)]->sName, job.path});
        request.beforeWriting(planned);
    }
    // What killed exports left beside their pictures goes before this run adds its own.
    QSet<QString> outputFolders;
    // Each distinct output folder is cleaned once, before any worker writes into it.
    for (const ExportJob &job : jobs)
        if (!outputFolders.contains(job.folder)) {
            outputFolders.insert(job.folder);
            RemoveStaleOutputTemps(job.folder);
        }

    // Progress is counted in run cards, so copies count separately.
    const int total = int(runCards.size());
    int recordsDone = 0;
    const auto report = [&] {
        if (request.progress)
            request.progress(recordsDone, total);
    };
    // Happens when no page is checked or every record has zero copies. Progress still reaches
    // total.
    if (jobs.empty()) {
        recordsDone = total;
        report();
        return result;
    }

    std::atomic_int written{0};
    const int pagesPerRecord = int(chosen.size());
    output::detail::RunControl control;
    control.threads = request.threads > 0 ? request.threads : DefaultCardThreads();
    for (const CardTemplate &card : cards)
        control.threads = CardsInFlight(card.page(), control.threads);
    control.cancel = request.cancel;
    // Workers run at most this far ahead of the progress the user sees, so a cancel stops the
    // export within a few cards of the count on screen, however busy the machine is.
    control.window = 4 * control.threads;
    // The heartbeat reuses report, so progress keeps arriving while a slow card is being made.
    control.heartbeat = report;
    // problems and wroteJob have one slot per job. Each slot is filled by the worker making that
    // job, then read on the calling thread by take and recordWritten.
    std::vector<QStringList> problems(jobs.size());
    std::vector<char> wroteJob(jobs.size(), 0);   // each set by the one worker that makes its job
    const auto make = [&](int i) {
        const ExportJob &job = jobs[size_t(i)];
        if (!job.write)
            return;
        QStringList &jobProblems = problems[size_t(i)];
        // Merge problems go into this job's own list, so workers never share a container.
        const std::unique_ptr<TEditor_F> page = FillCard(cards[size_t(job.page)], texts, job.row, job.card,
                                                         [&jobProblems](const QString &m) { jobProblems.append(m); });
        QByteArray bytes;
        try {
            bytes = EncodeCardPicture(RenderCardImage(*page), request.asBitmap, page->resolution());
        } catch (const KartovoError &e) {
            // A render or encode failure is rethrown naming the file it was meant for.
            throw KartovoError(tr("无法生成图片 \"%1\"：%2").arg(job.path, e.message()));
        }
        // The folder is made for each job, since rebuilt subfolders differ per record.
        if (!QDir().mkpath(job.folder))
            throw KartovoError(tr("无法创建文件夹 \"%1\"").arg(job.folder));
        WritePictureFile(job.path, bytes);
        // The flag is set only after WritePictureFile returns, so a job that threw is not counted
        // as written.
        wroteJob[size_t(i)] = 1;
        ++written;
    };
    int cardsTaken = 0;
    const auto take = [&](int i) {
        // cardsTaken counts only jobs that write, so the number matches the order of the
        // beforeWriting list.
        if (jobs[size_t(i)].write && request.cardsWritten)
            request.cardsWritten(++cardsTaken);
        if (request.mergeProblem)
            for (const QString &m : std::as_const(problems[size_t(i)]))
                request.mergeProblem(jobs[size_t(i)].row, m);
        problems[size_t(i)].clear();
        // A run card is finished once all its page jobs are taken. With 2 pages, job index 5 gives
        // i+1 = 6, so 3 run cards are done.
        if ((i + 1) % pagesPerRecord == 0) {
            recordsDone = (i + 1) / pagesPerRecord;
            report();
        }
    };
    // The pages' counters go on after the pictures really written, also when a later file
    // fails: those that are on disk carry their numbers.
    const auto recordWritten = [&] {
        result.cardsWritten = written;
        std::vector<std::vector<RunCard>> writtenOfPage(chosen.size());
        for (size_t i = 0; i < jobs.size(); ++i) {
            if (!wroteJob[i])
                continue;
            const RunCard &card = runCards[size_t(jobs[i].card)];
            writtenOfPage[size_t(jobs[i].page)].push_back(card);
            // The pages of a card are adjacent jobs, so this comparison lists each card once, in
            // run order.
            if (result.written.empty() || result.written.back().index != card.index)
                result.written.push_back(card);
        }
        if (!request.continueCount)
            return;
        for (size_t p = 0; p < chosen.size(); ++p)
            if (const std::optional<std::int64_t> last = LastCardIndex(writtenOfPage[p]))
                AdvanceRunCounters(request.templatePath, chosen[p]->sName, cards[p].counters(), *last,
                                   cards[p].continuedCounters());
    };
    int taken = 0;
    try {
        taken = output::detail::RunOrdered(int(jobs.size()), control, make, take);
    } catch (...) {
        try {
            recordWritten();
        } catch (const KartovoError &) {
            // The failure that stopped the export is the one to tell.
        }
        throw;
    }
    recordWritten();
    // RunOrdered returns how many jobs it took. Fewer than all means the run was stopped early.
    result.cancelled = taken < int(jobs.size());
    return result;
}
