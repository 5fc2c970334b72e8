// The print log as a file several programs share: runs whose program ended at each step are
// settled by the disk when the log is next opened, two writers at once lose nothing, a
// damaged log is set aside untouched, a full disk stops a run before it starts, and the
// entries are found again by date, template, table and text (bound, never pasted into SQL).
#include "common/Error.h"
#include "printlog/PrintLog.h"
#include "printlog/PrintLogQuery.h"
#include "printlog/PrintedRecords.h"
#include "printlog/RecordKeys.h"
#include "store/ClientDataSet.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

// The temporary directory serves as the program folder, and the log file lives under it.
QString programFolder(const QTemporaryDir &dir)
{
    return dir.path();
}

// The table path is "table/<name>.DBF", the form that the filter rows below match against.
LogRunStart startOf(LogOutput output, const QString &templatePath, const QString &table)
{
    LogRunStart s;
    s.output = output;
    s.templatePath = templatePath;
    s.frontPage = QStringLiteral("正面");
    s.tablePath = QStringLiteral("table/") + table + QStringLiteral(".DBF");
    s.tableName = table;
    s.keyField = QStringLiteral("工号");
    s.destination = QStringLiteral("打印机甲");
    return s;
}

// Card i gets row i, one copy and an identity of "工号=<key>；姓名=<name>". The name is what the text
// filter finds.
std::vector<LogCard> cardsOf(const QStringList &keys, const QString &name = QStringLiteral("张三"))
{
    std::vector<LogCard> cards;
    for (int i = 0; i < keys.size(); ++i)
        cards.push_back({i, keys[i], QStringLiteral("工号=%1；姓名=%2").arg(keys[i], name), QStringLiteral("正面"), 1, {}, {}});
    return cards;
}

// A whole print: planned, staged and out.
qint64 printed(PrintLog &log, const LogRunStart &start, const std::vector<LogCard> &cards)
{
    const qint64 run = log.beginRun(start, cards);
    std::vector<std::pair<int, int>> rows;
    for (const LogCard &c : cards)
        rows.emplace_back(c.row, c.copies);
    log.stageRows(run, rows);
    log.finishRun(run, RunOutcome::Out);
    return run;
}

// KARTOVO_PRINTLOG_WRITER is the writer program's path. The caller owns the returned process and
// wraps it in a unique_ptr.
QProcess *startWriter(const QStringList &args)
{
    auto *p = new QProcess;
    p->start(QStringLiteral(KARTOVO_PRINTLOG_WRITER), args);
    return p;
}

// Keys are sorted so the comparison does not depend on the order the log returns entries.
QStringList keysOf(const std::vector<LogRow> &rows, EntryState state)
{
    QStringList keys;
    for (const LogRow &r : rows)
        if (r.state == state)
            keys << r.key;
    keys.sort();
    return keys;
}

} // namespace

class TestPrintLog : public QObject
{
    Q_OBJECT

private slots:
    void settledAfterProgramEnded_data();
    void settledAfterProgramEnded();
    void twoWritersLoseNothing();
    void damagedLogIsSetAside_data();
    void damagedLogIsSetAside();
    void fullDiskStopsTheRunBeforeItStarts();
    void finishedRuns_data();
    void finishedRuns();
    void reprintsPointAtTheFirst();
    void defaultKeyField_data();
    void defaultKeyField();
    void filters_data();
    void filters();
    void csvCells();
};

// The columns are the keys settled as done, the number settled as unconfirmed, the number of keys
// still to go, and the run's final state. A pdf counts only once renamed into place. A printer job
// that was staged may have been sent, so its three cards become unconfirmed with none to go.
void TestPrintLog::settledAfterProgramEnded_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("done");
    QTest::addColumn<int>("unconfirmed");
    QTest::addColumn<int>("toGo");
    QTest::addColumn<int>("runState");
    const QStringList none;
    const QStringList k3{QStringLiteral("K-0"), QStringLiteral("K-1"), QStringLiteral("K-2")};
    const int stopped = int(RunState::Stopped);
    const int done = int(RunState::Done);
    QTest::newRow("pdf: cards planned") << "pdf" << "planned" << none << 0 << 3 << stopped;
    QTest::newRow("pdf: cards staged, file not renamed") << "pdf" << "staged" << none << 0 << 3 << stopped;
    QTest::newRow("pdf: renamed into place") << "pdf" << "renamed" << k3 << 0 << 0 << done;
    QTest::newRow("pictures: staged, none written") << "pictures" << "staged" << none << 0 << 4 << stopped;
    // p1.jpg was there before the run: only a new file there counts.
    QTest::newRow("pictures: two written") << "pictures" << "half" << QStringList{"P-0", "P-1"} << 0 << 2 << stopped;
    QTest::newRow("pictures: all written") << "pictures" << "written"
                                           << QStringList{"P-0", "P-1", "P-2", "P-3"} << 0 << 0 << done;
    QTest::newRow("printer: planned") << "printer" << "planned" << none << 0 << 3 << stopped;
    QTest::newRow("printer: staged, job maybe sent") << "printer" << "staged" << none << 3 << 0 << done;
}

// An earlier out.pdf and p1.jpg are written first. Settling must then tell files from before the
// run apart from ones the run wrote.
void TestPrintLog::settledAfterProgramEnded()
{
    QFETCH(QString, kind);
    QFETCH(QString, step);
    QFETCH(QStringList, done);
    QFETCH(int, unconfirmed);
    QFETCH(int, toGo);
    QFETCH(int, runState);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    QVERIFY(writeBytes(QDir(out).filePath(QStringLiteral("out.pdf")), "%PDF-1.4 an earlier run\n%%EOF\n"));
    QVERIFY(writeBytes(QDir(out).filePath(QStringLiteral("p1.jpg")), "an earlier picture"));

    std::unique_ptr<QProcess> writer(startWriter({QStringLiteral("stop"), programFolder(dir), kind, step, out}));
    QVERIFY(writer->waitForFinished(30000));
    QCOMPARE(writer->exitCode(), 0);

    // The next program to open the log finds the run's program gone and settles it.
    PrintLog log(programFolder(dir), PrintLog::Access::Write);
    const std::vector<LogRow> rows = ReadLog(log, LogFilter());
    QCOMPARE(keysOf(rows, EntryState::Done), done);
    QCOMPARE(int(keysOf(rows, EntryState::Unconfirmed).size()), unconfirmed);
    // The writer's run is the first in a fresh log, so its id is 1.
    const std::optional<LoggedRun> run = FindRun(log, 1);
    QVERIFY(run);
    QCOMPARE(int(run->state), runState);
    QCOMPARE(int(run->keysToGo.size()), toGo);
    // When a pdf run never got its file into place, the earlier out.pdf must still hold its old
    // bytes untouched.
    if (kind == QLatin1String("pdf") && done.isEmpty())
        QCOMPARE(readBytes(QDir(out).filePath(QStringLiteral("out.pdf"))), QByteArray("%PDF-1.4 an earlier run\n%%EOF\n"));
}

// Two processes each note 25 runs of 20 cards at once. 2 × 25 × 20 = 1000 entries, all with
// distinct keys, and run ids 1 to 50 must all end Done.
void TestPrintLog::twoWritersLoseNothing()
{
    QTemporaryDir dir;
    constexpr int runs = 25;
    constexpr int cards = 20;
    std::unique_ptr<QProcess> a(startWriter({QStringLiteral("runs"), programFolder(dir), QString::number(runs),
                                             QString::number(cards), QStringLiteral("A")}));
    std::unique_ptr<QProcess> b(startWriter({QStringLiteral("runs"), programFolder(dir), QString::number(runs),
                                             QString::number(cards), QStringLiteral("B")}));
    QVERIFY(a->waitForFinished(120000));
    QVERIFY(b->waitForFinished(120000));
    QVERIFY2(a->exitCode() == 0, a->readAllStandardError().constData());
    QVERIFY2(b->exitCode() == 0, b->readAllStandardError().constData());

    // Read access is enough here, since the writers have finished and nothing is left to settle.
    PrintLog log(programFolder(dir), PrintLog::Access::Read);
    const std::vector<LogRow> rows = ReadLog(log, LogFilter());
    QCOMPARE(int(rows.size()), 2 * runs * cards);
    QSet<QString> keys;
    for (const LogRow &r : rows) {
        QCOMPARE(r.state, EntryState::Done);
        keys.insert(r.key);
    }
    QCOMPARE(int(keys.size()), 2 * runs * cards);
    for (qint64 id = 1; id <= 2 * runs; ++id)
        QCOMPARE(int(FindRun(log, id)->state), int(RunState::Done));
}

void TestPrintLog::damagedLogIsSetAside_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("not a database") << "garbage";
    QTest::newRow("cut short") << "truncated";
    QTest::newRow("another program's database") << "foreign";
    QTest::newRow("a page overwritten") << "page";
}

// 3000 cards make the file larger than 100000 bytes. Halving it, or overwriting 4096 bytes from
// its middle, therefore lands inside stored data. "foreign" is a valid SQLite file holding only
// another table.
void TestPrintLog::damagedLogIsSetAside()
{
    QFETCH(QString, damage);
    QTemporaryDir dir;
    const QString path = PrintLog::filePath(programFolder(dir));
    {
        PrintLog log(programFolder(dir), PrintLog::Access::Write);
        QStringList keys;
        for (int i = 0; i < 3000; ++i)
            keys << QStringLiteral("K%1").arg(i);
        printed(log, startOf(LogOutput::Pdf, QStringLiteral("template/卡.tml"), QStringLiteral("人员")), cardsOf(keys));
    }
    QByteArray bytes = readBytes(path);
    QVERIFY(bytes.size() > 100000);
    if (damage == QLatin1String("garbage")) {
        bytes = QByteArray(8192, 'x');
    } else if (damage == QLatin1String("truncated")) {
        bytes.truncate(bytes.size() / 2);
    } else if (damage == QLatin1String("page")) {
        for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 4096; ++i)
            bytes[i] = char(0x5a);
    } else {
        QFile::remove(path);
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE notes(x TEXT); INSERT INTO notes VALUES ('mine')", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        bytes = readBytes(path);
    }
    QVERIFY(writeBytes(path, bytes));

    // Opening must throw with "已损坏" in the message instead of opening or repairing the file.
    try {
        PrintLog log(programFolder(dir), PrintLog::Access::Write);
        QFAIL("a damaged log was opened");
    } catch (const KartovoError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("已损坏")), qPrintable(e.message()));
    }
    // Set aside as it was, and a fresh log in its place at the next opening.
    const QStringList aside = QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral("PrintLog-damaged-*.db")});
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readBytes(QFileInfo(path).dir().filePath(aside.first())), bytes);
    QVERIFY(!QFileInfo::exists(path));
    PrintLog fresh(programFolder(dir), PrintLog::Access::Write);
    QVERIFY(ReadLog(fresh, LogFilter()).empty());
}

// One run of one card is written first. Its file bytes are then the baseline that a failed run
// must leave unchanged.
void TestPrintLog::fullDiskStopsTheRunBeforeItStarts()
{
    QTemporaryDir dir;
    const QString path = PrintLog::filePath(programFolder(dir));
    {
        PrintLog log(programFolder(dir), PrintLog::Access::Write);
        printed(log, startOf(LogOutput::Pdf, QStringLiteral("template/卡.tml"), QStringLiteral("人员")),
                cardsOf({QStringLiteral("K1")}));
    }
    const QByteArray before = readBytes(path);
    QStringList keys;
    for (int i = 0; i < 2000; ++i)
        keys << QStringLiteral("L%1").arg(i);
    {
        PrintLog log(programFolder(dir), PrintLog::Access::Write);
        // The limit is built from the log's present size and lives only in this block. A 2000-card
        // run must then fail with "无法写入打印记录".
        const FileSizeLimit full(before.size());
        try {
            log.beginRun(startOf(LogOutput::Pdf, QStringLiteral("template/卡.tml"), QStringLiteral("人员")), cardsOf(keys));
            QFAIL("a run began on a full disk");
        } catch (const KartovoError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("无法写入打印记录")), qPrintable(e.message()));
        }
    }
    // Unchanged bytes, a single entry and no run 2 show that the failed run left no trace.
    QCOMPARE(readBytes(path), before);
    PrintLog log(programFolder(dir), PrintLog::Access::Write);
    QCOMPARE(int(ReadLog(log, LogFilter()).size()), 1);
    QVERIFY(!FindRun(log, 2));
}

// Four cards are planned and the first "staged" of them are staged with two copies each. Only a
// run that went out turns its staged cards into entries. Cards never staged, or staged in a run
// that did not go out, remain to go: the printer error run stages 3 yet has 0 entries and all 4 to
// go.
void TestPrintLog::finishedRuns_data()
{
    QTest::addColumn<int>("output");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("staged");      // rows staged of 4
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("toGo");
    QTest::newRow("pdf out") << int(LogOutput::Pdf) << int(RunOutcome::Out) << 4 << 4 << 0;
    QTest::newRow("pdf cancelled") << int(LogOutput::Pdf) << int(RunOutcome::NotOut) << 4 << 0 << 4;
    QTest::newRow("printer, sides 1-2 only") << int(LogOutput::Printer) << int(RunOutcome::Out) << 2 << 2 << 2;
    QTest::newRow("printer error") << int(LogOutput::Printer) << int(RunOutcome::NotOut) << 3 << 0 << 4;
}

void TestPrintLog::finishedRuns()
{
    QFETCH(int, output);
    QFETCH(int, outcome);
    QFETCH(int, staged);
    QFETCH(int, entries);
    QFETCH(int, toGo);
    QTemporaryDir dir;
    PrintLog log(programFolder(dir), PrintLog::Access::Write);
    const QStringList keys{QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3"), QStringLiteral("K4")};
    const qint64 run = log.beginRun(startOf(LogOutput(output), QStringLiteral("template/卡.tml"), QStringLiteral("人员")),
                                    cardsOf(keys));
    // Nothing is an entry before it went out.
    QVERIFY(ReadLog(log, LogFilter()).empty());
    std::vector<std::pair<int, int>> rows;
    for (int i = 0; i < staged; ++i)
        rows.emplace_back(i, 2);
    log.stageRows(run, rows);
    // Staging alone makes no entry either. Only finishRun does.
    QVERIFY(ReadLog(log, LogFilter()).empty());
    log.finishRun(run, RunOutcome(outcome), QStringLiteral("说明"));
    const std::vector<LogRow> read = ReadLog(log, LogFilter());
    QCOMPARE(int(read.size()), entries);
    for (const LogRow &r : read)
        QCOMPARE(r.copies, 2);
    const std::optional<LoggedRun> logged = FindRun(log, run);
    QCOMPARE(int(logged->keysToGo.size()), toGo);
    // A run with any key still to go ends Stopped. Otherwise it ends Done.
    QCOMPARE(logged->state, toGo ? RunState::Stopped : RunState::Done);
    // Keys to go are the unstaged tail, in planned order. With 2 to go, mid(2) gives K3 and K4.
    // With 0 to go, mid(4) is empty.
    QCOMPARE(logged->keysToGo, keys.mid(4 - toGo));
}

void TestPrintLog::reprintsPointAtTheFirst()
{
    QTemporaryDir dir;
    PrintLog log(programFolder(dir), PrintLog::Access::Write);
    const LogRunStart first = startOf(LogOutput::Pdf, QStringLiteral("template/卡.tml"), QStringLiteral("人员"));
    printed(log, first, cardsOf({QStringLiteral("K1"), QStringLiteral("K2")}));
    LogRunStart again = first;
    again.reason = QStringLiteral("补办");
    printed(log, again, cardsOf({QStringLiteral("K2")}));
    printed(log, again, cardsOf({QStringLiteral("K2")}));
    // Pictures are no prints: never a reprint, never a first.
    LogRunStart pictures = first;
    pictures.output = LogOutput::Pictures;
    printed(log, pictures, cardsOf({QStringLiteral("K3")}));
    printed(log, first, cardsOf({QStringLiteral("K3")}));

    // Read oldest first, the rows are K1 and K2 of the first run, two reprints of K2, then K3 as a
    // picture and K3 as a print.
    LogFilter oldestFirst;
    oldestFirst.newestFirst = false;
    const std::vector<LogRow> rows = ReadLog(log, oldestFirst);
    QCOMPARE(int(rows.size()), 6);
    QCOMPARE(rows[0].reprintOf, 0);
    QCOMPARE(rows[1].reprintOf, 0);
    QCOMPARE(rows[2].reprintOf, rows[1].id);
    QCOMPARE(rows[2].reason, QStringLiteral("补办"));
    // The second reprint points at the first print of K2 (rows[1]), not at the reprint before it.
    QCOMPARE(rows[3].reprintOf, rows[1].id);
    QCOMPARE(rows[4].reprintOf, 0);
    // K3's print is not a reprint, because its earlier picture run never counts as a first print.
    QCOMPARE(rows[5].reprintOf, 0);
}

// The expected key is the first field, in table order, whose values are all non-empty and distinct
// after trimming. When no field qualifies, the result is empty. In the last row "a " equals "a"
// and 7 repeats, so neither field qualifies.
void TestPrintLog::defaultKeyField_data()
{
    QTest::addColumn<QStringList>("names");     // field 姓名
    QTest::addColumn<QStringList>("numbers");   // field 学号
    QTest::addColumn<QString>("key");
    QTest::newRow("names repeat, numbers unique") << QStringList{"张三", "李四", "张三"} << QStringList{"1", "2", "3"}
                                                  << "学号";
    QTest::newRow("first unique field wins") << QStringList{"张三", "李四", "王五"} << QStringList{"1", "2", "3"} << "姓名";
    QTest::newRow("an empty value is no key") << QStringList{"张三", "张三", "王五"} << QStringList{"1", "", "3"}
                                              << "";
    QTest::newRow("blanks around count as the same") << QStringList{"a", "b", "a "} << QStringList{"7", "7", "8"} << "";
}

void TestPrintLog::defaultKeyField()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, numbers);
    QFETCH(QString, key);
    ClientDataSet table;
    table.addFieldDef(QStringLiteral("照片"), FieldType::ftBlob);
    table.addFieldDef(QStringLiteral("姓名"), FieldType::ftString, 20);
    table.addFieldDef(QStringLiteral("学号"), FieldType::ftString, 20);
    table.createDataSet();
    for (int i = 0; i < names.size(); ++i)
        table.appendRow({QVariant(QByteArray("x") + QByteArray::number(i)), names[i],
                         numbers[i].isEmpty() ? QVariant() : QVariant(numbers[i])});
    // The blob field 照片 comes first with distinct values, yet it is never chosen.
    QCOMPARE(DefaultKeyField(table), key);
    // A choice kept for the table wins while the table has the field.
    QTemporaryDir dir;
    PrintLog log(programFolder(dir), PrintLog::Access::Write);
    // A key field kept for the table path wins while the table has that field. A kept name the
    // table lacks falls back to the default choice.
    log.setKeyField(QStringLiteral("t.DBF"), QStringLiteral("姓名"));
    QCOMPARE(KeyFieldFor(&log, QStringLiteral("t.DBF"), table), QStringLiteral("姓名"));
    log.setKeyField(QStringLiteral("t.DBF"), QStringLiteral("已删除的字段"));
    QCOMPARE(KeyFieldFor(&log, QStringLiteral("t.DBF"), table), key);
}

// fromDays and toDays count days back from today, and both ends are whole days included. "%"
// matches only C1's "100%", and "_" matches nothing. Both are therefore literal characters, not
// LIKE wildcards. Quote text is matched as plain text too.
void TestPrintLog::filters_data()
{
    QTest::addColumn<int>("fromDays");   // days before today; -1: none
    QTest::addColumn<int>("toDays");
    QTest::addColumn<QStringList>("templates");
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("keys");
    const QStringList none;
    QTest::newRow("everything") << -1 << -1 << none << none << "" << QStringList{"A1", "A2", "B1", "C1"};
    QTest::newRow("last week only") << 7 << 0 << none << none << "" << QStringList{"A1", "A2", "B1"};
    QTest::newRow("a day long ago") << 40 << 40 << none << none << "" << QStringList{"C1"};
    QTest::newRow("one template") << -1 << -1 << QStringList{"template/学生卡.tml"} << none << ""
                                  << QStringList{"A1", "A2", "C1"};
    QTest::newRow("one table") << -1 << -1 << none << QStringList{"table/教师.DBF"} << "" << QStringList{"B1"};
    QTest::newRow("a name") << -1 << -1 << none << none << "李四" << QStringList{"A2"};
    QTest::newRow("a reason") << -1 << -1 << none << none << "补办" << QStringList{"B1"};
    QTest::newRow("percent is a character") << -1 << -1 << none << none << "%" << QStringList{"C1"};
    QTest::newRow("underscore is a character") << -1 << -1 << none << none << "_" << none;
    QTest::newRow("SQL stays text") << -1 << -1 << none << none << "' OR 1=1 --" << none;
    QTest::newRow("text and table together") << -1 << -1 << QStringList{"template/学生卡.tml"} << none << "张"
                                             << QStringList{"A1", "C1"};
}

void TestPrintLog::filters()
{
    QFETCH(int, fromDays);
    QFETCH(int, toDays);
    QFETCH(QStringList, templates);
    QFETCH(QStringList, tables);
    QFETCH(QString, text);
    QFETCH(QStringList, keys);
    QTemporaryDir dir;
    PrintLog log(programFolder(dir), PrintLog::Access::Write);
    const LogRunStart students = startOf(LogOutput::Pdf, QStringLiteral("template/学生卡.tml"), QStringLiteral("学生"));
    printed(log, students, {{0, "A1", "学号=A1；姓名=张三", "正面", 1, {}, {}}, {1, "A2", "学号=A2；姓名=李四", "正面", 1, {}, {}}});
    LogRunStart teachers = startOf(LogOutput::Printer, QStringLiteral("template/教师卡.tml"), QStringLiteral("教师"));
    teachers.reason = QStringLiteral("补办");
    printed(log, teachers, {{0, "B1", "工号=B1；姓名=王五", "正面", 1, {}, {}}});
    printed(log, students, {{2, "C1", "学号=C1；姓名=张六 100%", "正面", 1, {}, {}}});
    // The last one was printed forty days ago.
    const qint64 longAgo = QDateTime::currentDateTime().addDays(-40).toMSecsSinceEpoch();
    // The entry's time is moved through the raw SQLite handle. Times are stored as milliseconds
    // since the epoch in the entries table.
    const QByteArray sql = "UPDATE entries SET time = " + QByteArray::number(longAgo) + " WHERE record_key = 'C1'";
    QCOMPARE(sqlite3_exec(log.handle(), sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);

    LogFilter f;
    const QDate today = QDate::currentDate();
    if (fromDays >= 0)
        f.from = today.addDays(-fromDays);
    if (toDays >= 0)
        f.to = today.addDays(-toDays);
    f.templates = templates;
    f.tables = tables;
    f.text = text;
    QStringList found;
    for (const LogRow &r : ReadLog(log, f))
        found << r.key;
    found.sort();
    QCOMPARE(found, keys);
    // The entries are all still there.
    QCOMPARE(int(ReadLog(log, LogFilter()).size()), 4);
}

// The header row starts "编号,时间,运行" and lines end in CRLF. A cell starting with "=" gets a leading
// apostrophe. Cells with quotes or line breaks are wrapped in quotes, with inner quotes doubled.
// "-5" stays as it is. Time is written as yyyy-MM-dd HH:mm:ss.
void TestPrintLog::csvCells()
{
    LogRow row;
    row.id = 7;
    row.run = 3;
    row.timeMs = QDateTime(QDate(2024, 9, 1), QTime(8, 30)).toMSecsSinceEpoch();
    row.key = QStringLiteral("=HYPERLINK(\"x\")");
    row.identity = QStringLiteral("姓名=张三，\"小张\"\n二班");
    row.reason = QStringLiteral("-5");
    row.copies = 2;
    const QByteArray csv = LogCsv({row});
    const QList<QByteArray> lines = csv.split('\n');
    QVERIFY(csv.startsWith("编号,时间,运行,"));
    QVERIFY(csv.endsWith("\r\n"));
    QVERIFY(csv.contains(",\"'=HYPERLINK(\"\"x\"\")\","));
    QVERIFY(csv.contains("\"姓名=张三，\"\"小张\"\"\n二班\""));
    QVERIFY(csv.contains(",-5,"));
    QVERIFY(csv.contains("7,2024-09-01 08:30:00,3,"));
}

QTEST_GUILESS_MAIN(TestPrintLog)
#include "tst_PrintLog.moc"
