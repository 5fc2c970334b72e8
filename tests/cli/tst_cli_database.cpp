// kartovo-cli import --db and --refresh, run as a process against PostgreSQL and MariaDB
// servers started for this run and a SQLite file: the password from standard input, BLOB
// photos, a refresh that replaces the records, and refusals that leave the table as it was.
#include "common/AtomicFile.h"
#include "data/DatabaseConnection.h"
#include "document/TemplateFile.h"
#include "store/ClientDataSet.h"
#include "support/MariaDbServer.h"
#include "support/PostgresServer.h"
#include "support/SchoolDatabase.h"
#include "support_cli.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Every test runs the command-line program as a child process against one program folder built
// under m_dir. initTestCase writes the template and the saved connection list, and each test
// imports into a table beside that template and reads it back with dump. The PostgreSQL and
// MariaDB connections are saved only when their servers start, and the tests that need them skip
// otherwise.
class TestCliDatabase : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Started in initTestCase only when the server binaries are found; the tests check isRunning
    // to decide whether to skip.
    PostgresServer m_server;
    MariaDbServer m_maria;
    // Root of the program folder: the connection list is saved here and the template and tables
    // lie below it.
    QString m_program;
    QString m_template;
    // Folder that holds the tables of the template 卡; dump builds each table's path as
    // m_tables/<table>.DBF.
    QString m_tables;

    // Prefixes the import command, the template and the target table to the test's own options, so
    // importArgs("全体", {"--refresh"}) gives import --template <m_template> --table 全体 --refresh.
    QStringList importArgs(const QString &table, const QStringList &more) const
    {
        return QStringList{QStringLiteral("import"), QStringLiteral("--template"), m_template, QStringLiteral("--table"), table} + more;
    }

    // Returns the dumped table as text with CRLF turned into LF, so the checks can join records
    // with "\n"; the first line is the header, which is why importAndRefresh counts four newlines
    // for three records.
    QString dump(const QString &table) const
    {
        return QString::fromUtf8(cli({QStringLiteral("dump"), QStringLiteral("--table"), m_tables + QLatin1Char('/') + table + QStringLiteral(".DBF")}).out)
            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }

private slots:
    // Order matters: the template must exist before any import, and the connection list is saved
    // last, so it holds only the servers that actually started.
    void initTestCase()
    {
        m_program = m_dir.path() + QStringLiteral("/prog");
        m_template = m_program + QStringLiteral("/template/卡.tml");
        m_tables = m_program + QStringLiteral("/table/卡");
        TemplateFile tpl;
        tpl.sName = QStringLiteral("卡");
        tpl.hasFieldList = true;
        // The three field names are the targets of every --bind in this file (姓名, 编号, 照片); the
        // photo field is the one that receives the written photo paths.
        tpl.fields = {{QStringLiteral("姓名"), 20, 0}, {QStringLiteral("编号"), 10, 2}, {QStringLiteral("照片"), 255, 1}};
        // The temporary directory starts empty, so the template folder is made before the file is
        // written into it.
        QDir().mkpath(QFileInfo(m_template).absolutePath());
        WriteTemplateFile(m_template, tpl);

        QString error;
        const QString sqlite = m_dir.filePath(QStringLiteral("学校.sqlite"));
        // The SQLite file is always created, so the 本地库 connection always exists and the refusal
        // rows that use only it never skip.
        QVERIFY2(school::createSqlite(sqlite, &error), qPrintable(error));
        // The SQLite connection has no host, port or user and uses PasswordSource::Driver; both
        // server connections use Ask, which is why their runs are given the password on standard
        // input.
        std::vector<DatabaseConnection> connections{
            {QStringLiteral("本地库"), QStringLiteral("QSQLITE"), QString(), 0, sqlite, QString(), PasswordSource::Driver}};
        // An empty binFolder means no PostgreSQL install; then 教务系统 is never saved and every test
        // naming it skips.
        if (!PostgresServer::binFolder().isEmpty()) {
            QVERIFY2(m_server.start(&error), qPrintable(error));
            QVERIFY2(school::createInPostgres(m_server, &error), qPrintable(error));
            connections.push_back({QStringLiteral("教务系统"), QStringLiteral("QPSQL"), m_server.host(), m_server.port(),
                                   school::databaseName(), school::reader(), PasswordSource::Ask});
        }
        if (MariaDbServer::installed()) {
            QVERIFY2(m_maria.start(&error), qPrintable(error));
            QVERIFY2(school::createInMariaDb(m_maria, &error), qPrintable(error));
            connections.push_back({QStringLiteral("学籍库"), QStringLiteral("QMYSQL"), m_maria.host(), m_maria.port(),
                                   school::databaseName(), school::reader(), PasswordSource::Ask});
        }
        // --db looks connections up by the names saved here; the "unknown connection" refusal
        // lists these same names.
        SaveDatabaseConnections(m_program, connections);
    }

    void cleanupTestCase()
    {
        m_server.stop();
        m_maria.stop();
    }

    // From MariaDB: a query with Chinese names and BLOB photos, the password on standard input.
    void importFromMariaDb()
    {
        if (!m_maria.isRunning())
            QSKIP("the MariaDB server packages (mariadb-server, mariadb-client) are not installed");
        // The import is expected to write the BLOB photos into this folder, naming each file after
        // the record's name column (--photo-name name).
        const QString photos = m_dir.filePath(QStringLiteral("学籍照片"));
        const Run run = cli(importArgs(QStringLiteral("学籍"), {QStringLiteral("--db"), QStringLiteral("学籍库"), QStringLiteral("--query"),
                                                             QStringLiteral("SELECT id, name, photo FROM students ORDER BY id"),
                                                             QStringLiteral("--bind"), QStringLiteral("id=编号"), QStringLiteral("--bind"),
                                                             QStringLiteral("name=姓名"), QStringLiteral("--bind"), QStringLiteral("photo=照片"),
                                                             QStringLiteral("--photo-folder"), photos, QStringLiteral("--photo-name"),
                                                             QStringLiteral("name")}),
                            school::readerPassword().toUtf8() + '\n');
        // Exit code 0 means success; on failure the program's standard error is shown.
        QVERIFY2(run.code == 0, qPrintable(run.err));
        // The password fed on standard input must never be echoed back in the program's messages.
        QVERIFY2(!run.err.contains(school::readerPassword()), qPrintable(run.err));
        const QString table = dump(QStringLiteral("学籍"));
        // One record per line as name,number,photo path in template field order: 李四 has no photo,
        // so its path is empty, and the extension follows each BLOB (png for 张三, bmp for 王五); the
        // next two checks compare the written files byte for byte with the source BLOBs.
        QVERIFY2(table.contains(QStringLiteral("张三,1,") + photos + QStringLiteral("/张三.png\n李四,2,\n王五,3,") + photos
                                + QStringLiteral("/王五.bmp")),
                 qPrintable(table));
        QCOMPARE(ReadWholeFile(photos + QStringLiteral("/张三.png")), school::pngPhoto());
        QCOMPARE(ReadWholeFile(photos + QStringLiteral("/王五.bmp")), school::bmpPhoto());
    }

    // A view imported with the password on standard input, a query with BLOB photos, then a
    // refresh after the database changed: the records are replaced, not added again.
    void importAndRefresh()
    {
        if (!m_server.isRunning())
            QSKIP("the PostgreSQL server packages (postgresql) are not installed");
        // One password line is fed to all three runs, the refresh included.
        const QByteArray password = school::readerPassword().toUtf8() + '\n';
        // The view import binds only id and name; the expectation puts 张三,1 and 王五,3 on adjacent
        // lines, so the view holds records 1 and 3 but not 2.
        const Run view = cli(importArgs(QStringLiteral("一班"), {QStringLiteral("--db"), QStringLiteral("教务系统"), QStringLiteral("--view"),
                                                               school::viewName(), QStringLiteral("--bind"), QStringLiteral("id=编号"),
                                                               QStringLiteral("--bind"), QStringLiteral("name=姓名")}),
                             password);
        QVERIFY2(view.code == 0, qPrintable(view.err));
        // dump runs a second time only to show the table in the failure message.
        QVERIFY2(dump(QStringLiteral("一班")).contains(QStringLiteral("张三,1,\n王五,3,")), qPrintable(dump(QStringLiteral("一班"))));

        const QString photos = m_dir.filePath(QStringLiteral("照片"));
        // This query binds name and photo but not id, so the number field of 全体 stays empty; this
        // is the table the refresh later rewrites.
        const Run query = cli(importArgs(QStringLiteral("全体"), {QStringLiteral("--db"), QStringLiteral("教务系统"), QStringLiteral("--query"),
                                                                QStringLiteral("SELECT id, name, photo FROM students ORDER BY id"),
                                                                QStringLiteral("--bind"), QStringLiteral("name=姓名"), QStringLiteral("--bind"),
                                                                QStringLiteral("photo=照片"), QStringLiteral("--photo-folder"), photos,
                                                                QStringLiteral("--photo-name"), QStringLiteral("name")}),
                              password);
        QVERIFY2(query.code == 0, qPrintable(query.err));
        QCOMPARE(ReadWholeFile(photos + QStringLiteral("/张三.png")), school::pngPhoto());
        QVERIFY(dump(QStringLiteral("全体")).contains(photos + QStringLiteral("/王五.bmp")));

        QString error;
        // Renames record 1 on the server so the refresh has a changed value to bring in.
        QVERIFY2(m_server.psql(QStringLiteral("UPDATE students SET name = '张三丰' WHERE id = 1"), &error, school::databaseName()),
                 qPrintable(error));
        // The refresh passes no --db, --view or --query: it reuses the source stored by the
        // earlier import of 全体, which is why a table never imported from a database is refused in
        // refusals.
        const Run refresh = cli(importArgs(QStringLiteral("全体"), {QStringLiteral("--refresh")}), password);
        QVERIFY2(refresh.code == 0, qPrintable(refresh.err));
        QVERIFY2(refresh.err.contains(QStringLiteral("3 条记录")), qPrintable(refresh.err));
        const QString after = dump(QStringLiteral("全体"));
        // "张三," with its comma tells the old name apart from the prefix of 张三丰: the new name is
        // present and the old record gone.
        QVERIFY2(after.contains(QStringLiteral("张三丰")) && !after.contains(QStringLiteral("张三,")), qPrintable(after));
        // A refresh that appended instead of replacing would leave seven newlines here: the header
        // and six records.
        QCOMPARE(after.count(QLatin1Char('\n')), 4);   // the header and three records
        // The refreshed photo is written under the new name, since --photo-name name is kept from
        // the stored import.
        QVERIFY(QFileInfo::exists(photos + QStringLiteral("/张三丰.png")));
        // Restores the original name so that later tests against this server, and later runs, see
        // the names the other expectations rely on.
        QVERIFY2(m_server.psql(QStringLiteral("UPDATE students SET name = '张三' WHERE id = 1"), &error, school::databaseName()),
                 qPrintable(error));
    }

    // Refusals: one clear line naming the source, and no table written.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Every row except the refresh gets a bind, so each differs from a complete import only in
        // the option under test.
        const QStringList bindName{QStringLiteral("--bind"), QStringLiteral("name=姓名")};
        // A DELETE on the SQLite connection is refused with exit code 1 before anything is
        // imported.
        QTest::newRow("write") << (QStringList{"--db", "本地库", "--query", "DELETE FROM students"} + bindName) << QByteArray() << 1
                               << QStringLiteral("只能执行 SELECT");
        // The message lists the saved connections, and 本地库 is always the first of them.
        QTest::newRow("unknown connection") << (QStringList{"--db", "别的库", "--view", "students"} + bindName) << QByteArray() << 1
                                            << QStringLiteral("现有：本地库");
        // Giving both --view and --query is an option error, exit code 2, unlike the refusals of
        // the source itself, which exit with 1.
        QTest::newRow("view and query") << (QStringList{"--db", "本地库", "--view", "students", "--query", "SELECT 1"} + bindName)
                                        << QByteArray() << 2 << QStringLiteral("--view 或 --query");
        QTest::newRow("refresh of a new table") << QStringList{"--refresh"} << QByteArray() << 1 << QStringLiteral("不是从数据库导入的");
        // An empty standard input for a connection that asks for its password.
        QTest::newRow("no password") << (QStringList{"--db", "教务系统", "--view", "students"} + bindName) << QByteArray() << 1
                                     << QStringLiteral("需要密码");
        QTest::newRow("wrong password") << (QStringList{"--db", "教务系统", "--view", "students"} + bindName) << QByteArray("nope\n") << 1
                                        << QStringLiteral("用户名或密码不正确");
        // The query is a SELECT, but NEXTVAL advances a MariaDB sequence; it is refused even
        // though the password is correct.
        QTest::newRow("mariadb write") << (QStringList{"--db", "学籍库", "--query", "SELECT NEXTVAL(student_numbers) AS name"} + bindName)
                                       << school::readerPassword().toUtf8() + '\n' << 1 << QStringLiteral("已被拒绝");
    }

    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(int, code);
        QFETCH(QString, message);
        // Rows are skipped by the connection name they carry, so the SQLite rows still run without
        // either server.
        if (args.contains(QStringLiteral("教务系统")) && !m_server.isRunning())
            QSKIP("the PostgreSQL server packages (postgresql) are not installed");
        if (args.contains(QStringLiteral("学籍库")) && !m_maria.isRunning())
            QSKIP("the MariaDB server packages (mariadb-server, mariadb-client) are not installed");
        // Every row targets the same table 拒绝, so any row that wrote records would be caught by
        // the rows after it.
        const Run run = cli(importArgs(QStringLiteral("拒绝"), args), input);
        QCOMPARE(run.code, code);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY2(!run.err.contains(school::readerPassword()), qPrintable(run.err));
        // The table either does not exist or holds only its header line.
        QVERIFY(!QFileInfo::exists(m_tables + QStringLiteral("/拒绝.DBF")) || dump(QStringLiteral("拒绝")).count(QLatin1Char('\n')) <= 1);
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestCliDatabase)
#include "tst_cli_database.moc"
