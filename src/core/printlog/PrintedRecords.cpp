/*
 * Answers questions about a table's print history from the log's entries and runs tables, always
 * through bound SQL parameters. PrintedKeys groups printed entries by record key, and
 * UnprintedRows compares those keys with the keys RecordKey computes from the table as it is now.
 * readRun turns one runs row into a LoggedRun, then walks its entries and its chain of
 * continuations to find the cards still to go. ListRuns, FindRun and LastStoppedRun all select
 * with kRunColumns and read through readRun, and RowsOfKeys maps stored keys back to current rows.
 * Each query returns empty when the log file does not exist, and passes database failures to
 * log.raise.
 */
#include "PrintedRecords.h"

#include "PrintLogQuery.h"
#include "RecordKeys.h"

#include "store/ClientDataSet.h"

#include <QCoreApplication>
#include <QSet>

#include <limits>

namespace {

using printlog::db::Failure;
using printlog::db::Statement;

} // namespace

QHash<QString, PrintedMark> PrintedKeys(const PrintLog &log, const QString &tablePath, const QString &keyField,
                                        const QString &page)
{
    QHash<QString, PrintedMark> marks;
    // A log file that does not exist yet means nothing has been printed, so the result is empty.
    if (!log.exists())
        return marks;
    try {
        // With ?3 = '' an empty page matches every page, so one statement serves both cases.
        // output < 2 keeps printer and PDF prints and leaves out picture exports. max(time) is the
        // latest print, and count(*) counts entries, each covering all copies of a card.
        Statement q(log.handle(), "SELECT record_key, max(time), count(*) FROM entries WHERE table_path = ?1"
                                  " AND key_field = ?2 AND output < 2 AND state IN (2, 3) AND (?3 = '' OR page = ?3)"
                                  " GROUP BY record_key");
        q.bind(1, tablePath).bind(2, keyField).bind(3, page);
        while (q.step())
            marks.insert(q.text(0), PrintedMark{QDateTime::fromMSecsSinceEpoch(q.integer(1)), int(q.integer(2))});
    } catch (const Failure &f) {
        // Database failures are handed to the log rather than handled here.
        log.raise(f);
    }
    return marks;
}

std::vector<int> UnprintedRows(const PrintLog &log, const QString &tablePath, const ClientDataSet &table,
                               const QString &keyField, const QString &page)
{
    const QHash<QString, PrintedMark> printed = PrintedKeys(log, tablePath, keyField, page);
    // An empty keyField gives -1, so RecordKey yields 1-based record numbers, as PrintedKeys
    // stored them. For example, if the log holds "1", row 0 is left out.
    const int keyColumn = keyField.isEmpty() ? -1 : table.fieldIndex(keyField);
    std::vector<int> rows;
    for (int r = 0; r < table.recordCount(); ++r)
        if (!printed.contains(RecordKey(table, keyColumn, r)))
            rows.push_back(r);
    return rows;
}

namespace {

// The column order fixes the indexes that readRun and ListRuns read: 2 is state, 5 is template, 8
// is table_path. The trailing space lets a WHERE clause be appended directly.
const char *const kRunColumns =
    "SELECT id, output, state, started, note, template, front_page, back_page, table_path, table_name, key_field,"
    " destination, reason, copies FROM runs ";

// q must be on a row selected with kRunColumns.
LoggedRun readRun(const PrintLog &log, Statement &q)
{
    LoggedRun r;
    r.id = q.integer(0);
    r.output = LogOutput(q.integer(1));
    r.state = RunState(q.integer(2));
    r.started = QDateTime::fromMSecsSinceEpoch(q.integer(3));
    r.note = q.text(4);
    r.templatePath = q.text(5);
    r.frontPage = q.text(6);
    r.backPage = q.text(7);
    r.tablePath = q.text(8);
    r.tableName = q.text(9);
    r.keyField = q.text(10);
    r.destination = q.text(11);
    r.reason = q.text(12);
    r.copies = int(q.integer(13));
    // Every entry of the run counts as planned. Planned entries are still to go, Done and
    // Unconfirmed count as out, and any other state counts in neither. Ordering by seq keeps
    // keysToGo in run order.
    Statement cards(log.handle(), "SELECT record_key, state FROM entries WHERE run = ?1 ORDER BY seq");
    cards.bind(1, r.id);
    while (cards.step()) {
        ++r.planned;
        const auto state = EntryState(cards.integer(1));
        if (state == EntryState::Planned)
            r.keysToGo << cards.text(0);
        else if (state == EntryState::Done || state == EntryState::Unconfirmed)
            ++r.out;
    }
    // Cards that a continuation of the run (or of a continuation) got out are not to go.
    if (r.keysToGo.isEmpty())
        return r;
    // chain starts with this run and grows breadth-first with each run whose resumes names a run
    // already in it, so continuations of continuations are found too. The 10000 cap bounds the
    // walk.
    std::vector<qint64> chain{r.id};
    QSet<QString> outLater;
    Statement next(log.handle(), "SELECT id FROM runs WHERE resumes = ?1");
    Statement done(log.handle(), "SELECT record_key FROM entries WHERE run = ?1 AND state IN (2, 3)");
    for (size_t i = 0; i < chain.size() && chain.size() < 10000; ++i) {
        next.bind(1, chain[i]);
        while (next.step())
            chain.push_back(next.integer(0));
        next.reset();
        // The run itself is skipped because its own done entries were already counted above.
        if (i == 0)
            continue;
        done.bind(1, chain[i]);
        while (done.step())
            outLater.insert(done.text(0));
        done.reset();
    }
    // Example: run 5 plans A, B and C and gets A out; run 7 resumes run 5 and gets B out; keysToGo
    // ends as just C.
    r.keysToGo.removeIf([&](const QString &key) { return outLater.contains(key); });
    return r;
}

} // namespace

std::vector<LoggedRun> ListRuns(const PrintLog &log, const LogFilter &filter)
{
    std::vector<LoggedRun> runs;
    if (!log.exists())
        return runs;
    try {
        // ?1 = 0 means any run. The dates become a half-open range of start times: from the start
        // of from's day up to the start of the day after to, so to is inclusive. An invalid bound
        // becomes the qint64 extreme, which excludes nothing.
        Statement q(log.handle(), QByteArray(kRunColumns) + "WHERE (?1 = 0 OR id = ?1) AND started >= ?2 AND started < ?3 ORDER BY id");
        q.bind(1, filter.run);
        q.bind(2, filter.from.isValid() ? filter.from.startOfDay().toMSecsSinceEpoch() : std::numeric_limits<qint64>::min());
        q.bind(3, filter.to.isValid() ? filter.to.addDays(1).startOfDay().toMSecsSinceEpoch() : std::numeric_limits<qint64>::max());
        while (q.step()) {
            // Template and table filters are exact matches against stored paths, checked here
            // rather than in SQL. An empty list lets every run through.
            if ((!filter.templates.isEmpty() && !filter.templates.contains(q.text(5)))
                || (!filter.tables.isEmpty() && !filter.tables.contains(q.text(8))))
                continue;
            runs.push_back(readRun(log, q));
        }
    } catch (const Failure &f) {
        log.raise(f);
    }
    return runs;
}

QByteArray RunsCsv(const std::vector<LoggedRun> &runs)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("PrintLog", text); };
    std::vector<QStringList> table{{tr("运行"), tr("开始"), tr("状态"), tr("方式"), tr("模板"), tr("页面"), tr("反面"),
                                    tr("数据表"), tr("输出到"), tr("证件"), tr("已送出"), tr("还剩"), tr("原因"), tr("说明")}};
    for (const LoggedRun &r : runs) {
        // Any state other than Running or Done is shown as stopped, and any output other than
        // Printer or Pdf is shown as pictures.
        const QString state = r.state == RunState::Running ? tr("进行中") : r.state == RunState::Done ? tr("完成") : tr("停止");
        const QString output = r.output == LogOutput::Printer ? tr("打印机") : r.output == LogOutput::Pdf ? tr("PDF 文件") : tr("图片");
        // 证件 is the planned count, 已送出 the cards out, and 还剩 the number of keysToGo.
        table.push_back({QString::number(r.id), r.started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), state, output,
                         r.templatePath, r.frontPage, r.backPage, r.tableName, r.destination, QString::number(r.planned),
                         QString::number(r.out), QString::number(r.keysToGo.size()), r.reason, r.note});
    }
    return CsvLines(table);
}

std::optional<LoggedRun> FindRun(const PrintLog &log, qint64 id)
{
    if (!log.exists())
        return std::nullopt;
    try {
        Statement q(log.handle(), QByteArray(kRunColumns) + "WHERE id = ?1");
        q.bind(1, id);
        if (q.step())
            return readRun(log, q);
    } catch (const Failure &f) {
        log.raise(f);
    }
    return std::nullopt;
}

std::optional<LoggedRun> LastStoppedRun(const PrintLog &log, const QString &templatePath, const QString &page,
                                        const QString &tablePath)
{
    if (!log.exists())
        return std::nullopt;
    try {
        // Only the single latest printer or PDF run of that template, page and table is fetched.
        Statement q(log.handle(), QByteArray(kRunColumns)
                                      + "WHERE template = ?1 AND front_page = ?2 AND table_path = ?3 AND output < 2"
                                        " ORDER BY id DESC LIMIT 1");
        q.bind(1, templatePath).bind(2, page).bind(3, tablePath);
        // If that latest run is running or done, an older stopped run is not looked for.
        if (!q.step() || RunState(q.integer(2)) != RunState::Stopped)
            return std::nullopt;
        LoggedRun run = readRun(log, q);
        // A stopped run whose remaining cards all went out in continuations has nothing left to
        // resume.
        if (run.keysToGo.isEmpty())
            return std::nullopt;
        return run;
    } catch (const Failure &f) {
        log.raise(f);
    }
}

std::vector<int> RowsOfKeys(const ClientDataSet &table, const QString &keyField, const QStringList &keys,
                            QStringList *missing)
{
    const int keyColumn = keyField.isEmpty() ? -1 : table.fieldIndex(keyField);
    QHash<QString, int> rowOf;
    // Scanning from the last row back lets the earliest row win when records share a key, because
    // each later insert overwrites.
    if (keyColumn >= 0)
        for (int r = table.recordCount() - 1; r >= 0; --r)
            rowOf.insert(RecordKey(table, keyColumn, r), r);
    std::vector<int> rows;
    for (const QString &key : keys) {
        int row = -1;
        // Without a key field, keys are 1-based record numbers: "3" maps to row 2, while "0",
        // text, or a number past recordCount goes to missing.
        if (keyField.isEmpty()) {
            bool ok = false;
            const int n = key.toInt(&ok);
            if (ok && n >= 1 && n <= table.recordCount())
                row = n - 1;
        } else if (keyColumn >= 0) {
            row = rowOf.value(key, -1);
        }
        // Rows follow the order of keys, and a key given twice yields its row twice.
        if (row >= 0)
            rows.push_back(row);
        else if (missing)
            *missing << key;
    }
    return rows;
}
