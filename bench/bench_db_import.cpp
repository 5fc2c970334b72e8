// Database import speed: 100 000 rows from a PostgreSQL server of the benchmark's own, into a
// table (read, bound, saved), against psql's COPY of the same rows to a file.
#include "data/DatabaseImport.h"
#include "data/ImportJournal.h"
#include "data/ImportSettings.h"
#include "store/ClientDataSet.h"
#include "support/PostgresServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <functional>

namespace {

// Rows generated on the server and expected back from every read and import; a different count
// from either ends the run through die().
constexpr int kRows = 100000;
constexpr int kRounds = 3;
// Each round runs the copy, the read and the import once; with nine rounds the median ratio
// printed at the end is ratios[4], the fifth of the sorted nine.
constexpr int kPairedRounds = 9;

// Used for every setup failure and every lost row, so the benchmark exits with status 1 instead of
// printing figures for work that did not complete.
[[noreturn]] void die(const QString &what)
{
    std::fprintf(stderr, "bench_db_import: %s\n", qPrintable(what));
    std::exit(1);
}

// The best of a few rounds of work, each after its own untimed preparation.
double bestOf(const std::function<void()> &work, const std::function<void()> &prepare = {}, int rounds = kRounds)
{
    // Starts far above any real time so the first round always replaces it; times are kept in
    // milliseconds.
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        // prepare runs before the timer starts, so work such as rebuilding the target table is
        // never counted in the round.
        if (prepare)
            prepare();
        QElapsedTimer t;
        t.start();
        work();
        // nsecsElapsed() divided by 1e6 gives milliseconds; only the fastest round survives.
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// Each call returns a new empty table whose fields receive the server columns through the
// bindings: one integer field, then four strings of width 255; createDataSet is called only after
// all field definitions are added.
ClientDataSet newTable()
{
    ClientDataSet t;
    t.addFieldDef(QStringLiteral("学号"), FieldType::ftInteger);
    for (const char *name : {"姓名", "班级", "生日", "照片"})
        t.addFieldDef(QString::fromUtf8(name), FieldType::ftString, 255);
    t.createDataSet();
    return t;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    PostgresServer server;
    QString why;
    // An empty bin folder means no server to launch, so this is checked before start() to give a
    // specific message.
    if (PostgresServer::binFolder().isEmpty())
        die(QStringLiteral("the PostgreSQL server packages (postgresql) are not installed"));
    if (!server.start(&why))
        die(why);
    // Builds the source rows on the server: ids 1 to kRows, the class number cycling through 40
    // values (i = 41 gives 41 % 40 + 1 = 2), the birth date cycling through 3000 days, then
    // ANALYZE so table statistics are current before anything is timed.
    if (!server.psql(QStringLiteral("CREATE TABLE people (id integer, name text, class text, born date, photo text);"
                                    "INSERT INTO people SELECT i, '持卡人' || i, (i % 40 + 1) || '班', "
                                    "date '2005-01-01' + (i % 3000), 'photos/' || i || '.jpg' FROM generate_series(1, %1) i;"
                                    "ANALYZE people;").arg(kRows),
                     &why))
        die(why);

    QTemporaryDir dir;
    const QString copyFile = dir.filePath(QStringLiteral("people.copy"));
    // psql's COPY of the same rows to a file, the yardstick.
    auto psqlCopy = [&] {
        // A new psql process is started each round, so its startup time is part of the yardstick.
        QProcess psql;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The password goes into the child's environment only, so psql can connect without
        // prompting.
        env.insert(QStringLiteral("PGPASSWORD"), server.password());
        psql.setProcessEnvironment(env);
        // -X skips the user's startup file and -q quiets output; \copy writes the rows to copyFile
        // on the client side, the same side the import writes its table.
        psql.start(server.psqlProgram(), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"), server.host(), QStringLiteral("-p"),
                                          QString::number(server.port()), QStringLiteral("-U"), server.superuser(), QStringLiteral("-d"),
                                          QStringLiteral("postgres"), QStringLiteral("-c"),
                                          QStringLiteral("\\copy (SELECT * FROM people) TO '%1'").arg(copyFile)});
        // Waits at most two minutes; a timeout or a nonzero exit code aborts with psql's error
        // output.
        if (!psql.waitForFinished(120000) || psql.exitCode() != 0)
            die(QStringLiteral("psql COPY failed: ") + QString::fromUtf8(psql.readAllStandardError()));
    };

    const DatabaseConnection connection{QStringLiteral("bench"), QStringLiteral("QPSQL"), server.host(), server.port(),
                                        QStringLiteral("postgres"), server.superuser(), PasswordSource::Ask};
    DatabaseImport source;
    source.connection = connection.name;
    source.query.table = QStringLiteral("people");
    // maxRows equals the row count, so the whole server table is read.
    source.query.maxRows = kRows;
    // Each pair binds a server column to a table field of newTable().
    source.bindings = {{QStringLiteral("id"), QStringLiteral("学号")}, {QStringLiteral("name"), QStringLiteral("姓名")},
                       {QStringLiteral("class"), QStringLiteral("班级")}, {QStringLiteral("born"), QStringLiteral("生日")},
                       {QStringLiteral("photo"), QStringLiteral("照片")}};
    const QString tablePath = dir.filePath(QStringLiteral("学生.DBF"));
    ClientDataSet table;
    int rows = 0;
    // Appends into the table at tablePath; the count of added rows must equal kRows, which holds
    // only if the file was empty before.
    auto import = [&] {
        rows = ImportDatabaseIntoTable(table, tablePath, connection, server.password(), source, DatabaseImportMode::Append).added;
        if (rows != kRows)
            die(QStringLiteral("the import lost rows"));
    };
    // The untimed preparation for each import: an empty table is saved over tablePath so the
    // Append import never starts from the rows of an earlier round.
    auto freshTable = [&] {
        table = newTable();
        table.saveToFile(tablePath);
    };
    // Only the server read, with no binding or saving, so read time can be compared with copy time
    // on its own.
    auto read = [&] {
        if (DatabaseSession(connection, server.password()).read(source.query, {}).sheet.rows.size() != size_t(kRows))
            die(QStringLiteral("the read lost rows"));
    };
    // The three in turn, round after round, so that the machine's slower moments fall on
    // each alike; the best round of each counts.
    double copyMs = 1e300, readMs = 1e300, importMs = 1e300;
    std::vector<double> ratios;
    // Round one is kept apart because it is the only round that pays for the process's first
    // memory growth.
    double firstImportMs = 0, firstCopyMs = 0;
    for (int i = 0; i < kPairedRounds; ++i) {
        const double c = bestOf(psqlCopy, {}, 1);
        const double r = bestOf(read, {}, 1);
        const double m = bestOf(import, freshTable, 1);
        if (i == 0) {
            firstCopyMs = c;
            firstImportMs = m;
        }
        copyMs = std::min(copyMs, c);
        readMs = std::min(readMs, r);
        importMs = std::min(importMs, m);
        // Each ratio pairs an import with the copy run just before it in the same round, so slow
        // moments of the machine affect both.
        ratios.push_back(m / c);
    }
    // Sorted so that ratios[size / 2] is the median.
    std::sort(ratios.begin(), ratios.end());

    // Where an import's time goes, each step alone.
    DatabaseRows readRows;
    // Each step below runs kRounds times alone; readRows from the read is kept as input for the
    // bind step.
    const double readOnlyMs = bestOf([&] { readRows = DatabaseSession(connection, server.password()).read(source.query, {}); });
    ClientDataSet bound;
    // A new table for each round, so bound rows do not pile up from one round to the next.
    const double bindMs = bestOf([&] {
        bound = newTable();
        ImportSheetRows(bound, readRows.sheet, source.bindings);
    });
    QByteArray image;
    // The bytes are kept and handed to the commit step below, so commit measures writing only.
    const double encodeMs = bestOf([&] { image = bound.saveToBytes(); });
    const double commitMs = bestOf([&] {
        CommitTableAndSettings(tablePath, image, ImportSettings{connection.name, 2, QString(), QString(), QString()});
    });
    // Every measurement is done here; the server is stopped before reporting.
    server.stop();

    // Ratios below 1 mean faster than psql's COPY; for example, a copy of 200 ms and an import of
    // 280 ms give 1.40, inside the 1.50 target.
    const double readRatio = readMs / copyMs;
    const double ratio = importMs / copyMs;
    std::printf("postgres %d rows, best of %d rounds in turn: psql COPY to a file %.1f ms; read %.1f ms (ratio %.2f); "
                "read + bind + save %.1f ms, ratio %.2f (target <= 1.50)%s; median ratio of a round %.2f\n",
                kRows, kPairedRounds, copyMs, readMs, readRatio, importMs, ratio, ratio <= 1.5 ? "" : "  ** over target **",
                ratios[ratios.size() / 2]);
    // The process's first import also pays for the memory it takes from the system.
    std::printf("  first round: psql COPY %.1f ms, import %.1f ms (ratio %.2f)\n", firstCopyMs, firstImportMs,
                firstImportMs / firstCopyMs);
    // image.size() is cast to long long to match the %lld conversion.
    std::printf("  steps alone: read %.1f ms, bind %.1f ms, table image %.1f ms (%lld bytes), table and settings written %.1f ms\n",
                readOnlyMs, bindMs, encodeMs, static_cast<long long>(image.size()), commitMs);
    return 0;
}
