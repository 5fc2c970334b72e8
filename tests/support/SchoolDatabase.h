// The sample school database of the database import tests, made in a PostgreSQL server of the
// test's own and in a SQLite file: a table of students with Chinese text, NULLs, dates and
// photos as BLOBs, a view, and a table whose name needs quoting.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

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

// The login role that may only read, and its password.
inline QString reader() { return QStringLiteral("reader"); }
inline QString readerPassword() { return QStringLiteral("Reader-Pw-9"); }
inline QString databaseName() { return QStringLiteral("school"); }

// Creates database school on the server; false with the reason in error.
bool createInPostgres(const PostgresServer &server, QString *error);
// Creates the SQLite file (through SQLite's own library); false with the reason in error.
bool createSqlite(const QString &path, QString *error);

} // namespace school
