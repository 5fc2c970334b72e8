// The sample school database of the database import tests, made in a PostgreSQL or MariaDB
// server of the test's own and in a SQLite file: a table of students with Chinese text, NULLs, dates and
// photos as BLOBs, a view, and a table whose name needs quoting.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class MariaDbServer;
class PostgresServer;

namespace school {

struct Student
{
    int id;
    QString name;
    QString className;   // empty: NULL
    QString born;        // yyyy-MM-dd; empty: NULL
    bool active;
    QByteArray photo;    // empty: NULL
    QByteArray notes;    // a BLOB that is no picture; empty: NULL
};

// 张三 (一班, a PNG photo, notes), 李四 (NULL everywhere), 王五 (一班, a BMP photo).
QList<Student> students();
QByteArray pngPhoto();
QByteArray bmpPhoto();

// Names in the database: the table, the view of class 一班, and a table whose name holds a
// blank and double quotes.
inline QString tableName() { return QStringLiteral("students"); }
inline QString viewName() { return QStringLiteral("class_one"); }
inline QString quotedTableName() { return QStringLiteral("学生 \"甲\" 名单"); }
// In MariaDB the same table's name holds backticks and a dot instead, which MySQL quoting
// must double and keep inside the one name.
inline QString backtickTableName() { return QStringLiteral("学生 `甲`.名单"); }
// A MariaDB sequence: NEXTVAL is a write that reads like a SELECT.
inline QString sequenceName() { return QStringLiteral("student_numbers"); }

// The login role and its password. In PostgreSQL it may only read; in MariaDB it may also
// write, so that only the import's read-only session stands between a query and the data.
inline QString reader() { return QStringLiteral("reader"); }
inline QString readerPassword() { return QStringLiteral("Reader-Pw-9"); }
inline QString databaseName() { return QStringLiteral("school"); }

// Creates database school on the server; false with the reason in error.
bool createInPostgres(const PostgresServer &server, QString *error);
// Creates database school (utf8mb4) on the server; false with the reason in error.
bool createInMariaDb(const MariaDbServer &server, QString *error);
// Creates the SQLite file (through SQLite's own library); false with the reason in error.
bool createSqlite(const QString &path, QString *error);

} // namespace school
