// The print log in the data editor: beside the grid, when each record was printed (found by
// its key wherever it is in the table), and "选择未打印的记录" selecting the others.
#include "support_tabulix.h"
#include "PrintedColumn.h"
#include "SheetView.h"
#include "XLSheet_U.h"

#include "data/TableSheetModel.h"
#include "printlog/PrintLog.h"

#include <QAction>
#include <QDir>
#include <QTest>

namespace {

// The field list the designer starts with; 学号 comes first, so column 0 holds the key that every
// logged run names and that marks() and selectedKeys() read.
const FieldList kFields{{QStringLiteral("学号"), 0}, {QStringLiteral("姓名"), 0}};
// The path is relative to the program folder; notePrint() logs it and Fixture writes the table
// there, so logged runs and the loaded table refer to the same table.
const QString kTablePath = QStringLiteral("table/证件/工卡/人员.DBF");

// Prints of keys noted in the log, as the designer notes them.
void notePrint(const QString &programFolder, const QStringList &keys, LogOutput output = LogOutput::Pdf,
               RunOutcome outcome = RunOutcome::Out)
{
    // Each call records one complete run, in the order the log needs: beginRun() with the cards
    // gives the run id, stageRows() stages its rows, and finishRun() closes it with the outcome.
    PrintLog log(programFolder, PrintLog::Access::Write);
    LogRunStart start;
    start.output = output;
    start.templatePath = QStringLiteral("template/证件/工卡.tml");
    start.frontPage = QStringLiteral("正面");
    start.tablePath = kTablePath;
    start.tableName = QStringLiteral("人员");
    start.keyField = QStringLiteral("学号");
    std::vector<LogCard> cards;
    std::vector<std::pair<int, int>> rows;
    // Card i carries key keys[i], and the row pair (i, 1) is staged for it, so one run can cover
    // several keys.
    for (int i = 0; i < keys.size(); ++i) {
        cards.push_back({i, keys[i], QString(), QStringLiteral("正面"), 1, {}, {}});
        rows.emplace_back(i, 1);
    }
    const qint64 run = log.beginRun(start, cards);
    log.stageRows(run, rows);
    log.finishRun(run, outcome);
}

// Runs each test in a fresh temporary folder that becomes the working directory, with the
// six-record table written under the program folder before the designer starts.
class Fixture
{
public:
    Fixture()
    {
        // The previous working directory is kept so the destructor can restore it; the destructor
        // body runs before m_work is destroyed, so the directory is left before the temporary
        // folder goes.
        m_oldCwd = QDir::currentPath();
        QDir::setCurrent(m_work.path());
        QDir().mkpath(folder.file(QStringLiteral("table/证件/工卡")));
        std::vector<std::vector<QVariant>> rows;
        // Six records, S1 to S6, each named 学生 followed by its key, so row r starts with key
        // S(r+1).
        for (const char *key : {"S1", "S2", "S3", "S4", "S5", "S6"})
            rows.push_back({QString::fromLatin1(key), QStringLiteral("学生") + QString::fromLatin1(key)});
        writeTable(folder.file(kTablePath), {FieldDef{QStringLiteral("学号"), FieldType::ftString, 20, false},
                                             FieldDef{QStringLiteral("姓名"), FieldType::ftString, 20, false}}, rows);
    }
    ~Fixture() { QDir::setCurrent(m_oldCwd); }
    // Writes the field list into the working folder and passes only its file name; the field-list
    // file is consumed by start(), so it is rewritten on every call.
    void start(TXLSheetDesigner &w)
    {
        writeFieldList(m_work.filePath(QStringLiteral("cdsFieldList.cds")), kFields);
        w.show();
        w.start(folder.file(QStringLiteral("table/证件/工卡")), QStringLiteral("cdsFieldList.cds"));
    }

    ProgramFolder folder;

private:
    QTemporaryDir m_work;
    QString m_oldCwd;
};

// One entry per record row: "-" where the printed column is empty, otherwise that row's key. It
// counts recordRows(), not rowCount().
QStringList marks(TXLSheetDesigner &w)
{
    QStringList shown;
    for (int r = 0; r < w.sheet()->recordRows(); ++r)
        shown << (w.printedColumn()->textAt(r).isEmpty() ? QStringLiteral("-") : w.sheet()->cellText(r, 0));
    return shown;
}

// Reads the key in column 0 of each row the designer reports as selected, in the order
// selectedRecords() gives them.
QStringList selectedKeys(TXLSheetDesigner &w)
{
    QStringList keys;
    for (int r : w.selectedRecords())
        keys << w.sheet()->cellText(r, 0);
    return keys;
}

} // namespace

class TestPrintedMarks : public QObject
{
    Q_OBJECT

private slots:
    void marksAndUnprintedSelection();
    void damagedLogLeavesTheColumnEmpty();
};

// Only completed runs with printed or PDF output should count: S2 has two such runs, S4's only run
// ended NotOut, and S5 was only exported as pictures, so S2 alone is marked.
void TestPrintedMarks::marksAndUnprintedSelection()
{
    Fixture f;
    // S2 printed twice; S4's print was cancelled; S5 only exported as a picture.
    notePrint(f.folder.path(), {QStringLiteral("S2")});
    notePrint(f.folder.path(), {QStringLiteral("S2"), QStringLiteral("S4")}, LogOutput::Printer, RunOutcome::NotOut);
    notePrint(f.folder.path(), {QStringLiteral("S2")}, LogOutput::Printer);
    notePrint(f.folder.path(), {QStringLiteral("S5")}, LogOutput::Pictures);
    TXLSheetDesigner w;
    MessageLog messages;
    f.start(w);
    QCOMPARE(marks(w), (QStringList{"-", "S2", "-", "-", "-", "-"}));
    // "（2 次）" counts S2's PDF run and its finished printer run; the run that ended NotOut is not
    // counted.
    QVERIFY2(w.printedColumn()->textAt(1).endsWith(QStringLiteral("（2 次）")), qPrintable(w.printedColumn()->textAt(1)));
    // The runs were just logged, so the mark begins with today's date in ISO form.
    QVERIFY(w.printedColumn()->textAt(1).startsWith(QDate::currentDate().toString(Qt::ISODate)));

    // Selects every record without a mark; this includes S4 and S5, whose runs did not count.
    w.findChild<QAction *>(QStringLiteral("mySelectUnprinted"))->trigger();
    QCOMPARE(selectedKeys(w), (QStringList{"S1", "S3", "S4", "S5", "S6"}));

    // Printed in the designer meanwhile: seen again when the log is read again, by key, after
    // the rows moved (S6 typed over S1's row, S1 moved to the end).
    notePrint(f.folder.path(), {QStringLiteral("S1"), QStringLiteral("S3")});
    // Row 0 now holds S3 and row 2 holds S1, so marks can land on these rows only through a lookup
    // of the key each row now holds.
    w.sheet()->setData(w.sheet()->index(0, 0), QStringLiteral("S3"));
    w.sheet()->setData(w.sheet()->index(2, 0), QStringLiteral("S1"));
    w.refreshPrinted();
    QCOMPARE(marks(w), (QStringList{"S3", "S2", "S1", "-", "-", "-"}));
    // After this run all six keys are logged. No refreshPrinted() is called before the trigger, so
    // the 都已打印过 message can appear only if the selection command rereads the log.
    notePrint(f.folder.path(), {QStringLiteral("S4"), QStringLiteral("S5"), QStringLiteral("S6")});
    w.findChild<QAction *>(QStringLiteral("mySelectUnprinted"))->trigger();
    QVERIFY2(messages.last().contains(QStringLiteral("都已打印过")), qPrintable(messages.last()));
}

// A log file of 1024 'z' bytes cannot be read. The designer still starts, reports 已损坏, shows no
// marks, and leaves exactly one PrintLog-damaged-*.db file beside the log path.
void TestPrintedMarks::damagedLogLeavesTheColumnEmpty()
{
    Fixture f;
    const QString logFile = PrintLog::filePath(f.folder.path());
    // The log's folder does not exist yet in a fresh program folder, so it is created before the
    // bytes are written.
    QDir().mkpath(QFileInfo(logFile).absolutePath());
    QVERIFY(writeBytes(logFile, QByteArray(1024, 'z')));
    TXLSheetDesigner w;
    MessageLog messages;
    f.start(w);
    QCOMPARE(marks(w), (QStringList{"-", "-", "-", "-", "-", "-"}));
    QVERIFY2(messages.last().contains(QStringLiteral("已损坏")), qPrintable(messages.last()));
    QCOMPARE(QDir(QFileInfo(logFile).absolutePath()).entryList({QStringLiteral("PrintLog-damaged-*.db")}).size(), 1);
}

QTEST_MAIN(TestPrintedMarks)
#include "tst_PrintedMarks.moc"
