// A live database as an import source: a connection opened through Qt SQL, the list of its
// tables and views, and the rows of one table, view or SELECT read as a sheet of text, in a
// read-only transaction bounded by a row limit and a time limit.
#pragma once

#include "DatabaseConnection.h"
#include "ImportEngine.h"
#include "WorkbookReader.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <utility>
#include <vector>

struct pg_conn;

// What is read: a table or view chosen from the list, or a SELECT the user writes.
struct DatabaseQuery
{
    QString table;              // used when sql is empty
    QString sql;
    int maxRows = 100000;       // more rows than this refuse the read
    int timeoutSeconds = 60;    // the longest the statement and its rows may take

    bool operator==(const DatabaseQuery &) const = default;
};

inline constexpr int kMaxDatabaseRows = 10'000'000;
inline constexpr int kMaxDatabaseTimeoutSeconds = 3600;

// The source as messages name it: 数据库连接“教务”的视图“学生”, … 的查询.
QString DatabaseSourceText(const QString &connectionName, const DatabaseQuery &query);

// Empty when sql is one SELECT statement (it may start with WITH, comments and brackets, and
// end with semicolons); otherwise the message telling the user why it is refused. A
// semicolon anywhere else is refused, quoted or not: a second statement could end the
// read-only transaction.
QString SelectStatementProblem(const QString &sql);
// Empty when the query can run: a table, or an acceptable SELECT, and limits in range.
QString DatabaseQueryProblem(const DatabaseQuery &query);

struct DatabaseRows
{
    // The result as text: columns named as the database names them (made unique as a
    // sheet's are), one row per result row, NULL as an empty text. firstRow is 0, so that
    // row i is "第 i+1 行" in messages. name is the source (DatabaseSourceText).
    WorkbookSheet sheet;
    // The binary values (BLOBs) of the columns the read was asked to keep, by (row, column);
    // their text cells stay empty.
    std::map<std::pair<int, int>, QByteArray> binaries;
    bool cancelled = false;
};

// Rows handed on in batches as they arrive: batch.sheet.rows are the rows firstRow,
// firstRow + 1, … of the result (the sink may take them), batch.binaries are keyed by the
// row's place in the whole result. The columns are set from the first batch on.
using DatabaseRowSink = std::function<void(DatabaseRows &batch, int firstRow)>;
inline constexpr int kDatabaseBatchRows = 1024;
// Work the reader may do while the server has not yet sent the next rows, a small piece a
// call; false when none is left.
using DatabaseIdleWork = std::function<bool()>;
// Hands the rows read since firstRow to the sink and empties the batch; firstRow becomes count.
// With spare, the handed rows are kept there for the reader to fill again.
void HandOnDatabaseRows(DatabaseRows &rows, const DatabaseRowSink &sink, int &firstRow, int count,
                        std::vector<QStringList> *spare = nullptr);

// One open connection. Qt SQL ties a connection to the thread that opened it: everything is
// called on the thread that made the session. Every failure throws KartovoError with a
// message that names the connection (and the table, view or query) and says what happened:
// no driver, no connection, wrong credentials, a vanished table, a write refused, the time
// limit, the row limit, a dropped connection.
class DatabaseSession
{
public:
    // password: used when the connection asks for one; otherwise the driver's own
    // mechanism applies. It is handed to the driver and not kept.
    DatabaseSession(const DatabaseConnection &connection, const QString &password);
    ~DatabaseSession();
    DatabaseSession(const DatabaseSession &) = delete;
    DatabaseSession &operator=(const DatabaseSession &) = delete;

    // The tables and views the user may choose from, sorted.
    QStringList tables() const;
    // The column names of the query's result (unique as in DatabaseRows), without its rows.
    QStringList columns(const DatabaseQuery &query);
    // Every row of the query. Binary values are kept only for keepBinary (column names, any
    // case); elsewhere they read as empty. A cancel stops at the next row: cancelled is set.
    // With a sink the rows go there in batches as they arrive and the result keeps only the
    // columns (and cancelled); an error after some batches still throws. idle is called
    // while the rows are slower than the reader (PostgreSQL only).
    DatabaseRows read(const DatabaseQuery &query, const QStringList &keepBinary,
                      const ImportProgress &progress = {}, const DatabaseRowSink &sink = {},
                      const DatabaseIdleWork &idle = {});
    // The same rows value by value through the Qt SQL driver. read() takes this path for
    // every database but PostgreSQL, whose rows it reads through COPY.
    DatabaseRows readThroughDriver(const DatabaseQuery &query, const QStringList &keepBinary,
                                   const ImportProgress &progress = {}, const DatabaseRowSink &sink = {});

private:
    struct Run;
    QString statementFor(const DatabaseQuery &query) const;
    // PostgreSQL's own connection under the Qt SQL one; null for other drivers.
    pg_conn *postgresHandle() const;
    // The statement parsed (not run) by the server: its result's column names and types.
    std::vector<std::pair<QString, unsigned>> describePostgres(pg_conn *conn, const QString &source,
                                                               const QString &statement, bool timedOut);
    DatabaseRows readByCopy(pg_conn *conn, const QString &source, const QString &statement,
                            const DatabaseQuery &query, const QStringList &keepBinary,
                            const ImportProgress &progress, const DatabaseRowSink &sink,
                            const DatabaseIdleWork &idle, const QElapsedTimer &clock, qint64 limitMs);
    void begin(const DatabaseQuery &query, Run &run);
    void end();
    [[noreturn]] void fail(const QString &source, const class QSqlError &error, bool timedOut);

    DatabaseConnection m_connection;
    QString m_name;   // Qt SQL's name of this session's connection
};
