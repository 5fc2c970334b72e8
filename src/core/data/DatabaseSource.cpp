#include "DatabaseSource.h"

#include "common/Error.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

#include <sqlite3.h>

#include <algorithm>

namespace {

QString tr(const char *s) { return QCoreApplication::translate("Database", s); }

// How long opening a connection may take before it counts as failed.
constexpr int kConnectSeconds = 15;

bool isDriver(const DatabaseConnection &c, const char *driver)
{
    return c.driver.compare(QLatin1String(driver), Qt::CaseInsensitive) == 0;
}

// The connect options each driver gets: bounded waits, and read-only where the driver can
// say so at connect time. None of them comes from the user.
QString connectOptions(const DatabaseConnection &c, int timeoutSeconds)
{
    if (isDriver(c, "QPSQL"))
        return QStringLiteral("connect_timeout=%1;application_name=Kartovo").arg(kConnectSeconds);
    if (isDriver(c, "QMYSQL"))
        return QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2").arg(kConnectSeconds).arg(timeoutSeconds);
    if (isDriver(c, "QODBC"))
        return QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%2;SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY")
            .arg(kConnectSeconds).arg(timeoutSeconds);
    if (isDriver(c, "QSQLITE"))
        return QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(timeoutSeconds * 1000);
    return QString();
}

QString connectionText(const DatabaseConnection &c)
{
    return tr("数据库连接“%1”").arg(c.name);
}

// A statement's text without the comments, blanks and brackets before its first word.
QString skipLeadingNoise(const QString &sql)
{
    int i = 0;
    const int n = int(sql.size());
    while (i < n) {
        if (sql[i].isSpace() || sql[i] == QLatin1Char('(')) {
            ++i;
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            const int end = int(sql.indexOf(QLatin1Char('\n'), i));
            i = end < 0 ? n : end + 1;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return sql.mid(i);
}

QString trimmedStatement(const QString &sql)
{
    QString s = sql;
    while (!s.isEmpty() && (s.back().isSpace() || s.back() == QLatin1Char(';')))
        s.chop(1);
    return s;
}

// The text of one value as the import writes it into a table; false for a type that has no
// text (the caller then names the column).
bool valueText(const QVariant &v, QString &text)
{
    if (v.isNull()) {
        text.clear();
        return true;
    }
    switch (v.typeId()) {
    case QMetaType::QString:
        text = v.toString();
        return true;
    case QMetaType::Bool:
        text = v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        return true;
    case QMetaType::QDate:
        text = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        return true;
    case QMetaType::QTime:
        text = v.toTime().toString(QStringLiteral("HH:mm:ss"));
        return true;
    case QMetaType::QDateTime:
        text = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        text = QString::number(v.toDouble(), 'g', 15);
        return true;
    default:
        break;
    }
    if (!v.canConvert<QString>())
        return false;
    text = v.toString();
    return true;
}

// The SQLite driver runs a statement in the calling thread without a time limit of its own;
// a progress handler stops it when the time is up or the user cancels.
struct SqliteWatch
{
    QElapsedTimer clock;
    qint64 limitMs = 0;
    const ImportProgress *progress = nullptr;
    bool timedOut = false;
};

int sqliteProgress(void *data)
{
    auto *watch = static_cast<SqliteWatch *>(data);
    if (watch->clock.elapsed() > watch->limitMs) {
        watch->timedOut = true;
        return 1;
    }
    return watch->progress && watch->progress->cancelled() ? 1 : 0;
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

// A name quoted as one identifier. The MySQL and ODBC drivers of Qt cut a name at every dot
// (schema.table) and leave a name that starts or ends with the quote character unquoted, so a
// table called "a.b" or "`x`" would be read wrongly; here the quote character the driver
// uses is doubled inside the name instead.
QString quotedName(const QSqlDatabase &db, const QString &name)
{
    const QString probe = db.driver()->escapeIdentifier(QStringLiteral("x"), QSqlDriver::TableName);
    const QChar quote = probe.size() == 3 ? probe.front() : QChar();
    if (quote != QLatin1Char('`') && quote != QLatin1Char('"'))
        return db.driver()->escapeIdentifier(name, QSqlDriver::TableName);
    return quote + QString(name).replace(quote, QString(2, quote)) + quote;
}

QAtomicInteger<quint64> g_sessionCount;

} // namespace

void HandOnDatabaseRows(DatabaseRows &rows, const DatabaseRowSink &sink, int &firstRow, int count,
                        std::vector<QStringList> *spare)
{
    if (count > firstRow)
        sink(rows, firstRow);
    if (spare && spare->empty())
        spare->swap(rows.sheet.rows);
    rows.sheet.rows.clear();
    rows.binaries.clear();
    firstRow = count;
}

namespace {

} // namespace

QString DatabaseSourceText(const QString &connectionName, const DatabaseQuery &query)
{
    if (query.sql.trimmed().isEmpty())
        return tr("数据库连接“%1”的表或视图“%2”").arg(connectionName, query.table);
    return tr("数据库连接“%1”的查询").arg(connectionName);
}

QString SelectStatementProblem(const QString &sql)
{
    const QString statement = trimmedStatement(sql);
    if (statement.trimmed().isEmpty())
        return tr("请输入 SELECT 查询。");
    if (statement.contains(QLatin1Char(';')))
        return tr("查询中只能有一条语句：分号只能出现在末尾（字符串和注释中也不能有）。");
    // MySQL writes a result into a file on the server for INTO OUTFILE / DUMPFILE, and runs
    // the text of a /*! … */ comment: neither belongs in a read. Looked for anywhere in the
    // text, quoted or not.
    static const QRegularExpression serverFile(QStringLiteral("\\b(OUTFILE|DUMPFILE)\\b|/\\*M?!"),
                                               QRegularExpression::CaseInsensitiveOption);
    if (statement.contains(serverFile))
        return tr("查询不能把结果写入服务器上的文件（INTO OUTFILE / DUMPFILE），也不能含有可执行注释（/*! … */）。");
    const QString start = skipLeadingNoise(statement);
    const QString word = start.section(QRegularExpression(QStringLiteral("[^A-Za-z_]")), 0, 0).toUpper();
    if (word != QLatin1String("SELECT") && word != QLatin1String("WITH"))
        return tr("只能执行 SELECT 查询（可以 WITH 开头）；导入不会修改数据库。");
    return QString();
}

QString DatabaseQueryProblem(const DatabaseQuery &query)
{
    if (query.sql.trimmed().isEmpty() && query.table.isEmpty())
        return tr("请选择表或视图，或输入 SELECT 查询。");
    if (!query.sql.trimmed().isEmpty())
        if (const QString problem = SelectStatementProblem(query.sql); !problem.isEmpty())
            return problem;
    if (query.maxRows < 1 || query.maxRows > kMaxDatabaseRows)
        return tr("最多行数应为 1 到 %1 之间的整数。").arg(kMaxDatabaseRows);
    if (query.timeoutSeconds < 1 || query.timeoutSeconds > kMaxDatabaseTimeoutSeconds)
        return tr("时间上限应为 1 到 %1 秒之间的整数。").arg(kMaxDatabaseTimeoutSeconds);
    return QString();
}

struct DatabaseSession::Run
{
    SqliteWatch watch;
};

DatabaseSession::DatabaseSession(const DatabaseConnection &connection, const QString &password)
    : m_connection(connection),
      m_name(QStringLiteral("kartovo-import-%1").arg(g_sessionCount.fetchAndAddRelaxed(1)))
{
    if (const QString problem = DatabaseConnectionProblem(connection); !problem.isEmpty())
        throw KartovoError(problem);
    const DatabaseDriverInfo *info = FindDatabaseDriver(connection.driver);
    if (!DatabaseDriverAvailable(info->driver))
        throw KartovoError(tr("%1：没有 %2 的数据库驱动，请安装软件包 %3。")
                               .arg(connectionText(connection), info->title, info->package));
    if (info->fileDatabase && !QFileInfo(connection.database).isFile())
        throw KartovoError(tr("%1：找不到数据库文件“%2”。")
                               .arg(connectionText(connection), QDir::toNativeSeparators(connection.database)));

    QSqlDatabase db = QSqlDatabase::addDatabase(info->driver, m_name);
    db.setDatabaseName(connection.database);
    if (!info->fileDatabase) {
        db.setHostName(connection.host);
        if (connection.port > 0)
            db.setPort(connection.port);
        db.setUserName(connection.user);
    }
    db.setConnectOptions(connectOptions(connection, kMaxDatabaseTimeoutSeconds));
    const bool opened = connection.password == PasswordSource::Ask && !info->fileDatabase
                            ? db.open(connection.user, password)
                            : db.open();
    if (!opened) {
        const QSqlError e = db.lastError();
        const QString detail = e.text().trimmed();
        const bool credentials = e.nativeErrorCode() == QLatin1String("1045")
                                 || detail.contains(QLatin1String("password authentication failed"), Qt::CaseInsensitive)
                                 || detail.contains(QLatin1String("no password supplied"), Qt::CaseInsensitive)
                                 || detail.contains(QLatin1String("Access denied"), Qt::CaseInsensitive);
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        if (credentials)
            throw KartovoError(tr("无法打开%1：用户名或密码不正确。\n%2").arg(connectionText(connection), detail));
        throw KartovoError(tr("无法打开%1：%2").arg(connectionText(connection), detail));
    }

    // Every later transaction of this connection is read-only as well, whatever a query does.
    QSqlQuery setup(db);
    if (isDriver(connection, "QPSQL"))
        setup.exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
    else if (isDriver(connection, "QMYSQL"))
        setup.exec(QStringLiteral("SET SESSION TRANSACTION READ ONLY"));
    else if (isDriver(connection, "QSQLITE"))
        setup.exec(QStringLiteral("PRAGMA query_only = ON"));
    else if (isDriver(connection, "QODBC")) {
        // Many ODBC drivers take the read-only access mode as a mere hint (MariaDB's ignores
        // it), so the common servers behind them are told in their own words; each server
        // refuses or ignores the other's statement, outside any transaction.
        setup.exec(QStringLiteral("SET SESSION TRANSACTION READ ONLY"));                    // MySQL, MariaDB
        setup.exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")); // PostgreSQL
    }
}

DatabaseSession::~DatabaseSession()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QStringList DatabaseSession::tables() const
{
    const QSqlDatabase db = QSqlDatabase::database(m_name, false);
    QStringList names = db.tables(QSql::Tables) + db.tables(QSql::Views);
    names.removeDuplicates();
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

QString DatabaseSession::statementFor(const DatabaseQuery &query) const
{
    if (!query.sql.trimmed().isEmpty())
        return trimmedStatement(query.sql);
    // A table is taken only from the names the database lists, and its name goes into the
    // statement quoted by the driver: nothing typed becomes SQL.
    const QStringList names = tables();
    QString found;
    for (const QString &name : names)
        if (name == query.table)
            found = name;
    if (found.isEmpty())
        throw KartovoError(tr("%1中没有表或视图“%2”（也许已被删除或改名）。").arg(connectionText(m_connection), query.table));
    const QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (isDriver(m_connection, "QMYSQL") || isDriver(m_connection, "QODBC"))
        return QStringLiteral("SELECT * FROM ") + quotedName(db, found);
    return QStringLiteral("SELECT * FROM ") + db.driver()->escapeIdentifier(found, QSqlDriver::TableName);
}

void DatabaseSession::begin(const DatabaseQuery &query, Run &run)
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    const qint64 limitMs = qint64(query.timeoutSeconds) * 1000;
    if (db.driver()->hasFeature(QSqlDriver::Transactions))
        db.transaction();
    QSqlQuery setup(db);
    if (isDriver(m_connection, "QPSQL")) {
        setup.exec(QStringLiteral("SET TRANSACTION READ ONLY"));
        setup.exec(QStringLiteral("SET LOCAL statement_timeout = %1").arg(limitMs));
    } else if (isDriver(m_connection, "QMYSQL")) {
        // MySQL and MariaDB name the limit differently; each ignores the other's.
        setup.exec(QStringLiteral("SET SESSION max_execution_time = %1").arg(limitMs));
        setup.exec(QStringLiteral("SET SESSION max_statement_time = %1").arg(query.timeoutSeconds));
    } else if (sqlite3 *handle = sqliteHandle(db)) {
        sqlite3_progress_handler(handle, 1000, sqliteProgress, &run.watch);
    }
    run.watch.limitMs = limitMs;
    run.watch.clock.start();
}

void DatabaseSession::end()
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.isOpen())
        return;
    if (sqlite3 *handle = sqliteHandle(db))
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
    // Nothing was written; rolling back ends the transaction either way.
    if (db.driver()->hasFeature(QSqlDriver::Transactions))
        db.rollback();
}

void DatabaseSession::fail(const QString &source, const QSqlError &error, bool timedOut)
{
    const QString code = error.nativeErrorCode();
    const QString detail = error.text().trimmed();
    const bool sqlite = isDriver(m_connection, "QSQLITE");
    end();
    if (timedOut || code == QLatin1String("57014") || code == QLatin1String("3024") || code == QLatin1String("1969")
        || (sqlite && code == QLatin1String("9")))
        throw KartovoError(tr("%1超过了时间上限，已停止。").arg(source));
    if (code == QLatin1String("25006") || code == QLatin1String("1792") || (sqlite && code == QLatin1String("8")))
        throw KartovoError(tr("%1想要修改数据库，已被拒绝：导入只读取数据。\n%2").arg(source, detail));
    // A connection that the server closed (or lost on the way) no longer answers.
    bool dropped = code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P"))
                   || code == QLatin1String("2006") || code == QLatin1String("2013");
    if (!dropped && (isDriver(m_connection, "QPSQL") || isDriver(m_connection, "QMYSQL"))) {
        QSqlQuery probe(QSqlDatabase::database(m_name, false));
        dropped = !probe.exec(QStringLiteral("SELECT 1"));
    }
    if (dropped)
        throw KartovoError(tr("与%1的连接已断开：%2").arg(connectionText(m_connection), detail));
    throw KartovoError(tr("%1执行失败：%2").arg(source, detail));
}

QStringList DatabaseSession::columns(const DatabaseQuery &query)
{
    const QString source = DatabaseSourceText(m_connection.name, query);
    if (const QString problem = DatabaseQueryProblem(query); !problem.isEmpty())
        throw KartovoError(tr("%1：%2").arg(source, problem));
    const QString statement = statementFor(query);
    QStringList names;
    if (query.sql.trimmed().isEmpty()) {
        // A table's columns come from the catalogue, without reading its rows.
        const QSqlRecord record = QSqlDatabase::database(m_name, false).record(query.table);
        for (int c = 0; c < record.count(); ++c)
            names.append(record.fieldName(c));
        if (!names.isEmpty())
            return UniqueColumnTitles(names);
    }
    Run run;
    begin(query, run);
    if (pg_conn *conn = postgresHandle()) {
        // The server parses the statement and names its columns without running it.
        for (const auto &column : describePostgres(conn, source, statement, false))
            names.append(column.first);
        end();
        return UniqueColumnTitles(names);
    }
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.setForwardOnly(true);
        if (!q.exec(statement))
            fail(source, q.lastError(), run.watch.timedOut);
        const QSqlRecord record = q.record();
        for (int c = 0; c < record.count(); ++c)
            names.append(record.fieldName(c));
    }
    end();
    return UniqueColumnTitles(names);
}

DatabaseRows DatabaseSession::read(const DatabaseQuery &query, const QStringList &keepBinary,
                                   const ImportProgress &progress, const DatabaseRowSink &sink,
                                   const DatabaseIdleWork &idle)
{
    pg_conn *conn = postgresHandle();
    if (!conn)
        return readThroughDriver(query, keepBinary, progress, sink);
    const QString source = DatabaseSourceText(m_connection.name, query);
    if (const QString problem = DatabaseQueryProblem(query); !problem.isEmpty())
        throw KartovoError(tr("%1：%2").arg(source, problem));
    const QString statement = statementFor(query);
    Run run;
    begin(query, run);
    return readByCopy(conn, source, statement, query, keepBinary, progress, sink, idle, run.watch.clock,
                      run.watch.limitMs);
}

DatabaseRows DatabaseSession::readThroughDriver(const DatabaseQuery &query, const QStringList &keepBinary,
                                                const ImportProgress &progress, const DatabaseRowSink &sink)
{
    const QString source = DatabaseSourceText(m_connection.name, query);
    if (const QString problem = DatabaseQueryProblem(query); !problem.isEmpty())
        throw KartovoError(tr("%1：%2").arg(source, problem));
    const QString statement = statementFor(query);
    DatabaseRows result;
    result.sheet.name = source;
    result.sheet.firstRow = 0;

    Run run;
    run.watch.progress = &progress;
    // A cancel interrupts a SQLite statement, which then fails: that is no error.
    auto failed = [&](const QSqlError &error) {
        if (progress.cancelled()) {
            end();
            result.sheet.rows.clear();
            result.binaries.clear();
            result.cancelled = true;
            return;
        }
        fail(source, error, run.watch.timedOut);
    };
    begin(query, run);
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.setForwardOnly(true);
        // Numbers as the database writes them (no rounding through a double).
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!q.exec(statement)) {
            failed(q.lastError());
            return result;
        }
        const QSqlRecord record = q.record();
        const int width = record.count();
        QStringList names;
        for (int c = 0; c < width; ++c)
            names.append(record.fieldName(c));
        result.sheet.columns = UniqueColumnTitles(names);
        std::vector<bool> keep(size_t(width), false);
        for (int c = 0; c < width; ++c)
            keep[size_t(c)] = keepBinary.contains(result.sheet.columns[c], Qt::CaseInsensitive);

        const qint64 limitMs = run.watch.limitMs;
        int count = 0;      // rows read so far
        int firstRow = 0;   // the first row not yet handed on
        while (q.next()) {
            const int row = count;
            if (row >= query.maxRows) {
                end();
                throw KartovoError(tr("%1的结果超过 %2 行的上限；请缩小查询范围或提高上限。").arg(source).arg(query.maxRows));
            }
            if (run.watch.clock.elapsed() > limitMs)
                fail(source, QSqlError(), true);
            if (progress.cancelled()) {
                end();
                result.cancelled = true;
                result.sheet.rows.clear();
                result.binaries.clear();
                return result;
            }
            QStringList texts;
            texts.reserve(width);
            for (int c = 0; c < width; ++c) {
                const QVariant v = q.value(c);
                QString text;
                if (v.typeId() == QMetaType::QByteArray && !v.isNull()) {
                    if (keep[size_t(c)])
                        result.binaries.emplace(std::make_pair(row, c), v.toByteArray());
                } else if (!valueText(v, text)) {
                    end();
                    throw KartovoError(tr("%1：第 %2 行的列“%3”是无法导入的类型（%4）。")
                                           .arg(source).arg(row + 1).arg(result.sheet.columns[c], QString::fromLatin1(v.typeName())));
                }
                texts.append(text);
            }
            result.sheet.rows.push_back(std::move(texts));
            if (++count - firstRow >= kDatabaseBatchRows && sink)
                HandOnDatabaseRows(result, sink, firstRow, count);
            if ((row + 1) % 256 == 0 && progress.report)
                progress.report(row + 1, -1);
        }
        // next() is false at the end and on an error (a time-out or a drop while rows arrive).
        if (q.lastError().type() != QSqlError::NoError) {
            failed(q.lastError());
            return result;
        }
        if (sink)
            HandOnDatabaseRows(result, sink, firstRow, count);
    }
    end();
    return result;
}
