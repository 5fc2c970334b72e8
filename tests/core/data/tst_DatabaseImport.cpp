// Database import sources against real PostgreSQL and MariaDB servers started for this run
// and a real SQLite file: a table, a view and a query with Chinese text and NULLs, BLOB photos
// written into the photo folder, a refresh from the stored source, and the failures
// (credentials, a vanished table, a write, a time-out, the row limit, a dropped connection)
// that leave the table, its settings and the database as they were. ODBC reaches the MariaDB
// server through its Debian driver.
#include "data/DatabaseImport.h"
#include "data/ImportSettings.h"
#include "common/AtomicFile.h"
#include "common/Error.h"
#include "settings/CrypIni.h"
#include "store/ClientDataSet.h"
#include "support/MariaDbServer.h"
#include "support/PostgresServer.h"
#include "support/SchoolDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include "support_fixtures.h"

#include <QtTest>

#include <atomic>
#include <map>
#include <thread>

namespace {

// The field order gives the column indexes used throughout: 0 学号 (integer), 1 姓名, 2 班级, 3 生日 and 4
// 照片, the field that receives photo paths.
ClientDataSet newTable()
{
    ClientDataSet t;
    t.addFieldDef(QStringLiteral("学号"), FieldType::ftInteger);
    t.addFieldDef(QStringLiteral("姓名"), FieldType::ftString, 40);
    t.addFieldDef(QStringLiteral("班级"), FieldType::ftString, 40);
    t.addFieldDef(QStringLiteral("生日"), FieldType::ftString, 20);
    t.addFieldDef(QStringLiteral("照片"), FieldType::ftString, 255);
    t.createDataSet();
    return t;
}


// Each "column=field" entry splits at its first '='; everything after it becomes the field name.
std::vector<SheetBinding> bind(const QStringList &pairs)
{
    std::vector<SheetBinding> b;
    for (const QString &p : pairs)
        b.push_back({p.section(QLatin1Char('='), 0, 0), p.section(QLatin1Char('='), 1)});
    return b;
}

// An unreadable or missing file hashes as an empty array, so a file that is absent both before and
// after still compares equal.
QByteArray hashOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class TestDatabaseImport : public QObject
{
    Q_OBJECT

    PostgresServer m_server;
    QString m_serverProblem;   // why there is no server (packages absent)
    MariaDbServer m_maria;
    QString m_mariaProblem;
    QString m_odbcProblem;     // why there is no ODBC data source for the MariaDB server
    // Holds everything the run creates: the SQLite file, the program folder with the table and
    // photos, and the ODBC configuration.
    QTemporaryDir m_dir;
    QString m_sqlite;
    QString m_programFolder;
    // The table file inside the program folder; its import settings file lives in the same folder.
    QString m_tablePath;

    // Maps a backend name to its connection; any name not matched, "postgres" included, gives the
    // PostgreSQL one. SQLite has no user and takes PasswordSource::Driver, while the servers use
    // Ask, so import passes the reader's password. ODBC has no host or port of its own and reaches
    // MariaDB through the data source kartovo_school that makeOdbcSource writes.
    DatabaseConnection connection(const QString &backend) const
    {
        if (backend == QLatin1String("sqlite"))
            return {QStringLiteral("本地库"), QStringLiteral("QSQLITE"), QString(), 0, m_sqlite, QString(), PasswordSource::Driver};
        if (backend == QLatin1String("mariadb"))
            return {QStringLiteral("学籍库"), QStringLiteral("QMYSQL"), m_maria.host(), m_maria.port(), school::databaseName(),
                    school::reader(), PasswordSource::Ask};
        if (backend == QLatin1String("odbc"))
            return {QStringLiteral("学籍 ODBC"), QStringLiteral("QODBC"), QString(), 0, QStringLiteral("kartovo_school"),
                    school::reader(), PasswordSource::Ask};
        return {QStringLiteral("教务系统"), QStringLiteral("QPSQL"), m_server.host(), m_server.port(), school::databaseName(),
                school::reader(), PasswordSource::Ask};
    }

    // Why the backend's server is missing; empty when it runs (or needs none).
    QString missingServer(const QString &backend) const
    {
        // SQLite needs no server and always yields empty; ODBC reports MariaDB's problem first,
        // since its data source points at that server.
        if (backend == QLatin1String("postgres") && !m_server.isRunning())
            return m_serverProblem;
        if (backend == QLatin1String("mariadb") && !m_maria.isRunning())
            return m_mariaProblem;
        if (backend == QLatin1String("odbc"))
            return m_maria.isRunning() ? m_odbcProblem : m_mariaProblem;
        return QString();
    }

    // The data source "kartovo_school" for the MariaDB server, in an odbc.ini of the test's
    // own (ODBCINI, ODBCSYSINI), through Debian's MariaDB ODBC driver.
    QString makeOdbcSource()
    {
        // Returns the reason ODBC cannot be tested, or empty once the data source is written.
        if (!DatabaseDriverAvailable(QStringLiteral("QODBC")))
            return QStringLiteral("the ODBC driver of Qt (libqt6sql6-odbc) is not installed");
        // Each folder under /usr/lib is tried as a multiarch folder holding odbc/libmaodbc.so;
        // when several hold it, the last one listed wins.
        const QStringList drivers = QDir(QStringLiteral("/usr/lib")).entryList({QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot);
        QString library;
        for (const QString &d : drivers)
            if (const QString candidate = QStringLiteral("/usr/lib/%1/odbc/libmaodbc.so").arg(d); QFileInfo::exists(candidate))
                library = candidate;
        if (library.isEmpty())
            return QStringLiteral("the MariaDB ODBC driver (odbc-mariadb) is not installed");
        const QString folder = m_dir.filePath(QStringLiteral("odbc"));
        QDir().mkpath(folder);
        // odbc.ini names the driver by its library path, so the odbcinst.ini in the same folder is
        // written empty.
        WriteFileAtomic(folder + QStringLiteral("/odbcinst.ini"), QByteArray());
        WriteFileAtomic(folder + QStringLiteral("/odbc.ini"),
                        QStringLiteral("[kartovo_school]\nDriver=%1\nSERVER=%2\nPORT=%3\nDATABASE=%4\nCHARSET=utf8mb4\n")
                            .arg(library, m_maria.host())
                            .arg(m_maria.port())
                            .arg(school::databaseName())
                            .toUtf8());
        // These variables apply to the whole process, so every later ODBC connection in the run
        // reads this configuration.
        qputenv("ODBCSYSINI", QFile::encodeName(folder));
        qputenv("ODBCINI", QFile::encodeName(folder + QStringLiteral("/odbc.ini")));
        return QString();
    }

    // The table file as saved before an import, empty.
    void freshTable()
    {
        // The settings file is removed along with the table, so no stored source from an earlier
        // test survives into the next one.
        QFile::remove(m_tablePath);
        QFile::remove(ImportSettingsFile(QFileInfo(m_tablePath).absolutePath()));
        ClientDataSet t = newTable();
        t.saveToFile(m_tablePath);
    }

    ImportResult import(ClientDataSet &table, const QString &backend, const DatabaseImport &source,
                        DatabaseImportMode mode = DatabaseImportMode::Append, const QString &password = school::readerPassword())
    {
        // Runs with no progress reporting; photo paths written into the table are made relative to
        // the program folder.
        return ImportDatabaseIntoTable(table, m_tablePath, connection(backend), password, source, mode, {}, nullptr, m_programFolder);
    }

private slots:
    // SQLite is always required. MariaDB is started only when installed, and the ODBC source is
    // written only after it runs, because odbc.ini needs its host and port. Missing packages leave
    // a reason in the matching problem field, so that backend's tests skip instead of failing.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_programFolder = m_dir.filePath(QStringLiteral("程序"));
        QDir().mkpath(m_programFolder + QStringLiteral("/table/证件"));
        m_tablePath = m_programFolder + QStringLiteral("/table/证件/学生.DBF");
        m_sqlite = m_dir.filePath(QStringLiteral("学校.sqlite"));
        QString error;
        QVERIFY2(school::createSqlite(m_sqlite, &error), qPrintable(error));
        QVERIFY2(DatabaseDriverAvailable(QStringLiteral("QSQLITE")), "the SQLite driver (libqt6sql6-sqlite) is not installed");
        if (MariaDbServer::installed()) {
            QVERIFY2(DatabaseDriverAvailable(QStringLiteral("QMYSQL")), "the MySQL driver (libqt6sql6-mysql) is not installed");
            QVERIFY2(m_maria.start(&error), qPrintable(error));
            QVERIFY2(school::createInMariaDb(m_maria, &error), qPrintable(error));
            m_odbcProblem = makeOdbcSource();
        } else {
            m_mariaProblem = QStringLiteral("the MariaDB server packages (mariadb-server, mariadb-client) are not installed");
        }
        if (PostgresServer::binFolder().isEmpty()) {
            m_serverProblem = QStringLiteral("the PostgreSQL server packages (postgresql) are not installed");
            // Without PostgreSQL the server is never started, and missingServer returns this
            // reason for it.
            return;
        }
        QVERIFY2(DatabaseDriverAvailable(QStringLiteral("QPSQL")), "the PostgreSQL driver (libqt6sql6-psql) is not installed");
        QVERIFY2(m_server.start(&error), qPrintable(error));
        QVERIFY2(school::createInPostgres(m_server, &error), qPrintable(error));
    }

    void cleanupTestCase()
    {
        m_server.stop();
        m_maria.stop();
    }

    // Runs before every test function and every data row, so each one starts from the empty saved
    // table.
    void init() { freshTable(); }

    // A table, a view, a query and a table whose name needs quoting, from both databases.
    void sources_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("bindings");
        QTest::addColumn<QStringList>("expected");
        // Rows read back as 学号|姓名|班级|生日|照片. Student 2 has no class or birthday, and these show as
        // empty strings, like the unbound photo field.
        const QStringList all{QStringLiteral("1|张三|一班|2010-03-01|"), QStringLiteral("2|李四|||"),
                              QStringLiteral("3|王五|一班|2011-12-31|")};
        for (const QString &backend : {QStringLiteral("postgres"), QStringLiteral("mariadb"), QStringLiteral("sqlite")}) {
            QTest::addRow("%s table", qPrintable(backend))
                << backend << school::tableName() << QString()
                << QStringList{"id=学号", "name=姓名", "class=班级", "born=生日"} << all;
            // The view yields only students 1 and 3, with id and name.
            QTest::addRow("%s view", qPrintable(backend))
                << backend << school::viewName() << QString() << QStringList{"id=学号", "name=姓名"}
                << QStringList{QStringLiteral("1|张三|||"), QStringLiteral("3|王五|||")};
            // The query has a leading SQL comment and a trailing semicolon, and its column class
            // is bound as CLASS; all three are accepted. Rows arrive in the query's descending
            // order.
            QTest::addRow("%s query", qPrintable(backend))
                << backend << QString()
                << QStringLiteral("-- 二班以外\nSELECT id AS 学号, name AS 姓名, class FROM students WHERE id >= 2 ORDER BY id DESC;")
                << QStringList{"学号=学号", "姓名=姓名", "CLASS=班级"}
                << QStringList{QStringLiteral("3|王五|一班||"), QStringLiteral("2|李四|||")};
            // Only the unbound integer 学号 reads back as null, which tableRows shows as "-"; the
            // string fields show empty.
            QTest::addRow("%s quoted name", qPrintable(backend))
                << backend << (backend == QLatin1String("mariadb") ? school::backtickTableName() : school::quotedTableName())
                << QString() << QStringList{"姓名=姓名"}
                << QStringList{QStringLiteral("-|赵六|||")};
        }
        // ODBC, to the MariaDB server.
        QTest::newRow("odbc table") << QStringLiteral("odbc") << school::tableName() << QString()
                                    << QStringList{"id=学号", "name=姓名", "class=班级", "born=生日"} << all;
        // The ODBC query has no trailing semicolon.
        QTest::newRow("odbc query") << QStringLiteral("odbc") << QString()
                                    << QStringLiteral("SELECT id AS 学号, name AS 姓名 FROM students WHERE id >= 2 ORDER BY id DESC")
                                    << QStringList{"学号=学号", "姓名=姓名"}
                                    << QStringList{QStringLiteral("3|王五|||"), QStringLiteral("2|李四|||")};
    }

    // Skips the row when its backend's server is absent. Otherwise it imports into the saved empty
    // table and checks that both the table in memory and the file written hold the expected rows.
    void sources()
    {
        QFETCH(QString, backend);
        if (const QString missing = missingServer(backend); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QFETCH(QString, table);
        QFETCH(QString, sql);
        QFETCH(QStringList, bindings);
        QFETCH(QStringList, expected);
        ClientDataSet t;
        t.loadFromFile(m_tablePath);
        // No photo folder and no photo-name column are given, so the photo field stays empty.
        DatabaseImport source{connection(backend).name, {table, sql}, bind(bindings), {}, {}};
        // The table starts empty, so the count added equals the number of expected rows.
        QCOMPARE(import(t, backend, source).added, int(expected.size()));
        QCOMPARE(tableRows(t), expected);
        ClientDataSet saved;
        saved.loadFromFile(m_tablePath);
        QCOMPARE(tableRows(saved), expected);
        // The source is remembered for a refresh, without any password.
        const auto stored = StoredDatabaseImport(m_tablePath, m_programFolder);
        QVERIFY(stored);
        // The stored source must compare equal to the one given, bindings included.
        QCOMPARE(*stored, source);
        const ImportSettings settings = ReadImportSettings(QFileInfo(m_tablePath).absolutePath(), QStringLiteral("学生.DBF"));
        // The settings record this import under the connection's name.
        QCOMPARE(settings.iType, 2);
        QCOMPARE(settings.sPath, connection(backend).name);
        // The reader's password must not appear in the stored database settings.
        QVERIFY(!settings.database.contains(school::readerPassword()));
    }

    // Photos kept as BLOBs land in the photo folder under the record's name; the field takes
    // the path relative to the program folder; NULL gives no photo; a refresh replaces the
    // records (it does not append them again) and rewrites the photos.
    void photosAndRefresh_data()
    {
        QTest::addColumn<QString>("backend");
        for (const QString &backend : {QStringLiteral("postgres"), QStringLiteral("mariadb"), QStringLiteral("sqlite")})
            QTest::newRow(qPrintable(backend)) << backend;
    }

    void photosAndRefresh()
    {
        QFETCH(QString, backend);
        if (const QString missing = missingServer(backend); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        // Each backend gets its own photo folder, removed first so that the count of two files
        // checks only this import.
        const QString photos = m_programFolder + QStringLiteral("/photos/") + backend;
        QDir(photos).removeRecursively();
        ClientDataSet t;
        t.loadFromFile(m_tablePath);
        // Photos come from the photo column and are named after the name column.
        DatabaseImport source{connection(backend).name, {school::tableName(), QString()},
                              bind({"id=学号", "name=姓名", "photo=照片"}), photos, QStringLiteral("name")};
        QCOMPARE(import(t, backend, source).added, 3);
        const QString rel = QStringLiteral("photos/") + backend + QLatin1Char('/');
        // The photo field holds the path relative to the program folder, named after the record's
        // name with an extension matching the stored picture. Student 2, whose photo is NULL, gets
        // neither a path nor a file.
        QCOMPARE(tableRows(t), (QStringList{QStringLiteral("1|张三|||") + rel + QStringLiteral("张三.png"), QStringLiteral("2|李四|||"),
                                          QStringLiteral("3|王五|||") + rel + QStringLiteral("王五.bmp")}));
        QCOMPARE(ReadWholeFile(photos + QStringLiteral("/张三.png")), school::pngPhoto());
        QCOMPARE(ReadWholeFile(photos + QStringLiteral("/王五.bmp")), school::bmpPhoto());
        QCOMPARE(QDir(photos).entryList(QDir::Files).size(), 2);

        // A refresh from the stored source: still three records, the photos written again.
        QFile::remove(photos + QStringLiteral("/王五.bmp"));
        const auto stored = StoredDatabaseImport(m_tablePath, m_programFolder);
        QVERIFY(stored);
        // Replace mode with the stored source adds three records and leaves three in all, not six.
        QCOMPARE(import(t, backend, *stored, DatabaseImportMode::Replace).added, 3);
        QCOMPARE(t.recordCount(), 3);
        QVERIFY(QFileInfo::exists(photos + QStringLiteral("/王五.bmp")));
    }

    // A long PostgreSQL result that pauses now and then, appended to a table that has a
    // record: while the reader waits, the records already bound become page cells, and the
    // photos placed after the read change records among them. The file saved holds every
    // record as the table in memory has it, photo paths included.
    void longResultWithPauses()
    {
        // Needs only the PostgreSQL server.
        if (!m_serverProblem.isEmpty())
            QSKIP(qPrintable(m_serverProblem));
        const QString photos = m_programFolder + QStringLiteral("/photos/long");
        QDir(photos).removeRecursively();
        ClientDataSet t;
        t.loadFromFile(m_tablePath);
        // The record added by hand takes row 0, so imported id i lands at row i: id 1100 goes to
        // row 1100, which the photo checks below rely on.
        t.appendRow({QVariant(), QStringLiteral("早有的"), QVariant(), QVariant(), QVariant()});
        t.saveToFile(m_tablePath);
        // The query yields 3000 rows. Ids 1100 and 2990 carry the PNG photo, which the server
        // decodes from hex, and ids 1000, 2000 and 3000 each sleep 0.1 s, giving three pauses. The
        // '%' in "i % 1000" is not touched by arg, which replaces only "%1".
        const QString sql = QStringLiteral(
                                "SELECT i AS id, '人' || i AS name, CASE WHEN i IN (1100, 2990) THEN decode('%1', 'hex') END AS photo, "
                                "CASE WHEN i % 1000 = 0 THEN pg_sleep(0.1)::text END AS pause FROM generate_series(1, 3000) i")
                                .arg(QString::fromLatin1(school::pngPhoto().toHex()));
        const DatabaseImport source{connection(QStringLiteral("postgres")).name, {QString(), sql},
                                    bind({"id=学号", "name=姓名", "photo=照片"}), photos, QStringLiteral("name")};
        QCOMPARE(import(t, QStringLiteral("postgres"), source).added, 3000);
        // 3000 imported records plus the one that was already there.
        QCOMPARE(t.recordCount(), 3001);
        QCOMPARE(t.cell(1100, 4).toString(), QStringLiteral("photos/long/人1100.png"));
        QCOMPARE(t.cell(2990, 4).toString(), QStringLiteral("photos/long/人2990.png"));
        ClientDataSet saved;
        saved.loadFromFile(m_tablePath);
        // The saved file must match the table in memory record by record and byte for byte, so no
        // record or photo path is lost in the save.
        QCOMPARE(tableRows(saved), tableRows(t));
        QCOMPARE(ReadWholeFile(m_tablePath), t.saveToBytes());
    }

    // Each failure names the source and leaves the table file, its settings, the photo
    // folder and the database as they were.
    void failures_data()
    {
        // Each row gives a source (a table or SQL), bindings, a password, a row limit, a time
        // limit in seconds and part of the expected message.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("bindings");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("maxRows");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<QString>("message");
        const QString pw = school::readerPassword();
        const QStringList idName{"id=学号", "name=姓名"};
        // SQLite has no password to get wrong, so only the three server connections take this row.
        for (const char *backend : {"postgres", "mariadb", "odbc"})
            QTest::addRow("%s wrong password", backend) << backend << "students" << "" << idName << "wrong" << 100 << 30
                                                         << "用户名或密码不正确";
        // A write that reads like a SELECT, and a statement that outlasts its time limit.
        const std::map<QString, std::pair<QString, QString>> writeAndSleep{
            {QStringLiteral("postgres"),
             {QStringLiteral("WITH d AS (DELETE FROM students RETURNING *) SELECT id, name FROM d"),
              QStringLiteral("SELECT id, name, pg_sleep(3) FROM students")}},
            {QStringLiteral("mariadb"),
             {QStringLiteral("SELECT NEXTVAL(%1) AS id, 'x' AS name").arg(school::sequenceName()),
              QStringLiteral("SELECT id, name, SLEEP(3) FROM students")}},
            {QStringLiteral("sqlite"),
             {QStringLiteral("WITH d AS (SELECT 1) DELETE FROM students"),
              QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                             "SELECT x AS id, 'n' AS name FROM c WHERE x < 0")}}};
        // These rows are shared by the three backends: a table missing from the database, plain
        // and hidden writes, two statements, a one-second time limit, and a row limit of 2 against
        // three students. They also bind the birthday into the integer 学号, bind the notes BLOB,
        // which is no picture, to the photo field, and ask class_one for a born column it lacks.
        for (const QString &backend : {QStringLiteral("postgres"), QStringLiteral("mariadb"), QStringLiteral("sqlite")}) {
            // addRow returns a reference; the lambda returns its address so that an auto return
            // type does not copy the row object.
            auto row = [&](const char *name) { return &QTest::addRow("%s %s", qPrintable(backend), name); };
            *row("vanished table") << backend << "withdrawn" << "" << idName << pw << 100 << 30 << "没有表或视图“withdrawn”";
            *row("delete") << backend << "" << "DELETE FROM students" << idName << pw << 100 << 30 << "只能执行 SELECT";
            *row("second statement") << backend << "" << "SELECT id, name FROM students; DELETE FROM students" << idName << pw
                                     << 100 << 30 << "只能有一条语句";
            *row("hidden write") << backend << "" << writeAndSleep.at(backend).first << idName << pw << 100 << 30 << "已被拒绝";
            *row("time-out") << backend << "" << writeAndSleep.at(backend).second << idName << pw << 100 << 1 << "超过了时间上限";
            *row("row limit") << backend << "students" << "" << idName << pw << 2 << 30 << "超过 2 行的上限";
            *row("date into a number") << backend << "students" << "" << QStringList{"born=学号"} << pw << 100 << 30
                                       << "不能接受值“2010-03-01”";
            *row("blob that is no picture") << backend << "students" << "" << QStringList{"notes=照片"} << pw << 100 << 30
                                            << "第 1 行的列“notes”不是可读的图片";
            *row("missing column") << backend << "class_one" << "" << QStringList{"born=生日"} << pw << 100 << 30
                                   << "没有列“born”";
        }
        // INTO OUTFILE is MariaDB syntax that writes a file on the server, and it must be refused
        // before it runs.
        QTest::newRow("mariadb file on the server") << "mariadb" << "" << "SELECT id, name FROM students INTO OUTFILE 'students.txt'"
                                                    << idName << pw << 100 << 30 << "服务器上的文件";
        // ODBC reuses the MariaDB NEXTVAL statement, since it reaches the same server.
        QTest::newRow("odbc hidden write") << "odbc" << "" << writeAndSleep.at(QStringLiteral("mariadb")).first << idName << pw
                                           << 100 << 30 << "已被拒绝";
    }

    void failures()
    {
        QFETCH(QString, backend);
        if (const QString missing = missingServer(backend); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QFETCH(QString, table);
        QFETCH(QString, sql);
        QFETCH(QStringList, bindings);
        QFETCH(QString, password);
        QFETCH(int, maxRows);
        QFETCH(int, timeout);
        QFETCH(QString, message);

        // A table that already holds an import, and its settings.
        ClientDataSet t;
        t.loadFromFile(m_tablePath);
        // A first import from the view gives the table records and a settings file, so the checks
        // below compare against real content.
        DatabaseImport first{connection(backend).name, {school::viewName(), QString()}, bind({"name=姓名"}), {}, {}};
        import(t, backend, first);
        const QString settingsFile = ImportSettingsFile(QFileInfo(m_tablePath).absolutePath());
        // The hashes are taken after the first import; the failing import must leave both files
        // byte for byte as they are.
        const QByteArray tableBefore = hashOf(m_tablePath), settingsBefore = hashOf(settingsFile);
        const QStringList recordsBefore = tableRows(t);
        const QString photos = m_programFolder + QStringLiteral("/failed-photos");

        // Replace mode means a failure must also not have cleared the records already there. The
        // photo folder is set so the BLOB row has somewhere to write.
        DatabaseImport source{connection(backend).name, {table, sql, maxRows, timeout}, bind(bindings), photos, QStringLiteral("name")};
        try {
            import(t, backend, source, DatabaseImportMode::Replace, password);
            // Reached only when no exception was thrown.
            QFAIL("the import was not refused");
        } catch (const KartovoError &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
            // The message must also name the connection.
            QVERIFY2(e.message().contains(connection(backend).name), qPrintable(e.message()));
        }
        QCOMPARE(tableRows(t), recordsBefore);
        QCOMPARE(hashOf(m_tablePath), tableBefore);
        QCOMPARE(hashOf(settingsFile), settingsBefore);
        // The photo folder may exist only if it holds nothing.
        QVERIFY(!QDir(photos).exists() || QDir(photos).isEmpty());
        // Nothing was written to the database either.
        ClientDataSet check = newTable();
        DatabaseImport all{connection(backend).name, {school::tableName(), QString()}, bind({"id=学号"}), {}, {}};
        ImportDatabaseIntoTable(check, m_dir.filePath(QStringLiteral("check.DBF")), connection(backend),
                                school::readerPassword(), all, DatabaseImportMode::Append, {}, nullptr, m_programFolder);
        QCOMPARE(check.recordCount(), 3);
        if (backend == QLatin1String("mariadb") || backend == QLatin1String("odbc")) {
            // A sequence moves outside transactions: it must never have been asked.
            QString next;
            QVERIFY2(m_maria.sql(QStringLiteral("SELECT next_not_cached_value FROM %1").arg(school::sequenceName()), &next,
                                 school::databaseName()),
                     qPrintable(next));
            // The test expects 1 here, the value before any NEXTVAL, so none of the refused
            // statements reached the sequence.
            QCOMPARE(next.trimmed(), QStringLiteral("1"));
        }
    }

    // The server ends the import's connection while its query runs.
    void droppedConnection_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("postgres") << QStringLiteral("postgres");
        QTest::newRow("mariadb") << QStringLiteral("mariadb");
    }

    // The import runs on a worker thread. The main thread tries every 100 ms, up to 100 times, to
    // find the import's statement on the server and end its session. The statements sleep 20 s
    // under a 60 s limit, so only the kill can cut them short.
    void droppedConnection()
    {
        QFETCH(QString, backend);
        if (const QString missing = missingServer(backend); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        const bool postgres = backend == QLatin1String("postgres");
        ClientDataSet t;
        t.loadFromFile(m_tablePath);
        const QByteArray before = hashOf(m_tablePath);
        DatabaseImport source{connection(backend).name,
                              {QString(), postgres ? QStringLiteral("SELECT id, name, pg_sleep(20) FROM students")
                                                   : QStringLiteral("SELECT id, name, SLEEP(20) FROM students"),
                               100, 60},
                              bind({"id=学号"}), {}, {}};
        QString message;
        // The worker writes message only when the import throws; the main thread reads it after
        // join.
        std::thread worker([&] {
            try {
                import(t, backend, source);
            } catch (const KartovoError &e) {
                message = e.message();
            }
        });
        // Ends the import's session from a second connection once its query is running.
        auto endSession = [&](QString *error) {
            // The DO block raises while no matching statement is active, so psql fails and the
            // loop tries again; once one is active, every backend with application name Kartovo is
            // terminated.
            if (postgres)
                return m_server.psql(QStringLiteral("DO $$ BEGIN IF (SELECT count(*) FROM pg_stat_activity WHERE application_name = "
                                                    "'Kartovo' AND query LIKE '%pg_sleep%' AND state = 'active') = 0 THEN "
                                                    "RAISE EXCEPTION 'not yet'; END IF; END $$; SELECT pg_terminate_backend(pid) "
                                                    "FROM pg_stat_activity WHERE application_name = 'Kartovo'"),
                                     error);
            QString id;
            // MariaDB has no such block. The connection id is looked up by user and statement
            // text, and an empty result counts as "not yet". The returns use the comma operator to
            // set the error text and then return false.
            if (!m_maria.sql(QStringLiteral("SELECT id FROM information_schema.processlist WHERE user = '%1' AND info LIKE '%SLEEP(20)%'")
                                 .arg(school::reader()),
                             &id))
                return *error = id, false;
            if (id.trimmed().isEmpty())
                return *error = QStringLiteral("not yet"), false;
            // KILL CONNECTION ends the whole connection, not only the running query.
            return m_maria.sql(QStringLiteral("KILL CONNECTION %1").arg(id.trimmed().toLongLong()), error);
        };
        QString error;
        bool ended = false;
        for (int i = 0; i < 100 && !ended; ++i) {
            QTest::qWait(100);
            ended = endSession(&error);
        }
        // If no kill succeeded, join waits until the statement's own 20 seconds are over.
        worker.join();
        QVERIFY2(ended, qPrintable(error));
        // The error must say the connection was lost and must name the source, and the table file
        // must not change.
        QVERIFY2(message.contains(QStringLiteral("连接已断开")), qPrintable(message));
        QVERIFY(message.contains(connection(backend).name));
        QCOMPARE(hashOf(m_tablePath), before);
    }

    // PostgreSQL's rows come through COPY as text, decoded here; Qt's driver decodes the same
    // values on its own: both give the same texts, value kind by value kind, and the same bytes.
    void copyAgreesWithTheDriver()
    {
        if (const QString missing = missingServer(QStringLiteral("postgres")); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        // Row 1 holds one value of each kind; row 2 holds NULLs after id and flag. Column indexes
        // follow the alias list, so words is 11 and bytes is 13. The bytea value holds NUL, 0xff,
        // a backslash, a newline and a tab. words mixes a tab, a backslash, a newline and a
        // literal \N, which COPY's text format uses for NULL, so each must survive COPY's
        // escaping.
        const QString sql = QStringLiteral(
            "SELECT * FROM (VALUES "
            "(1, true, 7::int2, 9000000000::int8, 12345.678901234567890::numeric, 0.1::float4, 2.5e300::float8, "
            " date '2010-03-01', time '08:30:15.25', timestamp '2010-03-01 08:30:15.123456', "
            " timestamptz '2010-03-01 08:30:15+08', 'a\tb\\c' || chr(10) || '第二行 \\N', ''::text, "
            " '\\x00ff5c0a09'::bytea, ARRAY[1,2], '{\"k\": \"值\"}'::json, '6f1e9a4c-0000-4000-8000-000000000001'::uuid, "
            " 'x '::char(3), interval '1 day 02:00'), "
            "(2, false, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"
            ") AS v(id, flag, small, big, exact, single, wide, day, clock, moment, zoned, words, nothing, bytes, list, doc, code, fixed, span)");
        const DatabaseQuery query{QString(), sql, 100, 30};
        DatabaseSession session(connection(QStringLiteral("postgres")), school::readerPassword());
        // Naming bytes as the binary column sends its values to binaries, keyed by row and column,
        // instead of to the sheet.
        const DatabaseRows copied = session.read(query, {QStringLiteral("bytes")});
        const DatabaseRows driven = session.readThroughDriver(query, {QStringLiteral("bytes")});
        // Both paths must give the same column names and two rows each.
        QCOMPARE(copied.sheet.columns, driven.sheet.columns);
        QCOMPARE(copied.sheet.rows.size(), size_t(2));
        QCOMPARE(copied.sheet.rows.size(), driven.sheet.rows.size());
        for (size_t r = 0; r < copied.sheet.rows.size(); ++r)
            for (int c = 0; c < copied.sheet.columns.size(); ++c)
                QVERIFY2(copied.sheet.value(int(r), c) == driven.sheet.value(int(r), c),
                         qPrintable(QStringLiteral("row %1, %2: COPY \"%3\", driver \"%4\"")
                                        .arg(r).arg(copied.sheet.columns[c], copied.sheet.value(int(r), c), driven.sheet.value(int(r), c))));
        QCOMPARE(copied.binaries, driven.binaries);
        // Row 0, column 13 must hold the five raw bytes, NUL included.
        QCOMPARE(copied.binaries.at({0, 13}), QByteArray("\x00\xff\\\n\t", 5));
        // Column 11 must keep its literal \N as text rather than turning it into NULL.
        QCOMPARE(copied.sheet.value(0, 11), QStringLiteral("a\tb\\c\n第二行 \\N"));
    }

    // A cancel while PostgreSQL still works on the statement stops the server's work there and
    // then: the import returns cancelled, the statement is gone from the server, the table is
    // as it was.
    void cancelWhileTheServerWorks()
    {
        if (const QString missing = missingServer(QStringLiteral("postgres")); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        ClientDataSet t;
        t.loadFromFile(m_tablePath);
        const QByteArray before = hashOf(m_tablePath);
        const DatabaseImport source{connection(QStringLiteral("postgres")).name,
                                    {QString(), QStringLiteral("SELECT id, name, pg_sleep(30) FROM students"), 100, 60},
                                    bind({"id=学号"}), {}, {}};
        // The flag is shared with the worker thread through progress, hence atomic.
        std::atomic<bool> cancel{false};
        ImportProgress progress;
        progress.cancel = &cancel;
        ImportResult result;
        QElapsedTimer clock;
        clock.start();
        std::thread worker([&] {
            result = ImportDatabaseIntoTable(t, m_tablePath, connection(QStringLiteral("postgres")), school::readerPassword(),
                                             source, DatabaseImportMode::Append, progress, nullptr, m_programFolder);
        });
        // Counts active statements from the import's session (application name Kartovo) that are
        // still in pg_sleep(30).
        const QString running = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'Kartovo' "
                                               "AND query LIKE '%pg_sleep(30)%' AND state = 'active'");
        bool started = false;
        for (int i = 0; i < 100 && !started; ++i) {
            QTest::qWait(100);
            // The DO block raises until the statement is active, so started turns true only once
            // the server is working on it.
            started = m_server.psql(QStringLiteral("DO $$ BEGIN IF (%1) = 0 THEN RAISE EXCEPTION 'not yet'; END IF; END $$").arg(running));
        }
        // Cancelling only after the statement is seen running makes the test cover a cancel during
        // server work, not before the query starts.
        cancel = true;
        worker.join();
        QVERIFY(started);
        QVERIFY(result.cancelled);
        // Well before the statement's own thirty seconds.
        QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
        // The same count must now be zero: the server is no longer running the statement.
        QVERIFY(m_server.psql(QStringLiteral("DO $$ BEGIN IF (%1) > 0 THEN RAISE EXCEPTION 'still running'; END IF; END $$").arg(running)));
        QCOMPARE(hashOf(m_tablePath), before);
    }

    // With the driver's own mechanism, the password comes from a .pgpass file and none is
    // given; without one, the server's refusal says so.
    void passwordFile()
    {
        if (!m_server.isRunning())
            QSKIP(qPrintable(m_serverProblem));
        const QString pgpass = m_dir.filePath(QStringLiteral("pgpass"));
        QFile f(pgpass);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One line in pgpass form, host:port:database:user:password.
        f.write(QStringLiteral("%1:%2:%3:%4:%5\n").arg(m_server.host()).arg(m_server.port())
                    .arg(school::databaseName(), school::reader(), school::readerPassword()).toUtf8());
        f.close();
        // libpq ignores a password file that group or others can read, so the permissions are
        // narrowed to the owner.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        DatabaseConnection c = connection(QStringLiteral("postgres"));
        // With the Driver source and an empty password, the only password available is the file's.
        c.password = PasswordSource::Driver;
        DatabaseImport source{c.name, {school::viewName(), QString()}, bind({"name=姓名"}), {}, {}};
        ClientDataSet t;
        t.loadFromFile(m_tablePath);
        qputenv("PGPASSFILE", QFile::encodeName(pgpass));
        // The view holds two students, so two records are added.
        QCOMPARE(ImportDatabaseIntoTable(t, m_tablePath, c, QString(), source, DatabaseImportMode::Append, {}, nullptr,
                                         m_programFolder).added, 2);
        // Points at a file that does not exist, so no password is found at all.
        qputenv("PGPASSFILE", QFile::encodeName(m_dir.filePath(QStringLiteral("none"))));
        try {
            ImportDatabaseIntoTable(t, m_tablePath, c, QString(), source, DatabaseImportMode::Append, {}, nullptr, m_programFolder);
            QFAIL("connected without a password");
        } catch (const KartovoError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("用户名或密码不正确")), qPrintable(e.message()));
        }
        // Environment variables last for the whole process, so PGPASSFILE is removed before later
        // tests connect.
        qunsetenv("PGPASSFILE");
    }

    // The tables and views offered, the columns of a query, and the checks made before any
    // connection is opened.
    void listsAndChecks()
    {
        {
            // SQLite lists the view first, then the tables. Duplicate column names are made unique
            // with a number suffix, giving name and name1, and an expression column takes its text
            // as its name.
            DatabaseSession s(connection(QStringLiteral("sqlite")), QString());
            QCOMPARE(s.tables(), (QStringList{school::viewName(), school::tableName(), school::quotedTableName()}));
            QCOMPARE(s.columns({QString(), QStringLiteral("SELECT name, name, 1 FROM students")}),
                     (QStringList{QStringLiteral("name"), QStringLiteral("name1"), QStringLiteral("1")}));
        }
        if (m_maria.isRunning()) {
            // MariaDB lists no sequence; a name with backticks and a dot is one table.
            DatabaseSession s(connection(QStringLiteral("mariadb")), school::readerPassword());
            // MariaDB gives the same order, and the sequence stays off the list.
            QCOMPARE(s.tables(), (QStringList{school::viewName(), school::tableName(), school::backtickTableName()}));
            QCOMPARE(s.columns({school::backtickTableName(), QString()}), QStringList{QStringLiteral("姓名")});
            QCOMPARE(s.columns({school::viewName(), QString()}), (QStringList{QStringLiteral("id"), QStringLiteral("name")}));
        }
        // A comment, parentheses, trailing semicolons and blanks are accepted. A semicolon, even
        // inside a string literal, is refused, as are a non-SELECT statement and a statement that
        // is only a semicolon.
        QCOMPARE(SelectStatementProblem(QStringLiteral("/* 注释 */ (SELECT 1);;  ")), QString());
        QVERIFY(!SelectStatementProblem(QStringLiteral("SELECT ';'")).isEmpty());
        QVERIFY(!SelectStatementProblem(QStringLiteral("UPDATE students SET name = ''")).isEmpty());
        QVERIFY(!SelectStatementProblem(QStringLiteral("  ;")).isEmpty());
        for (const char *file : {"SELECT * FROM students INTO OUTFILE 'x.txt'", "SELECT name FROM students LIMIT 1 INTO/**/dumpfile 'x'",
                                 "SELECT 1 /*!50000 INTO OUTFILE 'x' */", "SELECT 1 /*M!100000 , 2 */"})
            QVERIFY2(SelectStatementProblem(QString::fromUtf8(file)).contains(QStringLiteral("服务器上的文件")), file);
        // Record names never lead out of the photo folder, nor hide the file.
        for (const QString &name : {QStringLiteral("../../etc/passwd"), QStringLiteral(".."), QStringLiteral("a/b\\c:d"), QStringLiteral(".x")}) {
            // Each base name must have no separator and no leading dot.
            const QString base = PhotoFileBaseName(name, 1);
            QVERIFY2(!base.contains(QLatin1Char('/')) && !base.contains(QLatin1Char('\\')) && !base.startsWith(QLatin1Char('.')), qPrintable(base));
        }
        // A blank name falls back to a name built from the row number: row 4 gives 第4行.
        QCOMPARE(PhotoFileBaseName(QStringLiteral("  "), 4), QStringLiteral("第4行"));
        DatabaseConnection odbc{QStringLiteral("x"), QStringLiteral("QODBC"), {}, 0, QStringLiteral("DSN=学校;PWD=secret"), {}, PasswordSource::Driver};
        // An ODBC connection string that carries PWD is refused before any connection is made.
        QVERIFY(DatabaseConnectionProblem(odbc).contains(QStringLiteral("不能写密码")));
        DatabaseConnection missing = connection(QStringLiteral("sqlite"));
        missing.database = m_dir.filePath(QStringLiteral("无.sqlite"));
        // Opening a missing SQLite file throws, and the attempt must not create the file.
        QVERIFY_THROWS_EXCEPTION(KartovoError, DatabaseSession(missing, QString()));
        QVERIFY(!QFileInfo::exists(missing.database));
    }

    // Connections are kept per program folder without passwords, and read back.
    void connectionStore()
    {
        // The list is saved, loaded back equal and searched by name, and the file must not contain
        // "Pw".
        const std::vector<DatabaseConnection> list{connection(QStringLiteral("postgres")), connection(QStringLiteral("sqlite"))};
        SaveDatabaseConnections(m_programFolder, list);
        QCOMPARE(LoadDatabaseConnections(m_programFolder), list);
        QCOMPARE(FindDatabaseConnection(m_programFolder, QStringLiteral("本地库"))->driver, QStringLiteral("QSQLITE"));
        QVERIFY(!ReadWholeFile(DatabaseConnectionsFile(m_programFolder)).contains("Pw"));
        auto twice = list;
        twice.push_back(list.front());
        // A list naming the same connection twice is refused, and the stored list stays as it was.
        QVERIFY_THROWS_EXCEPTION(KartovoError, SaveDatabaseConnections(m_programFolder, twice));
        QCOMPARE(LoadDatabaseConnections(m_programFolder), list);
    }
};

QTEST_GUILESS_MAIN(TestDatabaseImport)
#include "tst_DatabaseImport.moc"
