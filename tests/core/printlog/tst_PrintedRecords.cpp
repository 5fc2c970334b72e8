// What the log says about a table's records, case by case: the records not printed yet on a
// page, the cards a stopped run still had to print found again in a table that changed since,
// and the entries of a real run held against the codes read back from its PDF.
#include "document/TemplateFile.h"
#include "output/PrintRun.h"
#include "printlog/PrintLogQuery.h"
#include "printlog/PrintedRecords.h"
#include "printlog/RunLog.h"
#include "store/ClientDataSet.h"
#include "support/PrintOracle.h"

#include <QTemporaryDir>
#include <QtTest>

#include <map>

namespace {

// Each run noted here stores these two paths, and UnprintedRows and LastStoppedRun look runs up by
// the same paths. A change to either constant therefore changes both the writing and the querying
// side.
const QString kTemplate = QStringLiteral("template/卡.tml");
const QString kTable = QStringLiteral("table/卡/学生.DBF");

// Builds an in-memory table with the key field 学号 and a name field, one row per key in the given
// order. The row index is the key's position in keys, which is what the expected Rows in the data
// tables count.
ClientDataSet students(const QStringList &keys)
{
    ClientDataSet table;
    table.addFieldDef(QStringLiteral("学号"), FieldType::ftString, 20);
    table.addFieldDef(QStringLiteral("姓名"), FieldType::ftString, 20);
    table.createDataSet();
    for (const QString &k : keys)
        table.appendRow({k, QStringLiteral("学生") + k});
    return table;
}

// A print (or export) of keys on page, ending as outcome; rows staged: the first `staged`.
qint64 note(PrintLog &log, const QString &page, const QStringList &keys, LogOutput output, RunOutcome outcome,
            int staged = -1, const QString &keyField = QStringLiteral("学号"))
{
    // With staged left at -1 every card is staged; a value such as 2 stages only rows 0 and 1
    // before the run is finished. Each card's record number is its index in keys, so a key's card
    // and its row share one number.
    LogRunStart start;
    start.output = output;
    start.templatePath = kTemplate;
    start.frontPage = page;
    start.tablePath = kTable;
    start.tableName = QStringLiteral("学生");
    start.keyField = keyField;
    std::vector<LogCard> cards;
    for (int i = 0; i < keys.size(); ++i)
        cards.push_back({i, keys[i], QString(), page, 1, {}, {}});
    const qint64 run = log.beginRun(start, cards);
    std::vector<std::pair<int, int>> rows;
    // Example: five keys with staged 2 give rows {(0,1),(1,1)}; the remaining three cards stay in
    // the run unstaged.
    for (int i = 0; i < (staged < 0 ? int(keys.size()) : staged); ++i)
        rows.emplace_back(i, 1);
    // Rows are staged before finishRun, so the outcome applies to a run whose staged cards are
    // already recorded.
    log.stageRows(run, rows);
    log.finishRun(run, outcome);
    return run;
}

using Rows = std::vector<int>;

} // namespace

// Lets QTest table columns hold a std::vector<int>; without it addColumn<Rows> and QFETCH(Rows, …)
// do not compile.
Q_DECLARE_METATYPE(Rows)

class TestPrintedRecords : public QObject
{
    Q_OBJECT

private slots:
    void unprinted_data();
    void unprinted();
    void resume_data();
    void resume();
    void entriesMatchThePdf();
};

// Expected rows are indexes into the table as it stands when queried. Example: with S1 and S3
// printed on 正面, the table S1..S5 leaves S2, S4 and S5, which are rows 1, 3 and 4.
void TestPrintedRecords::unprinted_data()
{
    QTest::addColumn<QString>("printedKeys");
    QTest::addColumn<int>("output");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("sortedSince");
    QTest::addColumn<Rows>("expected");
    const int pdf = int(LogOutput::Pdf);
    const int out = int(RunOutcome::Out);
    QTest::newRow("nothing printed") << "" << pdf << out << "正面" << false << Rows{0, 1, 2, 3, 4};
    QTest::newRow("two printed") << "S1,S3" << pdf << out << "正面" << false << Rows{1, 3, 4};
    QTest::newRow("another page is a card of its own") << "S1,S3" << pdf << out << "背面" << false << Rows{0, 1, 2, 3, 4};
    QTest::newRow("a cancelled print printed nothing") << "S1,S2" << pdf << int(RunOutcome::NotOut) << "正面" << false
                                                       << Rows{0, 1, 2, 3, 4};
    QTest::newRow("pictures are no print") << "S2" << int(LogOutput::Pictures) << out << "正面" << false
                                           << Rows{0, 1, 2, 3, 4};
    // A printer run whose outcome is Unknown still hides its card: S4 at row 3 is left out.
    QTest::newRow("an unconfirmed card counts as printed") << "S4" << int(LogOutput::Printer) << int(RunOutcome::Unknown)
                                                           << "正面" << false << Rows{0, 1, 2, 4};
    // The table in the other order: S5, S4, S3, S2, S1.
    QTest::newRow("the table sorted since") << "S1,S2" << pdf << out << "正面" << true << Rows{0, 1, 2};
}

void TestPrintedRecords::unprinted()
{
    QFETCH(QString, printedKeys);
    QFETCH(int, output);
    QFETCH(int, outcome);
    QFETCH(QString, page);
    QFETCH(bool, sortedSince);
    QFETCH(Rows, expected);
    QTemporaryDir dir;
    PrintLog log(dir.path(), PrintLog::Access::Write);
    // An empty printedKeys stands for no run at all; splitting "" would instead note one run with
    // an empty key.
    if (!printedKeys.isEmpty())
        note(log, QStringLiteral("正面"), printedKeys.split(QLatin1Char(',')), LogOutput(output), RunOutcome(outcome));
    QStringList keys{"S1", "S2", "S3", "S4", "S5"};
    if (sortedSince)
        std::reverse(keys.begin(), keys.end());
    const ClientDataSet table = students(keys);
    // The run is always noted on 正面, while the page asked about comes from the row, so the 背面 row
    // checks that pages are kept apart.
    QCOMPARE(UnprintedRows(log, kTable, table, QStringLiteral("学号"), page), expected);
}

// rows are the indexes, in the table as changed, of the three keys the stopped run still had to
// print; missing lists the keys no longer found.
void TestPrintedRecords::resume_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("keyField");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("missing");
    QTest::newRow("the same table") << "" << "学号" << true << Rows{2, 3, 4} << QStringList();
    // With S0 prepended, S3, S4 and S5 move from rows 2, 3, 4 to 3, 4, 5.
    QTest::newRow("a record added at the top") << "insert" << "学号" << true << Rows{3, 4, 5} << QStringList();
    // With S4 removed, S3 stays at row 2 and S5 moves up to row 3; S4 is reported as not found.
    QTest::newRow("a record deleted") << "delete" << "学号" << true << Rows{2, 3} << QStringList{"S4"};
    // With no key field the run notes "1".."5" instead of student keys, and "3", "4", "5" are
    // expected back as rows 2, 3, 4, one less than each number.
    QTest::newRow("records named by number") << "" << "" << true << Rows{2, 3, 4} << QStringList();
    // A later Pdf run of the last three cards on the same page means no stopped run is offered.
    QTest::newRow("the latest print finished") << "finished" << "学号" << false << Rows{} << QStringList();
    // A later run on 背面 does not hide the stopped run on 正面.
    QTest::newRow("the latest print was another page") << "otherPage" << "学号" << true << Rows{2, 3, 4} << QStringList();
}

void TestPrintedRecords::resume()
{
    QFETCH(QString, change);
    QFETCH(QString, keyField);
    QFETCH(bool, offered);
    QFETCH(Rows, rows);
    QFETCH(QStringList, missing);
    QTemporaryDir dir;
    PrintLog log(dir.path(), PrintLog::Access::Write);
    const QStringList keys{"S1", "S2", "S3", "S4", "S5"};
    const QStringList noted = keyField.isEmpty() ? QStringList{"1", "2", "3", "4", "5"} : keys;
    // The printer jammed after two cards: they went out, three did not.
    const qint64 stopped = note(log, QStringLiteral("正面"), noted, LogOutput::Printer, RunOutcome::Out, 2, keyField);
    if (change == QLatin1String("finished"))
        note(log, QStringLiteral("正面"), noted.mid(2), LogOutput::Pdf, RunOutcome::Out, -1, keyField);
    if (change == QLatin1String("otherPage"))
        note(log, QStringLiteral("背面"), noted, LogOutput::Pdf, RunOutcome::Out, -1, keyField);

    // The lookup is by template, page and table, so the 背面 run in the otherPage case is not a
    // candidate.
    const std::optional<LoggedRun> run = LastStoppedRun(log, kTemplate, QStringLiteral("正面"), kTable);
    QCOMPARE(bool(run), offered);
    if (!run)
        return;
    QCOMPARE(run->id, stopped);
    QCOMPARE(run->keysToGo, noted.mid(2));
    QStringList now = keys;
    if (change == QLatin1String("insert"))
        now.prepend(QStringLiteral("S0"));
    if (change == QLatin1String("delete"))
        now.removeAll(QStringLiteral("S4"));
    QStringList notFound;
    // The key field stored with the run drives the lookup, not the test's keyField. notFound
    // collects each key that has no row in the changed table.
    QCOMPARE(RowsOfKeys(students(now), run->keyField, run->keysToGo, &notFound), rows);
    QCOMPARE(notFound, missing);
}

// The run prints six rows with two copies each and a back page. Six rows times two copies times
// two sides gives the 24 cards checked below.
void TestPrintedRecords::entriesMatchThePdf()
{
    oracle::Fixture f;
    QVERIFY(f.isValid());
    const TemplateFile tpl = ReadTemplateFile(f.templatePath());
    PrintRun run;
    run.templatePath = f.templatePath();
    run.programFolder = f.programFolder();
    run.frontPage = tpl.pages[0].sName;
    run.frontContent = tpl.pages[0].bContext;
    run.backPage = tpl.pages[1].sName;
    run.backContent = tpl.pages[1].bContext;
    run.layout = SheetLayout::fromValues(ReadSheetLayout(tpl.pages[0]));
    run.tableFile = f.tablePath();
    run.tableName = QStringLiteral("人员");
    run.rows = {1, 4, 5, 6, 7, 11};
    run.copies = 2;
    run.pdfFile = f.file(QStringLiteral("out.pdf"));
    {
        // The braces end the lifetime of loaded before the PDF and the log are read.
        LoadedPrintRun loaded(run);
        const SheetPrintResult result = PrintRunToPdfLogged(loaded);
        QCOMPARE(result.cards, 24);
    }
    oracle::Run expect;
    expect.rows = run.rows;
    expect.copies = 2;
    expect.back = true;
    const QString difference = oracle::checkPdf(run.pdfFile, expect);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    // Every card read from the PDF has its entry, with as many copies as were read.
    std::map<QString, int> read;
    // Cards whose text starts with 'B' are not counted. read maps each remaining card text to how
    // often it appears across all pages.
    for (const oracle::Page &page : oracle::readPdf(run.pdfFile, expect))
        for (const oracle::Card &card : page)
            if (!card.text.startsWith(QLatin1Char('B')))
                ++read[card.text];
    // The log is opened for reading in the program folder the run was given, which is where the
    // printed run's entries are expected.
    PrintLog log(f.programFolder(), PrintLog::Access::Read);
    std::map<QString, int> logged;
    const std::vector<LogRow> entries = ReadLog(log, LogFilter());
    // Copies are summed per key so that logged can be compared whole with read. The record number
    // is one-based while Fixture::key takes a zero-based index, hence record - 1.
    for (const LogRow &e : entries) {
        logged[e.key] += e.copies;
        QCOMPARE(e.destination, run.pdfFile);
        QCOMPARE(e.backPage, QStringLiteral("背面"));
        QCOMPARE(e.identity, QStringLiteral("工号=") + e.key);
        QCOMPARE(oracle::Fixture::key(e.record - 1), e.key);
    }
    // There is one entry per printed row, not per copy or per side.
    QCOMPARE(int(entries.size()), 6);
    QCOMPARE(logged, read);

    // A card printed again with its reason points at its first entry.
    run.rows = {4};
    run.copies = 1;
    run.reason = QStringLiteral("损坏");
    run.pdfFile = f.file(QStringLiteral("again.pdf"));
    LoadedPrintRun again(run);
    PrintRunToPdfLogged(again);
    const std::vector<LogRow> after = ReadLog(log, LogFilter());
    QCOMPARE(int(after.size()), 7);
    // The new entry comes first in what ReadLog returns, so front() is the reprint.
    QCOMPARE(after.front().key, oracle::Fixture::key(4));
    QCOMPARE(after.front().reason, QStringLiteral("损坏"));
    // Only the first run's entry for the same key is compared, and reprintOf must hold that
    // entry's id.
    for (const LogRow &e : entries)
        if (e.key == oracle::Fixture::key(4))
            QCOMPARE(after.front().reprintOf, e.id);
}

QTEST_GUILESS_MAIN(TestPrintedRecords)
#include "tst_PrintedRecords.moc"
