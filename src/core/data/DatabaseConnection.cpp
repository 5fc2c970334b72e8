/*
 * Keeps named database connections as a JSON object with a "connections" array in the program
 * folder, checks each connection, and lists the Qt SQL drivers the dialogs offer. Saving runs
 * DatabaseConnectionProblem on every entry and rejects duplicate names before anything is written,
 * then replaces the file through WriteFileAtomic. Loading reads the whole file under a size cap
 * and skips array entries that are not objects. Only where the password comes from is written or
 * read, never password text.
 */
#include "DatabaseConnection.h"

#include "common/AtomicFile.h"
#include "common/BoundedRead.h"
#include "common/Error.h"
#include "common/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlDatabase>

namespace {

QString tr(const char *s) { return QCoreApplication::translate("Database", s); }

// The file holds a few connections; anything larger is not ours.
constexpr qint64 kMaxConnectionsFileBytes = 1 << 20;

QJsonObject toJson(const DatabaseConnection &c)
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), c.name);
    o.insert(QStringLiteral("driver"), c.driver);
    o.insert(QStringLiteral("host"), c.host);
    o.insert(QStringLiteral("port"), c.port);
    o.insert(QStringLiteral("database"), c.database);
    o.insert(QStringLiteral("user"), c.user);
    // Only the source of the password is stored, as "ask" or "driver".
    o.insert(QStringLiteral("password"), c.password == PasswordSource::Ask ? QStringLiteral("ask") : QStringLiteral("driver"));
    return o;
}

DatabaseConnection fromJson(const QJsonObject &o)
{
    DatabaseConnection c;
    c.name = o.value(QStringLiteral("name")).toString();
    c.driver = o.value(QStringLiteral("driver")).toString();
    c.host = o.value(QStringLiteral("host")).toString();
    // A missing or non-numeric port reads as 0, the driver's default.
    c.port = o.value(QStringLiteral("port")).toInt();
    c.database = o.value(QStringLiteral("database")).toString();
    c.user = o.value(QStringLiteral("user")).toString();
    // Anything other than exactly "driver", a missing key included, reads as Ask.
    c.password = o.value(QStringLiteral("password")).toString() == QLatin1String("driver") ? PasswordSource::Driver
                                                                                            : PasswordSource::Ask;
    return c;
}

bool hasControlCharacter(const QString &text)
{
    for (const QChar ch : text)
        if (ch.category() == QChar::Other_Control)
            return true;
    return false;
}

} // namespace

const std::vector<DatabaseDriverInfo> &DatabaseDrivers()
{
    // Built once on first use and never changed, so the pointers FindDatabaseDriver returns into
    // it stay valid for the whole run.
    static const std::vector<DatabaseDriverInfo> drivers{
        {QStringLiteral("QPSQL"), QStringLiteral("PostgreSQL"), QStringLiteral("libqt6sql6-psql"), 5432, false},
        {QStringLiteral("QMYSQL"), QStringLiteral("MySQL / MariaDB"), QStringLiteral("libqt6sql6-mysql"), 3306, false},
        {QStringLiteral("QODBC"), QStringLiteral("ODBC"), QStringLiteral("libqt6sql6-odbc"), 0, false},
        {QStringLiteral("QSQLITE"), QStringLiteral("SQLite"), QStringLiteral("libqt6sql6-sqlite"), 0, true},
    };
    return drivers;
}

const DatabaseDriverInfo *FindDatabaseDriver(const QString &driver)
{
    // Case-insensitive, so "qpsql" finds QPSQL; null means the driver is not in the list.
    for (const DatabaseDriverInfo &d : DatabaseDrivers())
        if (d.driver.compare(driver, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

bool DatabaseDriverAvailable(const QString &driver)
{
    return QSqlDatabase::isDriverAvailable(driver);
}

QString DatabaseConnectionProblem(const DatabaseConnection &c)
{
    // The name is checked first, so every later message can quote it.
    if (c.name.trimmed().isEmpty())
        return tr("请输入连接名称。");
    // The limit counts QString units. Control characters are refused here, and also in the host,
    // database and user texts below.
    if (c.name.size() > 60 || hasControlCharacter(c.name))
        return tr("连接名称“%1”不能使用：最多 60 个字符，不能有控制字符。").arg(c.name);
    const DatabaseDriverInfo *driver = FindDatabaseDriver(c.driver);
    if (!driver)
        return tr("连接“%1”：不支持的数据库驱动“%2”。").arg(c.name, c.driver);
    // Port 0 is accepted and means the driver's default.
    if (c.port < 0 || c.port > 65535)
        return tr("连接“%1”：端口应为 0 到 65535 之间的整数。").arg(c.name);
    if (c.database.trimmed().isEmpty())
        return driver->fileDatabase ? tr("连接“%1”：请选择数据库文件。").arg(c.name)
                                    : tr("连接“%1”：请输入数据库名称。").arg(c.name);
    for (const QString &text : {c.host, c.database, c.user})
        if (hasControlCharacter(text))
            return tr("连接“%1”：主机、数据库和用户名中不能有控制字符。").arg(c.name);
    // An ODBC connection text may carry a password; the stored connection must not.
    static const QRegularExpression passwordKey(QStringLiteral("(^|;)\\s*(PWD|PASSWORD)\\s*="),
                                                QRegularExpression::CaseInsensitiveOption);
    if (passwordKey.match(c.database).hasMatch())
        return tr("连接“%1”：数据源中不能写密码（PWD=...）；密码在每次导入时输入，或由 ODBC 数据源自己保存。").arg(c.name);
    return QString();
}

QString DatabaseConnectionsFile(const QString &programFolder)
{
    // lookup finds "cfg" and the file name in any letter case; a file that does not exist yet gets
    // this spelling.
    return paths::lookup(programFolder, QStringLiteral("cfg/Connections.json"));
}

std::vector<DatabaseConnection> LoadDatabaseConnections(const QString &programFolder)
{
    const QString path = DatabaseConnectionsFile(programFolder);
    // A missing file means no connections, not an error.
    if (!QFileInfo::exists(path))
        return {};
    const QByteArray bytes = ReadRegularFileOrThrow(path, kMaxConnectionsFileBytes);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // A syntax error or a top level that is not an object counts as damaged. A missing or
    // non-array "connections" value gives an empty list.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw KartovoError(tr("数据库连接文件“%1”已损坏。").arg(QDir::toNativeSeparators(path)));
    std::vector<DatabaseConnection> list;
    for (const QJsonValue &v : doc.object().value(QStringLiteral("connections")).toArray())
        if (v.isObject())
            list.push_back(fromJson(v.toObject()));
    return list;
}

void SaveDatabaseConnections(const QString &programFolder, const std::vector<DatabaseConnection> &connections)
{
    QJsonArray array;
    QStringList names;
    // Every entry is checked before anything is written, so one refused connection leaves the file
    // unchanged. Names are compared ignoring case, as FindDatabaseConnection looks them up.
    for (const DatabaseConnection &c : connections) {
        if (const QString problem = DatabaseConnectionProblem(c); !problem.isEmpty())
            throw KartovoError(problem);
        if (names.contains(c.name, Qt::CaseInsensitive))
            throw KartovoError(tr("已有名为“%1”的连接。").arg(c.name));
        names.append(c.name);
        array.append(toJson(c));
    }
    QJsonObject root;
    root.insert(QStringLiteral("connections"), array);
    const QString path = DatabaseConnectionsFile(programFolder);
    // Creates the cfg folder on the first save.
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteFileAtomic(path, QJsonDocument(root).toJson(QJsonDocument::Indented));
}

std::optional<DatabaseConnection> FindDatabaseConnection(const QString &programFolder, const QString &name)
{
    // Reads the file again on each call and returns the first match; errors from
    // LoadDatabaseConnections pass through.
    for (const DatabaseConnection &c : LoadDatabaseConnections(programFolder))
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return std::nullopt;
}
