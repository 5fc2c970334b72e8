// Reading the print log's entries for a person: filtered by date, template, table and any
// text, as the window "打印记录" lists them and kartovo-cli log writes them (CSV). Filters are
// bound to the query as values; no typed text becomes SQL.
#pragma once

#include "PrintLog.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

struct LogFilter
{
    QDate from;              // invalid: no lower bound
    QDate to;                // invalid: no upper bound (inclusive)
    QStringList templates;   // stored template paths; empty: any
    QStringList tables;      // stored table paths; empty: any
    QString text;            // found anywhere in an entry (key, values, file, reason, ...)
    qint64 run = 0;          // 0: any
    bool newestFirst = true;
};

struct LogRow
{
    qint64 id = 0;
    qint64 run = 0;
    qint64 timeMs = 0;       // when it went out, milliseconds since the epoch
    LogOutput output = LogOutput::Pdf;
    QString templatePath;
    QString page;
    QString backPage;
    QString tableName;
    QString tablePath;
    QString keyField;
    int record = 0;          // 1-based record number when printed
    QString key;
    QString identity;
    int copies = 1;
    QString destination;     // the printer, the PDF file or the picture file
    QString reason;
    qint64 reprintOf = 0;
    QString user;
    QString host;
    EntryState state = EntryState::Done;

    QDateTime time() const { return QDateTime::fromMSecsSinceEpoch(timeMs); }
};

// The entries (done and unconfirmed) that pass filter.
std::vector<LogRow> ReadLog(const PrintLog &log, const LogFilter &filter);

// The columns a person sees, and the text of a row's cell; CSV has the same columns.
QStringList LogColumnTitles();
QString LogCell(const LogRow &row, int column);
// Header and rows as CSV (UTF-8, CRLF). A cell that a spreadsheet would take for a formula
// (= + - @ at its start, unless it is a number) is written with a leading apostrophe.
QByteArray LogCsv(const std::vector<LogRow> &rows);

// Rows of cells as CSV, the same way.
QByteArray CsvLines(const std::vector<QStringList> &rows);

// Templates and tables the log names (stored paths), for the filters' choices.
QStringList LoggedTemplates(const PrintLog &log);
// Pairs of stored table path and table name.
std::vector<std::pair<QString, QString>> LoggedTables(const PrintLog &log);

// Reasons offered for a reprint: 补办, 损坏, 信息变更.
QStringList ReprintReasons();
