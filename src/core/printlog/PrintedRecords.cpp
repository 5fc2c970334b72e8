#include "PrintedRecords.h"

#include "RecordKeys.h"

#include "store/ClientDataSet.h"

namespace {

using printlog::db::Failure;
using printlog::db::Statement;

} // namespace

QHash<QString, PrintedMark> PrintedKeys(const PrintLog &log, const QString &tablePath, const QString &keyField,
                                        const QString &page)
{
    QHash<QString, PrintedMark> marks;
    if (!log.exists())
        return marks;
    try {
        Statement q(log.handle(), "SELECT record_key, max(time), count(*) FROM entries WHERE table_path = ?1"
                                  " AND key_field = ?2 AND output < 2 AND state IN (2, 3) AND (?3 = '' OR page = ?3)"
                                  " GROUP BY record_key");
        q.bind(1, tablePath).bind(2, keyField).bind(3, page);
        while (q.step())
            marks.insert(q.text(0), PrintedMark{QDateTime::fromMSecsSinceEpoch(q.integer(1)), int(q.integer(2))});
    } catch (const Failure &f) {
        log.raise(f);
    }
    return marks;
}

std::vector<int> UnprintedRows(const PrintLog &log, const QString &tablePath, const ClientDataSet &table,
                               const QString &keyField, const QString &page)
{
    const QHash<QString, PrintedMark> printed = PrintedKeys(log, tablePath, keyField, page);
    const int keyColumn = keyField.isEmpty() ? -1 : table.fieldIndex(keyField);
    std::vector<int> rows;
    for (int r = 0; r < table.recordCount(); ++r)
        if (!printed.contains(RecordKey(table, keyColumn, r)))
            rows.push_back(r);
    return rows;
}

namespace {

const char *const kRunColumns =
    "SELECT id, output, state, started, note, template, front_page, back_page, table_path, table_name, key_field,"
    " destination, reason, copies FROM runs ";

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
    Statement cards(log.handle(), "SELECT record_key, state FROM entries WHERE run = ?1 ORDER BY seq");
    cards.bind(1, r.id);
    while (cards.step()) {
        ++r.planned;
        if (cards.integer(1) == int(EntryState::Planned))
            r.keysToGo << cards.text(0);
    }
    return r;
}

} // namespace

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
        Statement q(log.handle(), QByteArray(kRunColumns)
                                      + "WHERE template = ?1 AND front_page = ?2 AND table_path = ?3 AND output < 2"
                                        " ORDER BY id DESC LIMIT 1");
        q.bind(1, templatePath).bind(2, page).bind(3, tablePath);
        if (!q.step() || RunState(q.integer(2)) != RunState::Stopped)
            return std::nullopt;
        LoggedRun run = readRun(log, q);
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
    if (keyColumn >= 0)
        for (int r = table.recordCount() - 1; r >= 0; --r)
            rowOf.insert(RecordKey(table, keyColumn, r), r);
    std::vector<int> rows;
    for (const QString &key : keys) {
        int row = -1;
        if (keyField.isEmpty()) {
            bool ok = false;
            const int n = key.toInt(&ok);
            if (ok && n >= 1 && n <= table.recordCount())
                row = n - 1;
        } else if (keyColumn >= 0) {
            row = rowOf.value(key, -1);
        }
        if (row >= 0)
            rows.push_back(row);
        else if (missing)
            *missing << key;
    }
    return rows;
}
