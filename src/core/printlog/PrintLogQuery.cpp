/*
 * Reads the print log for display and export. ReadLog builds one SELECT of done and unconfirmed
 * entries joined to their runs, adds a clause for each filter with every value bound by number,
 * and fills LogRow values. LogColumnTitles and LogCell share one order of 18 columns, which LogCsv
 * uses to turn rows into CSV text through CsvLines. LoggedTemplates and LoggedTables list what
 * runs have used. Each reader returns an empty result when the log does not exist and passes
 * SQLite failures to the log's raise.
 */
#include "PrintLogQuery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTime>
#include <QVariant>

namespace {

using printlog::db::Failure;
using printlog::db::Statement;

QString tr(const char *text)
{
    return QCoreApplication::translate("PrintLog", text);
}

// text for LIKE with its own % _ and \ taken literally.
QString likePattern(const QString &text)
{
    QString escaped = text;
    // Backslashes are doubled first, so the backslashes added for % and _ are not doubled again.
    // For example, 50%_a becomes %50\%\_a%, to be matched with ESCAPE '\'.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString csvCell(QString s)
{
    // A cell starting with =, +, - or @ gets a leading apostrophe unless it reads as a number. So
    // -5 stays as it is, while =A1 becomes '=A1 and a spreadsheet does not take it as a formula.
    if (!s.isEmpty() && QStringLiteral("=+-@").contains(s.front())) {
        bool number = false;
        s.toDouble(&number);
        if (!number)
            s.prepend(QLatin1Char('\''));
    }
    // A cell with a comma, a quote or a line break is quoted, with inner quotes doubled, so a"b,c
    // becomes "a""b,c".
    if (s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n'))
        || s.contains(QLatin1Char('\r'))) {
        s.replace(QLatin1String("\""), QLatin1String("\"\""));
        s = QLatin1Char('"') + s + QLatin1Char('"');
    }
    return s;
}

} // namespace

std::vector<LogRow> ReadLog(const PrintLog &log, const LogFilter &filter)
{
    std::vector<LogRow> rows;
    // A log that does not exist gives no rows rather than an error.
    if (!log.exists())
        return rows;
    // Only done (2) and unconfirmed (3) entries are read. The destination column takes the entry's
    // own file for pictures (output 2) and the run's destination otherwise.
    QByteArray sql =
        "SELECT e.id, e.run, e.time, e.output, r.template, e.page, r.back_page, r.table_name, e.table_path, e.key_field,"
        " e.row, e.record_key, e.identity, e.copies, CASE WHEN e.output = 2 THEN e.file ELSE r.destination END,"
        " r.reason, e.reprint_of, r.user, r.host, e.state FROM entries e JOIN runs r ON r.id = e.run"
        " WHERE e.state IN (2, 3)";
    // Every value is bound as ?N.
    QVariantList values;
    // The lambda appends the value and returns its placeholder by position. If from and run are
    // both set, they become ?1 and ?2.
    const auto text = [&](const QVariant &v) {
        values << v;
        return QByteArray("?") + QByteArray::number(values.size());
    };
    if (filter.from.isValid())
        sql += " AND e.time >= " + text(filter.from.startOfDay().toMSecsSinceEpoch());
    // The start of the day after "to" is an exclusive bound, so the whole "to" day is included.
    if (filter.to.isValid())
        sql += " AND e.time < " + text(filter.to.addDays(1).startOfDay().toMSecsSinceEpoch());
    if (filter.run > 0)
        sql += " AND e.run = " + text(filter.run);
    // Each listed value gets its own placeholder, so two templates give r.template IN (?n, ?n+1).
    const auto anyOf = [&](const char *column, const QStringList &list) {
        QByteArrayList marks;
        for (const QString &v : list)
            marks << text(v);
        sql += QByteArray(" AND ") + column + " IN (" + marks.join(", ") + ")";
    };
    if (!filter.templates.isEmpty())
        anyOf("r.template", filter.templates);
    if (!filter.tables.isEmpty())
        anyOf("e.table_path", filter.tables);
    if (!filter.text.isEmpty()) {
        // One bound pattern serves every column, and each ESCAPE '\' matches likePattern's
        // escapes. A NULL column never matches.
        const QByteArray p = text(likePattern(filter.text));
        QByteArrayList columns{"e.record_key", "e.identity", "e.page", "e.file", "r.destination", "r.reason",
                               "r.template", "r.table_name", "r.user", "r.host"};
        for (QByteArray &c : columns)
            c += " LIKE " + p + " ESCAPE '\\'";
        sql += " AND (" + columns.join(" OR ") + ")";
    }
    sql += filter.newestFirst ? " ORDER BY e.id DESC" : " ORDER BY e.id";
    try {
        Statement q(log.handle(), sql);
        // Strings are bound as text, and everything else (times in milliseconds, the run id) as
        // integers.
        for (int i = 0; i < values.size(); ++i) {
            if (values.at(i).typeId() == QMetaType::QString)
                q.bind(i + 1, values.at(i).toString());
            else
                q.bind(i + 1, values.at(i).toLongLong());
        }
        // What a run says is the same for its thousands of entries: read once per run.
        qint64 lastRun = -1;
        LogRow shared;
        while (q.step()) {
            LogRow r;
            r.run = q.integer(1);
            // The run's fields are refreshed whenever the run id differs from the previous row's,
            // so the result is right in any row order. The cache saves the most work when a run's
            // rows come together. page is taken from the run's first row and kept for every entry
            // except pictures.
            if (r.run != lastRun) {
                lastRun = r.run;
                shared.templatePath = q.text(4);
                shared.backPage = q.text(6);
                shared.tableName = q.text(7);
                shared.tablePath = q.text(8);
                shared.keyField = q.text(9);
                shared.reason = q.text(15);
                shared.user = q.text(17);
                shared.host = q.text(18);
                shared.destination = q.text(14);
                shared.page = q.text(5);
            }
            r.id = q.integer(0);
            r.timeMs = q.integer(2);
            r.output = LogOutput(q.integer(3));
            r.templatePath = shared.templatePath;
            r.page = shared.page;
            r.backPage = shared.backPage;
            r.tableName = shared.tableName;
            r.tablePath = shared.tablePath;
            r.keyField = shared.keyField;
            // row is stored 0-based and shown 1-based.
            r.record = int(q.integer(10)) + 1;
            r.key = q.text(11);
            r.identity = q.text(12);
            r.copies = int(q.integer(13));
            r.destination = r.output == LogOutput::Pictures ? q.text(14) : shared.destination;
            r.reason = shared.reason;
            // A NULL reprint_of, for a first print or any picture, reads as 0.
            r.reprintOf = q.isNull(16) ? 0 : q.integer(16);
            r.user = shared.user;
            r.host = shared.host;
            r.state = EntryState(q.integer(19));
            // A picture export writes several pages of one record: each entry names its own.
            if (r.output == LogOutput::Pictures)
                r.page = q.text(5);
            rows.push_back(std::move(r));
        }
    } catch (const Failure &f) {
        log.raise(f);
    }
    return rows;
}

QStringList LogColumnTitles()
{
    return {tr("编号"), tr("时间"), tr("运行"), tr("方式"), tr("模板"), tr("页面"), tr("反面"), tr("数据表"),
            tr("记录号"), tr("标识"), tr("内容"), tr("份数"), tr("输出到"), tr("原因"), tr("重印自"),
            tr("用户"), tr("电脑"), tr("结果")};
}

QString LogCell(const LogRow &row, int column)
{
    // The column numbers follow LogColumnTitles, and any other number gives an empty cell.
    switch (column) {
    case 0: return QString::number(row.id);
    case 1: return row.time().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case 2: return QString::number(row.run);
    case 3:
        switch (row.output) {
        case LogOutput::Printer: return tr("打印机");
        case LogOutput::Pdf: return tr("PDF 文件");
        case LogOutput::Pictures: return tr("图片");
        }
        return QString();
    case 4: return QDir::toNativeSeparators(row.templatePath);
    case 5: return row.page;
    case 6: return row.backPage;
    case 7: return row.tableName;
    case 8: return QString::number(row.record);
    case 9: return row.key;
    case 10: return row.identity;
    case 11: return QString::number(row.copies);
    // A printer's name is shown as it is, while PDF and picture destinations are paths and get
    // native separators.
    case 12: return row.output == LogOutput::Printer ? row.destination : QDir::toNativeSeparators(row.destination);
    case 13: return row.reason;
    case 14: return row.reprintOf ? QString::number(row.reprintOf) : QString();
    case 15: return row.user;
    case 16: return row.host;
    // Any state other than unconfirmed shows as success, since ReadLog reads only done and
    // unconfirmed entries.
    case 17: return row.state == EntryState::Unconfirmed ? tr("未确认（程序在送出时中断）") : tr("成功");
    default: return QString();
    }
}

QByteArray CsvLines(const std::vector<QStringList> &rows)
{
    QByteArray out;
    for (const QStringList &row : rows) {
        QStringList cells;
        for (const QString &c : row)
            cells << csvCell(c);
        // Each row ends with CRLF, and the text is written as UTF-8 with no byte order mark added.
        out += cells.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    return out;
}

QByteArray LogCsv(const std::vector<LogRow> &rows)
{
    const QStringList titles = LogColumnTitles();
    // The title row comes first, so the table has rows.size() + 1 lines.
    std::vector<QStringList> table{titles};
    table.reserve(rows.size() + 1);
    for (const LogRow &row : rows) {
        QStringList cells;
        for (int c = 0; c < titles.size(); ++c)
            cells << LogCell(row, c);
        table.push_back(std::move(cells));
    }
    return CsvLines(table);
}

QStringList LoggedTemplates(const PrintLog &log)
{
    QStringList list;
    if (!log.exists())
        return list;
    try {
        // Templates stored as empty or NULL are left out, because <> against NULL is not true.
        Statement q(log.handle(), "SELECT DISTINCT template FROM runs WHERE template <> '' ORDER BY template");
        while (q.step())
            list << q.text(0);
    } catch (const Failure &f) {
        log.raise(f);
    }
    return list;
}

std::vector<std::pair<QString, QString>> LoggedTables(const PrintLog &log)
{
    std::vector<std::pair<QString, QString>> list;
    if (!log.exists())
        return list;
    try {
        // There is one line per table path. When runs stored different names for a path, max()
        // picks one of them.
        Statement q(log.handle(), "SELECT table_path, max(table_name) FROM runs GROUP BY table_path ORDER BY table_path");
        while (q.step())
            list.emplace_back(q.text(0), q.text(1));
    } catch (const Failure &f) {
        log.raise(f);
    }
    return list;
}

QStringList ReprintReasons()
{
    // The stock reasons for printing again, translated in the PrintLog context.
    return {tr("补办"), tr("损坏"), tr("信息变更")};
}
