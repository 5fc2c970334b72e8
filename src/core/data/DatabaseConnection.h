// Named database connections: what the import needs to reach a database through one of Qt
// SQL's drivers, kept per program folder in "cfg/Connections.json". A password is never part
// of a connection: it is asked for at each run, or the driver finds it by its own means (a
// PostgreSQL .pgpass file, an ODBC data source). Qt's MySQL driver reads no option files
// (~/.my.cnf): without a password it logs in without one.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

enum class PasswordSource {
    Ask,      // asked for at each run (the command line reads it from standard input)
    Driver    // none given: the driver's own mechanism supplies it, or none is needed
};

struct DatabaseConnection
{
    QString name;          // what the user calls it ("教务系统")
    QString driver;        // a Qt SQL driver name: QPSQL, QMYSQL, QODBC, QSQLITE
    QString host;
    int port = 0;          // 0: the driver's default
    QString database;      // database name; the data source for ODBC; the file for SQLite
    QString user;
    PasswordSource password = PasswordSource::Ask;

    bool operator==(const DatabaseConnection &) const = default;
};

struct DatabaseDriverInfo
{
    QString driver;        // QPSQL
    QString title;         // "PostgreSQL"
    QString package;       // the Debian package that brings the driver
    int defaultPort;       // 0 when the driver has no port
    bool fileDatabase;     // the database is a file (SQLite): no host, port, user or password
};

// The drivers a connection may use, in the order the dialogs offer them.
const std::vector<DatabaseDriverInfo> &DatabaseDrivers();
const DatabaseDriverInfo *FindDatabaseDriver(const QString &driver);
// Whether Qt SQL can load the driver here; false when its package is not installed.
bool DatabaseDriverAvailable(const QString &driver);

// Empty when the connection can be stored; otherwise the message telling the user what is
// wrong (no name, an unknown driver, a port out of range, a password written into the ODBC
// connection text).
QString DatabaseConnectionProblem(const DatabaseConnection &connection);

// The connections file of a program folder, found whatever the letter case of "cfg".
QString DatabaseConnectionsFile(const QString &programFolder);
// The stored connections in stored order; none when the file does not exist. Throws
// KartovoError naming the file when it is damaged.
std::vector<DatabaseConnection> LoadDatabaseConnections(const QString &programFolder);
// Replaces the stored connections (the file written whole). Throws KartovoError when a
// connection is refused (DatabaseConnectionProblem, two with one name) or the file cannot be
// written; the file then stays as it was.
void SaveDatabaseConnections(const QString &programFolder, const std::vector<DatabaseConnection> &connections);
// The connection called name (case-insensitive), if stored.
std::optional<DatabaseConnection> FindDatabaseConnection(const QString &programFolder, const QString &name);
