// Saving and loading a large table through the client dataset, against plain SQLite doing
// the same work on the same rows: a prepared insert in one transaction into a file
// database, and a select of every row into memory.
#include "BenchClock.h"

#include "store/ClientDataSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// 100 000 rows of 10 fields, with each figure the best of 5 rounds.
constexpr int kRows = 100000;
constexpr int kFields = 10;
constexpr int kRounds = 5;

using Rows = std::vector<std::vector<QString>>;

// Odd columns hold CJK text and even ones ASCII. For example, row 2, column 3 gives 持卡人23号, and
// row 2, column 0 gives value-2-0.
Rows makeRows()
{
    Rows rows(kRows);
    for (int r = 0; r < kRows; ++r) {
        rows[r].reserve(kFields);
        for (int c = 0; c < kFields; ++c)
            rows[r].push_back(c % 2 ? QStringLiteral("持卡人%1号").arg(r * kFields + c)
                                    : QStringLiteral("value-%1-%2").arg(r).arg(c));
    }
    return rows;
}

// If opening failed before a handle existed, "no database" is printed instead of the SQLite
// message. The process exits either way.
void fail(sqlite3 *db, const char *what)
{
    std::fprintf(stderr, "%s: %s\n", what, db ? sqlite3_errmsg(db) : "no database");
    std::exit(1);
}

void sqliteWrite(const QString &path, const Rows &rows)
{
    // Removing the previous round's file lets CREATE TABLE succeed on every round.
    QFile::remove(path);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        fail(db, "open");
    // With 10 fields this builds "CREATE TABLE t(c0 TEXT,...,c9 TEXT)" and an insert with ten ?
    // placeholders.
    QByteArray create = "CREATE TABLE t(";
    QByteArray insert = "INSERT INTO t VALUES(";
    for (int c = 0; c < kFields; ++c) {
        create += (c ? ",c" : "c") + QByteArray::number(c) + " TEXT";
        insert += c ? ",?" : "?";
    }
    create += ")";
    insert += ")";
    // All inserts run inside one transaction between BEGIN and COMMIT, so the file is committed
    // once.
    if (sqlite3_exec(db, create.constData(), nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db, "create");
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, insert.constData(), -1, &s, nullptr) != SQLITE_OK)
        fail(db, "prepare");
    for (const auto &row : rows) {
        // Reset returns the statement to its start so it can be stepped again with new bindings.
        sqlite3_reset(s);
        for (int c = 0; c < kFields; ++c) {
            const QByteArray u = row[c].toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because u is destroyed
            // at the end of each iteration.
            sqlite3_bind_text(s, c + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(s) != SQLITE_DONE)
            fail(db, "insert");
    }
    sqlite3_finalize(s);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db, "commit");
    sqlite3_close(db);
}

Rows sqliteRead(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        fail(db, "open");
    sqlite3_stmt *s = nullptr;
    // ORDER BY rowid returns the rows in insertion order.
    if (sqlite3_prepare_v2(db, "SELECT * FROM t ORDER BY rowid", -1, &s, nullptr) != SQLITE_OK)
        fail(db, "prepare");
    Rows rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::vector<QString> row;
        row.reserve(kFields);
        for (int c = 0; c < kFields; ++c)
            row.push_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                                            sqlite3_column_bytes(s, c)));
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

// Wall time and process CPU time of one run; the machine may be shared, so the CPU time
// is shown too and every figure is the best of several interleaved rounds.
struct Timing
{
    // Both values start huge so that the first measurement replaces them.
    double wall = 1e300;
    double cpu = 1e300;
};

// Wall and processor times are recorded in milliseconds. Only the minimum over the rounds is kept.
void measure(Timing &best, const std::function<void()> &work)
{
    const double cpu0 = ProcessCpuSeconds();
    QElapsedTimer t;
    t.start();
    work();
    const double wall = t.nsecsElapsed() / 1e6;
    const double cpu = (ProcessCpuSeconds() - cpu0) * 1e3;
    best.wall = std::min(best.wall, wall);
    best.cpu = std::min(best.cpu, cpu);
}

void report(const char *what, const Timing &store, const Timing &sqlite)
{
    // A ratio above 1 means the client dataset was slower than SQLite.
    std::printf("  %-5s wall  store %8.1f ms   sqlite %8.1f ms   ratio %.2f\n", what, store.wall, sqlite.wall,
                store.wall / sqlite.wall);
    std::printf("  %-5s cpu   store %8.1f ms   sqlite %8.1f ms   ratio %.2f\n", what, store.cpu, sqlite.cpu,
                store.cpu / sqlite.cpu);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString storeFile = dir.filePath(QStringLiteral("bench.DBF"));
    const QString sqliteFile = dir.filePath(QStringLiteral("bench.sqlite"));

    const Rows rows = makeRows();
    ClientDataSet ds;
    for (int c = 0; c < kFields; ++c)
        ds.addFieldDef(QStringLiteral("sField%1").arg(c), FieldType::ftString, 40);
    ds.createDataSet();
    for (const auto &row : rows)
        ds.appendRow(std::vector<QVariant>(row.begin(), row.end()));

    Timing storeSave, sqliteSave, storeLoad, sqliteLoad;
    int loaded = 0;
    size_t read = 0;
    // Within each round the four operations are interleaved, so a slow spell of the machine
    // affects both stores.
    for (int round = 0; round < kRounds; ++round) {
        measure(storeSave, [&] { ds.saveToFile(storeFile); });
        measure(sqliteSave, [&] { sqliteWrite(sqliteFile, rows); });
        measure(storeLoad, [&] {
            ClientDataSet back;
            back.loadFromFile(storeFile);
            loaded = back.recordCount();
        });
        measure(sqliteLoad, [&] { read = sqliteRead(sqliteFile).size(); });
    }
    // The counts come from the last round. The check confirms that both loads returned every row
    // before any timing is reported.
    if (loaded != kRows || read != size_t(kRows)) {
        std::fprintf(stderr, "row count mismatch: store %d, sqlite %zu\n", loaded, read);
        return 1;
    }

    std::printf("%d records x %d string fields, best of %d rounds\n", kRows, kFields, kRounds);
    std::printf("  file size   store %8.1f KiB   sqlite %8.1f KiB\n",
                QFileInfo(storeFile).size() / 1024.0, QFileInfo(sqliteFile).size() / 1024.0);
    report("save", storeSave, sqliteSave);
    report("load", storeLoad, sqliteLoad);
    // The target requires store wall time at most twice SQLite's for both save and load. For
    // example, 300 ms against 160 ms meets it because 300 ≤ 320. The exit code stays 0 either way.
    const bool ok = storeSave.wall <= 2 * sqliteSave.wall && storeLoad.wall <= 2 * sqliteLoad.wall;
    std::printf("  target (wall time within 2x of plain SQLite each way): %s\n", ok ? "met" : "MISSED");
    return 0;
}
