// The few SQLite calls the print log makes, with errors as exceptions that keep SQLite's code,
// so that a damaged file can be told from a busy or a full one. Values are always bound, never
// written into the SQL text.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace printlog::db {

class Failure : public std::runtime_error
{
public:
    Failure(int code, const QString &message)
        : std::runtime_error(message.toStdString()), code(code), message(message) {}
    int code;          // the primary result code (SQLITE_CORRUPT, SQLITE_FULL, ...)
    QString message;
    // The file is not a database, or its content is broken.
    bool damaged() const;
};

struct DbCloser { void operator()(sqlite3 *db) const; };
using Db = std::unique_ptr<sqlite3, DbCloser>;

// Opens path (readWrite: creating it when missing) with a wait for other writers.
Db open(const QString &path, bool readWrite);
void exec(sqlite3 *db, const char *sql);
[[noreturn]] void fail(sqlite3 *db, int rc);

class Statement
{
public:
    Statement(sqlite3 *db, const char *sql);
    Statement(sqlite3 *db, const QByteArray &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Binding from 1, as SQLite counts.
    Statement &bind(int i, const QString &text);
    Statement &bind(int i, qint64 value);
    Statement &bind(int i, int value) { return bind(i, qint64(value)); }
    Statement &bindNull(int i);
    // True while there is a row; false when done.
    bool step();
    // Runs a statement that returns no row (reset afterwards, so that it can be bound again).
    void run();
    void reset();

    QString text(int column) const;
    qint64 integer(int column) const;
    bool isNull(int column) const;

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// BEGIN IMMEDIATE ... COMMIT; rolled back when it goes out of scope uncommitted.
class Transaction
{
public:
    explicit Transaction(sqlite3 *db);
    ~Transaction();
    void commit();

private:
    sqlite3 *m_db;
    bool m_open = false;
};

} // namespace printlog::db
