/*
 * Builds the same sample school data in three engines from the one list that students() returns.
 * PostgreSQL gets a psql script with bytea hex literals. MariaDB gets a single SQL script with
 * X'…' literals. SQLite is filled through a prepared statement with bound values. studentValues
 * turns each student into an INSERT row, taking a per-engine writer for binary values. In every
 * engine an empty string or empty byte array becomes NULL.
 */
#include "SchoolDatabase.h"

#include "MariaDbServer.h"
#include "PostgresServer.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>

#include <sqlite3.h>

namespace school {

namespace {

QByteArray picture(const char *format, QColor color)
{
    // The image is 12 x 16, filled with one colour and encoded into memory, so a photo is a real
    // decodable picture in the given format.
    QImage image(12, 16, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QString literal(const QString &text)
{
    // An empty text is written as NULL, never as ''. Embedded single quotes are doubled, so O'Neil
    // becomes 'O''Neil'.
    if (text.isEmpty())
        return QStringLiteral("NULL");
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString byteaLiteral(const QByteArray &bytes)
{
    // Uses the hex form of bytea: the bytes of "abc" become '\x616263'::bytea. Empty bytes become
    // NULL.
    return bytes.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'\\x%1'::bytea").arg(QString::fromLatin1(bytes.toHex()));
}

// The rows as the VALUES of an INSERT; blob writes a binary value as a literal.
template<typename Blob>
QString studentValues(const Blob &blob, const QString &dateSuffix)
{
    QStringList rows;
    // Each student becomes one parenthesised row in the table's column order: id, name, class,
    // born, active, photo, notes. dateSuffix follows the quoted date, giving '2010-03-01'::date
    // for PostgreSQL and the bare string for MariaDB.
    for (const Student &s : students())
        rows.append(QStringLiteral("(%1, %2, %3, %4, %5, %6, %7)")
                        .arg(s.id)
                        .arg(literal(s.name), literal(s.className), s.born.isEmpty() ? QStringLiteral("NULL") : literal(s.born) + dateSuffix,
                             s.active ? QStringLiteral("true") : QStringLiteral("false"), blob(s.photo), blob(s.notes)));
    // Rows are joined with ",\n", so the result drops straight after "INSERT INTO students
    // VALUES".
    return rows.join(QStringLiteral(",\n"));
}

} // namespace

// A red PNG and a blue BMP, so the two photos differ in both format and content.
QByteArray pngPhoto() { return picture("PNG", Qt::red); }
QByteArray bmpPhoto() { return picture("BMP", Qt::blue); }

QList<Student> students()
{
    // 李四 has every nullable column empty, so each of them is written as NULL. The "abc" notes are
    // a BLOB that no picture decoder accepts.
    return {
        {1, QStringLiteral("张三"), QStringLiteral("一班"), QStringLiteral("2010-03-01"), true, pngPhoto(), QByteArray("abc")},
        {2, QStringLiteral("李四"), QString(), QString(), false, QByteArray(), QByteArray()},
        {3, QStringLiteral("王五"), QStringLiteral("一班"), QStringLiteral("2011-12-31"), true, bmpPhoto(), QByteArray()},
    };
}

bool createInPostgres(const PostgresServer &server, QString *error)
{
    // The role and the database are made first, in two calls that stop at the first failure. The
    // tables are then made inside the new database. TEMPLATE template0 is needed because
    // PostgreSQL accepts an explicit encoding only when the template's encoding cannot conflict.
    if (!server.psql(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(reader(), readerPassword()), error)
        || !server.psql(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(databaseName()), error))
        return false;
    QString sql = QStringLiteral(
        "CREATE TABLE students (id integer PRIMARY KEY, name text NOT NULL, class text, born date, active boolean, "
        "photo bytea, notes bytea);\n");
    sql += QStringLiteral("INSERT INTO students VALUES ") + studentValues(byteaLiteral, QStringLiteral("::date")) + QStringLiteral(";\n");
    // The doubled double quotes inside the quoted identifier give the name 学生 "甲" 名单. The GRANT
    // comes last because ON ALL TABLES covers only tables and views that already exist.
    sql += QStringLiteral("CREATE VIEW class_one AS SELECT id, name FROM students WHERE class = '一班';\n"
                          "CREATE TABLE \"学生 \"\"甲\"\" 名单\" (\"姓名\" text);\n"
                          "INSERT INTO \"学生 \"\"甲\"\" 名单\" VALUES ('赵六');\n"
                          "GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1;\n").arg(reader());
    return server.psql(sql, error, databaseName());
}

bool createInMariaDb(const MariaDbServer &server, QString *error)
{
    auto blob = [](const QByteArray &bytes) {
        // Uses MySQL's hex literal: the bytes of "abc" become X'616263'.
        return bytes.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes.toHex()));
    };
    QString quoted = backtickTableName();
    // Backticks are doubled inside the backtick-quoted name, so `甲` becomes ``甲`` and the dot
    // stays part of the one identifier.
    quoted.replace(QLatin1Char('`'), QStringLiteral("``"));
    // USE follows CREATE DATABASE, so everything after it lands in school. No date suffix is
    // passed because MariaDB accepts the quoted string for a date column.
    const QString sql =
        QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;\n"
                       "USE %1;\n"
                       "CREATE TABLE students (id int PRIMARY KEY, name text NOT NULL, class text, born date, active boolean, "
                       "photo longblob, notes blob);\n"
                       "INSERT INTO students VALUES %2;\n"
                       "CREATE VIEW class_one AS SELECT id, name FROM students WHERE class = '一班';\n"
                       "CREATE TABLE `%3` (`姓名` text);\n"
                       "INSERT INTO `%3` VALUES ('赵六');\n"
                       "CREATE SEQUENCE %4;\n"
                       "CREATE USER %5 IDENTIFIED BY '%6';\n"
                       "GRANT SELECT, INSERT, UPDATE, DELETE ON %1.* TO %5;\n")
            .arg(databaseName(), studentValues(blob, QString()), quoted, sequenceName(), reader(), readerPassword());
    return server.sql(sql, error);
}

bool createSqlite(const QString &path, QString *error)
{
    // The old file is removed first, so tables left by an earlier run cannot make CREATE TABLE
    // fail.
    QFile::remove(path);
    sqlite3 *db = nullptr;
    // Reports SQLite's own message when a handle exists, else "cannot open", and closes the
    // handle. error must not be null.
    auto failed = [&] {
        *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : "cannot open");
        sqlite3_close(db);
        return false;
    };
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return failed();
    const char *schema =
        "CREATE TABLE students (id INTEGER PRIMARY KEY, name TEXT NOT NULL, class TEXT, born TEXT, active INTEGER, "
        "photo BLOB, notes BLOB);"
        "CREATE VIEW class_one AS SELECT id, name FROM students WHERE class = '一班';"
        "CREATE TABLE \"学生 \"\"甲\"\" 名单\" (\"姓名\" TEXT);"
        "INSERT INTO \"学生 \"\"甲\"\" 名单\" VALUES ('赵六');";
    // sqlite3_exec runs the statements of the schema one after another and stops at the first that
    // fails.
    if (sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed();
    sqlite3_stmt *insert = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO students VALUES (?, ?, ?, ?, ?, ?, ?)", -1, &insert, nullptr) != SQLITE_OK)
        return failed();
    for (const Student &s : students()) {
        // UTF-8 copies are made for each row. With SQLITE_TRANSIENT, SQLite copies them again when
        // they are bound.
        const QByteArray name = s.name.toUtf8(), className = s.className.toUtf8(), born = s.born.toUtf8();
        sqlite3_bind_int(insert, 1, s.id);
        sqlite3_bind_text(insert, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        // Applies the same rule as literal(): empty text is bound as NULL.
        auto textOrNull = [&](int i, const QByteArray &t) {
            if (t.isEmpty())
                sqlite3_bind_null(insert, i);
            else
                sqlite3_bind_text(insert, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        };
        auto blobOrNull = [&](int i, const QByteArray &b) {
            if (b.isEmpty())
                sqlite3_bind_null(insert, i);
            else
                sqlite3_bind_blob(insert, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        };
        textOrNull(3, className);
        textOrNull(4, born);
        sqlite3_bind_int(insert, 5, s.active ? 1 : 0);
        blobOrNull(6, s.photo);
        blobOrNull(7, s.notes);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            // The statement is finalized before failed() closes the database; sqlite3_close
            // refuses to close while a prepared statement is still open.
            sqlite3_finalize(insert);
            return failed();
        }
        // The reset lets the same statement run for the next student. Every parameter is bound
        // again in each pass.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return true;
}

} // namespace school
