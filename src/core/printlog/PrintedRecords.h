// What the print log says about a table's records: which were printed, when and how often,
// which are not printed yet, and which cards a stopped run still had to print. Records are
// matched by their key (RecordKeys.h), so that a table that grows or is sorted keeps its
// history. Only prints count as printed (a printer or a PDF file, done or unconfirmed), not
// picture exports.
#pragma once

#include "PrintLog.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class ClientDataSet;

struct PrintedMark
{
    QDateTime last;    // the latest print
    int times = 0;     // entries (each a print of the card, all its copies together)
};

// The keys of the records of tablePath printed on page (any page when empty), by keyField.
QHash<QString, PrintedMark> PrintedKeys(const PrintLog &log, const QString &tablePath, const QString &keyField,
                                        const QString &page = QString());
// The rows (0-based, stored order) of table whose key has no print on page.
std::vector<int> UnprintedRows(const PrintLog &log, const QString &tablePath, const ClientDataSet &table,
                               const QString &keyField, const QString &page);

// A run as the log holds it, with the cards it planned but did not get out.
struct LoggedRun
{
    qint64 id = 0;
    LogOutput output = LogOutput::Pdf;
    RunState state = RunState::Running;
    QDateTime started;
    QString note;
    QString templatePath;     // as stored
    QString frontPage;
    QString backPage;
    QString tablePath;        // as stored
    QString tableName;
    QString keyField;
    QString destination;
    QString reason;
    int copies = 1;
    int planned = 0;          // cards planned
    int out = 0;              // cards that went out (done or unconfirmed)
    QStringList keysToGo;     // keys of the cards still to go, in run order
};

struct LogFilter;
// The runs that started within filter's dates, of its templates, tables and run, oldest first.
std::vector<LoggedRun> ListRuns(const PrintLog &log, const LogFilter &filter);
// The runs as CSV: 运行, 开始, 状态, 方式, 模板, 页面, 反面, 数据表, 输出到, 证件, 已送出, 还剩, 原因, 说明.
QByteArray RunsCsv(const std::vector<LoggedRun> &runs);

// The run of that id; nullopt when the log has none.
std::optional<LoggedRun> FindRun(const PrintLog &log, qint64 id);
// The latest print (printer or PDF) of templatePath's page on tablePath when it stopped with
// cards still to go: "继续上次未完成的打印". nullopt when the latest one finished (or runs).
std::optional<LoggedRun> LastStoppedRun(const PrintLog &log, const QString &templatePath, const QString &page,
                                        const QString &tablePath);
// The rows of table that hold keys (by keyField; record numbers when it is empty), in the
// order of keys; a key no record holds any more goes to missing.
std::vector<int> RowsOfKeys(const ClientDataSet &table, const QString &keyField, const QStringList &keys,
                            QStringList *missing = nullptr);
