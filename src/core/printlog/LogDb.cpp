/*
 * Wraps the SQLite C API for the print log: opening a connection, running SQL, prepared statements
 * that are bound, stepped and read by column, and immediate transactions that roll back unless
 * committed. Every failing call throws Failure, carrying the primary result code and SQLite's
 * message.
 */
#include "LogDb.h"

#include <QFile>

#include <sqlite3.h>

namespace printlog::db {

bool Failure::damaged() const
{
    // Only a corrupt file or one that is not a database counts as damaged; busy, locked or I/O
    // failures do not.
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

void DbCloser::operator()(sqlite3 *db) const
{
    sqlite3_close_v2(db);
}

[[noreturn]] void fail(sqlite3 *db, int rc)
{
    // Keeps the primary code: an extended SQLITE_IOERR_READ (266) becomes SQLITE_IOERR (10).
    const int code = rc & 0xff;
    // Without a connection only the generic text for the code exists; a null message also falls
    // back to it.
    const char *text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw Failure(code, QString::fromUtf8(text ? text : sqlite3_errstr(rc)));
}

Db open(const QString &path, bool readWrite)
{
    sqlite3 *raw = nullptr;
    const int flags = (readWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY)
                      | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    // Held before the check because SQLite may return a handle even when opening fails, and that
    // handle must be closed when fail throws.
    Db db(raw);
    if (rc != SQLITE_OK)
        fail(raw, rc);
    sqlite3_extended_result_codes(raw, 0);
    // Several desks may write one log: a writer waits for the others instead of failing.
    sqlite3_busy_timeout(raw, 20000);
    return db;
}

void exec(sqlite3 *db, const char *sql)
{
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(db, rc);
}

Statement::Statement(sqlite3 *db, const char *sql) : Statement(db, QByteArray(sql)) {}

Statement::Statement(sqlite3 *db, const QByteArray &sql) : m_db(db)
{
    const int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(db, rc);
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement &Statement::bind(int i, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const int rc = sqlite3_bind_text(m_stmt, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        fail(m_db, rc);
    return *this;
}

Statement &Statement::bind(int i, qint64 value)
{
    const int rc = sqlite3_bind_int64(m_stmt, i, value);
    if (rc != SQLITE_OK)
        fail(m_db, rc);
    return *this;
}

Statement &Statement::bindNull(int i)
{
    const int rc = sqlite3_bind_null(m_stmt, i);
    if (rc != SQLITE_OK)
        fail(m_db, rc);
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Resets before throwing so the statement can be stepped again later.
    sqlite3_reset(m_stmt);
    fail(m_db, rc);
}

void Statement::run()
{
    // For statements without rows; the reset also clears bindings so the statement can be reused.
    step();
    reset();
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

QString Statement::text(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return data ? QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column)) : QString();
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

Transaction::Transaction(sqlite3 *db) : m_db(db)
{
    // Takes the write lock at once, so waiting for other writers happens here; m_open is set only
    // after this succeeds.
    exec(db, "BEGIN IMMEDIATE");
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    exec(m_db, "COMMIT");
    // Cleared only after COMMIT succeeds; if it throws, the destructor still rolls back.
    m_open = false;
}

} // namespace printlog::db
