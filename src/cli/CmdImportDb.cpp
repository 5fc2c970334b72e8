// kartovo-cli import --db / --refresh: rows of a table, view or SELECT of a stored database
// connection imported into a table, or a table refreshed from the source it was imported
// from. The password of a connection that asks for one is read from standard input.
#include "CmdImportDb.h"

#include "common/Error.h"
#include "data/DatabaseImport.h"
#include "store/ClientDataSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

QString tr(const char *s) { return QCoreApplication::translate("kartovo-cli", s); }

// One line of standard input, without its line end. On a terminal the typed characters are
// not shown.
QString readPassword(const QString &connectionName)
{
    // The prompt and echo suppression apply only to a terminal; piped input is read with no
    // prompt.
    const bool terminal = isatty(fileno(stdin)) != 0;
    termios saved{};
    if (terminal) {
        PrintLine(stderr, tr("连接“%1”的密码：").arg(connectionName));
        tcgetattr(fileno(stdin), &saved);
        termios quiet = saved;
        // Only ECHO is cleared, so the terminal still delivers the line when Enter is pressed.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(fileno(stdin), TCSANOW, &quiet);
    }
    std::string line;
    bool got = false;
    // Read byte by byte up to '\n' or end of input; got is set by any byte, so a bare newline
    // gives an empty password, and only end of input with no byte at all is an error.
    for (int ch; (ch = std::fgetc(stdin)) != EOF;) {
        got = true;
        if (ch == '\n')
            break;
        line.push_back(char(ch));
    }
    // The saved settings are restored before the missing-input check can throw.
    if (terminal) {
        tcsetattr(fileno(stdin), TCSANOW, &saved);
        // A newline goes to standard error, since the Enter key was not echoed.
        std::fputc('\n', stderr);
    }
    // Drops the CR of a CRLF line end.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (!got)
        throw KartovoError(tr("连接“%1”需要密码：请从标准输入给出（一行），或改用驱动自己的密码机制（如 .pgpass）。").arg(connectionName));
    const QString password = QString::fromUtf8(line);
    // The std::string's bytes are overwritten once the QString has its copy.
    std::fill(line.begin(), line.end(), '\0');
    return password;
}

int boundedInteger(const CommandLine &cl, const QString &name, int fallback, int max)
{
    // The error text gives the range 1 to max; values above max are refused here.
    const int v = cl.integer(name, fallback, 1);
    if (v > max)
        throw UsageError(tr("选项 %1 需要 1 到 %2 之间的整数").arg(name).arg(max));
    return v;
}

} // namespace

// RunImport adds these names to its accepted options, and a refresh refuses each of them.
QStringList DatabaseImportOptions()
{
    return {QStringLiteral("--db"), QStringLiteral("--view"), QStringLiteral("--query"), QStringLiteral("--max-rows"),
            QStringLiteral("--timeout"), QStringLiteral("--photo-folder"), QStringLiteral("--photo-name")};
}

ImportResult RunDatabaseImport(const CommandLine &cl, const DatabaseImportTarget &target)
{
    const bool refresh = cl.has(QStringLiteral("--refresh"));
    DatabaseImport source;
    if (refresh) {
        // A refresh takes its source and bindings from the stored import, so any database option
        // or --bind given beside it is a usage error.
        for (const QString &option : DatabaseImportOptions() + QStringList{QStringLiteral("--bind")})
            if (cl.has(option))
                throw UsageError(tr("--refresh 按上次导入的来源和绑定重新导入，不能再给出 %1").arg(option));
        const auto stored = StoredDatabaseImport(target.tablePath, target.programFolder);
        if (!stored)
            throw KartovoError(tr("数据表 \"%1\" 不是从数据库导入的，无法刷新").arg(target.tableName));
        source = *stored;
    } else {
        source.connection = cl.required(QStringLiteral("--db"));
        const bool view = cl.has(QStringLiteral("--view"));
        // True when both or neither are given, so exactly one of --view and --query is required.
        if (view == cl.has(QStringLiteral("--query")))
            throw UsageError(tr("请给出 --view 或 --query 之一"));
        if (view)
            source.query.table = cl.required(QStringLiteral("--view"));
        else
            source.query.sql = cl.required(QStringLiteral("--query"));
        // Defaults come from the DatabaseImport fields, so when an option is absent the query
        // keeps its own value.
        source.query.maxRows = boundedInteger(cl, QStringLiteral("--max-rows"), source.query.maxRows, kMaxDatabaseRows);
        source.query.timeoutSeconds = boundedInteger(cl, QStringLiteral("--timeout"), source.query.timeoutSeconds,
                                                     kMaxDatabaseTimeoutSeconds);
        if (cl.has(QStringLiteral("--photo-folder")))
            source.photoFolder = QDir(cl.value(QStringLiteral("--photo-folder"))).absolutePath();
        source.photoNameColumn = cl.value(QStringLiteral("--photo-name"));
        const QStringList binds = cl.values(QStringLiteral("--bind"));
        if (binds.isEmpty())
            throw UsageError(tr("请至少给出一个 --bind 列名=字段名"));
        QStringList boundFields;
        for (const QString &b : binds) {
            // Parsed as in the workbook import and split at the first '=', but the column name is
            // not checked against anything here.
            const int eq = int(b.indexOf(QLatin1Char('=')));
            if (eq <= 0 || eq == b.size() - 1)
                throw UsageError(tr("--bind 应写作 列名=字段名：%1").arg(b));
            const QString field = b.mid(eq + 1);
            if (!target.table.findField(field))
                throw KartovoError(tr("数据表 \"%1\" 没有字段 \"%2\"").arg(target.tableName, field));
            if (boundFields.contains(field, Qt::CaseInsensitive))
                throw KartovoError(tr("已绑定该字段，请重新选择") + QStringLiteral("：") + field);
            boundFields.append(field);
            source.bindings.push_back({b.left(eq), field});
        }
    }

    // Looked up for refreshes and fresh imports alike; on failure the message lists the stored
    // connection names, or a word for none.
    const auto connection = FindDatabaseConnection(target.programFolder, source.connection);
    if (!connection) {
        QStringList names;
        for (const DatabaseConnection &c : LoadDatabaseConnections(target.programFolder))
            names.append(c.name);
        throw KartovoError(tr("没有名为 \"%1\" 的数据库连接（现有：%2）；连接在数据编辑程序的“导入数据”中建立。")
                               .arg(source.connection, names.isEmpty() ? tr("无") : names.join(QStringLiteral("、"))));
    }
    const DatabaseDriverInfo *driver = FindDatabaseDriver(connection->driver);
    // A password is read only when the connection asks for one, its driver is known and it is not
    // a file database.
    const bool asks = connection->password == PasswordSource::Ask && driver && !driver->fileDatabase;
    const QString password = asks ? readPassword(connection->name) : QString();
    // Replace for --refresh, Append otherwise.
    return ImportDatabaseIntoTable(target.table, target.tablePath, *connection, password, source,
                                   refresh ? DatabaseImportMode::Replace : DatabaseImportMode::Append, target.progress,
                                   &target.stamp, target.programFolder);
}
