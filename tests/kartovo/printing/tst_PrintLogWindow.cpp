// The print log in the designer, as a person uses it: a print from "打印..." noted card by
// card (held against the PDF), "只打印未打印的记录" and "继续上次未完成的打印" in "打印选项",
// the window "打印记录" with its filters, copy and CSV, "重新打印..." with a reason through the
// main window's print, picture exports noted, and a damaged log said before anything prints.
#include "support_print.h"

#include "support/PrintOracle.h"

#include "app/Main_U.h"
#include "common/Paths.h"
#include "fields/SelectTable_U.h"
#include "printing/MakePicture_U.h"
#include "printing/PrintLog_U.h"
#include "printing/PrintRunOptions_U.h"
#include "printing/Preview_U.h"
#include "printing/ReportPrinter.h"
#include "printing/ReprintReason_U.h"
#include "printlog/PrintLog.h"
#include "printlog/PrintLogQuery.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// Opens the log read-only and turns off newestFirst, so rows come back in the order they were
// written; the positional checks below, including using reprintOf minus one as an index, depend on
// that order.
std::vector<LogRow> entriesOf(const QString &programFolder)
{
    PrintLog log(programFolder, PrintLog::Access::Read);
    LogFilter oldestFirst;
    oldestFirst.newestFirst = false;
    return ReadLog(log, oldestFirst);
}

// Keeps row order, so comparing against oracleKeys checks both which records were noted and the
// order they were noted in.
QStringList keysOf(const std::vector<LogRow> &rows)
{
    QStringList keys;
    for (const LogRow &r : rows)
        keys << r.key;
    return keys;
}

// The range is inclusive at both ends, so oracleKeys(0, 4) yields the five keys of oracle rows 0
// to 4.
QStringList oracleKeys(int first, int last)
{
    QStringList keys;
    for (int r = first; r <= last; ++r)
        keys << oracle::Fixture::key(r);
    return keys;
}

// "打印..." on the open template with every window answered: the table and page chosen,
// "打印选项" set by options, the preview's "打印", the print dialog sending it to pdf.
void printThroughWindows(TMain_F &w, const QString &pdf, std::function<void(PrintRunOptionsDialog *)> options)
{
    // All handlers and the print dialog runner are set before the action is triggered, because
    // each window opens modally inside that one call.
    onNextModal("TSelectTable_F", [](QDialog *d) { static_cast<TSelectTable_F *>(d)->accept(); });
    onNextModal("PrintRunOptionsDialog", [options](QDialog *d) {
        options(static_cast<PrintRunOptionsDialog *>(d));
        d->findChild<QPushButton *>(QStringLiteral("ok"))->click();
    });
    onNextModal("TPreview_F", [](QDialog *d) { static_cast<TPreview_F *>(d)->button(QStringLiteral("frSpeedButton10"))->click(); });
    // Stands in for the system print dialog: it sends the output to the given pdf and returns true
    // as if the person had pressed print.
    reportprint::SetPrintDialogRunner([pdf](QPrinter &printer, QWidget *, int, int) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPrintRange(QPrinter::AllPages);
        return true;
    });
    // Runs the whole chain of table choice, options, preview and print, and the PDF is on disk
    // when it returns, because callers read it straight afterwards.
    w.action(QStringLiteral("atPrint"))->trigger();
}

} // namespace

class TestPrintLogWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function, so a print dialog runner holding one test's pdf path and that
    // test's program folder do not carry over into the next test.
    void cleanup()
    {
        reportprint::SetPrintDialogRunner({});
        paths::setProgramFolder(QString());
    }
    void printsUnprintedAndContinued();
    void logWindowFindsCopiesSavesAndReprints();
    void picturesAreNoted();
    void damagedLogIsSaidBeforeThePrint();
};

void TestPrintLogWindow::printsUnprintedAndContinued()
{
    oracle::Fixture f;
    QVERIFY(f.isValid());
    useProgramFolder(f.programFolder());
    TMain_F w;
    w.setStartTemplate(f.templatePath());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    MessageLog messages;

    // The first five, then only what was never printed: the key "工号" is offered.
    const QString first = f.file(QStringLiteral("first.pdf"));
    // The records text is one-based, so "1-5" prints oracle rows 0 to 4.
    printThroughWindows(w, first, [](PrintRunOptionsDialog *d) {
        QCOMPARE(d->keyFieldBox()->currentText(), QStringLiteral("工号"));
        // The default fixture has 13 records and nothing has been printed yet, so all 13 count as
        // unprinted.
        QCOMPARE(d->unprintedRecords()->text(), QStringLiteral("只打印未打印的记录（13 条）"));
        // The resume check box is a null pointer when no run is left unfinished. It exists later
        // only because of the stopped run.
        QVERIFY(!d->resumeRecords());
        d->setRecords(QStringLiteral("1-5"));
    });
    oracle::Run expect;
    expect.rows = {0, 1, 2, 3, 4};
    QVERIFY2(oracle::checkPdf(first, expect).isEmpty(), qPrintable(oracle::checkPdf(first, expect)));
    QCOMPARE(keysOf(entriesOf(f.programFolder())), oracleKeys(0, 4));

    const QString rest = f.file(QStringLiteral("rest.pdf"));
    printThroughWindows(w, rest, [](PrintRunOptionsDialog *d) {
        // 13 records minus the 5 already noted leaves 8, which the next check expects as rows 5 to
        // 12.
        QCOMPARE(d->unprintedRecords()->text(), QStringLiteral("只打印未打印的记录（8 条）"));
        d->unprintedRecords()->setChecked(true);
    });
    expect.rows = {5, 6, 7, 8, 9, 10, 11, 12};
    QVERIFY2(oracle::checkPdf(rest, expect).isEmpty(), qPrintable(oracle::checkPdf(rest, expect)));
    QCOMPARE(keysOf(entriesOf(f.programFolder())), oracleKeys(0, 12));

    // A run that stopped with cards to go (its program ended before its file was complete).
    qint64 stopped = 0;
    {
        // Writes the log directly in its own block, so the writer is gone before the designer
        // opens the log again.
        PrintLog log(f.programFolder(), PrintLog::Access::Write);
        LogRunStart start;
        start.output = LogOutput::Pdf;
        start.templatePath = QStringLiteral("template/证件/卡.tml");
        start.frontPage = QStringLiteral("正面");
        start.tablePath = QStringLiteral("table/证件/卡/人员.DBF");
        start.tableName = QStringLiteral("人员");
        start.keyField = QStringLiteral("工号");
        start.reason = QStringLiteral("损坏");
        std::vector<LogCard> cards;
        for (int r : {2, 8, 11})
            cards.push_back({r, oracle::Fixture::key(r), QString(), QStringLiteral("正面"), 1, {}, {}});
        // beginRun returns the run id that finishRun needs. The three cards carry the reason "损坏"
        // that the resumed cards must inherit.
        stopped = log.beginRun(start, cards);
        // Finishing as NotOut leaves all three cards outstanding. That is where "还有 3 张" and the
        // jam message in the check box text come from.
        log.finishRun(stopped, RunOutcome::NotOut, QStringLiteral("打印机卡纸"));
    }
    const QString resumed = f.file(QStringLiteral("resumed.pdf"));
    // Nothing is set here: the resume box starts checked, so by default the print covers only rows
    // 2, 8 and 11.
    printThroughWindows(w, resumed, [](PrintRunOptionsDialog *d) {
        QVERIFY(d->resumeRecords());
        QVERIFY(d->resumeRecords()->isChecked());
        QVERIFY2(d->resumeRecords()->text().contains(QStringLiteral("还有 3 张")), qPrintable(d->resumeRecords()->text()));
        QVERIFY(d->resumeRecords()->text().contains(QStringLiteral("打印机卡纸")));
    });
    expect.rows = {2, 8, 11};
    QVERIFY2(oracle::checkPdf(resumed, expect).isEmpty(), qPrintable(oracle::checkPdf(resumed, expect)));
    const std::vector<LogRow> all = entriesOf(f.programFolder());
    // 5 plus 8 cards from the two earlier prints, plus the 3 resumed ones, gives 16. The stopped
    // run's own cards add no entries.
    QCOMPARE(int(all.size()), 16);
    // Entries at positions 13 to 15 are the resumed cards. Each one keeps the stopped run's reason
    // and points back to an earlier entry.
    for (size_t i = 13; i < all.size(); ++i) {
        QCOMPARE(all[i].reason, QStringLiteral("损坏"));
        QVERIFY(all[i].reprintOf > 0);
    }
    // Finished now: nothing more to continue.
    printThroughWindows(w, f.file(QStringLiteral("again.pdf")), [](PrintRunOptionsDialog *d) {
        // Once the resumed run has printed, no unfinished run is left, so the box is gone.
        // Printing record "1" keeps this last run to one card.
        QVERIFY(!d->resumeRecords());
        d->setRecords(QStringLiteral("1"));
    });
    // No message box may appear anywhere in the sequence. Any text that was shown is printed if
    // this fails.
    QVERIFY2(messages.messages.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
}

void TestPrintLogWindow::logWindowFindsCopiesSavesAndReprints()
{
    oracle::Fixture f;
    QVERIFY(f.isValid());
    useProgramFolder(f.programFolder());
    TMain_F w;
    w.setStartTemplate(f.templatePath());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    MessageLog messages;
    // An empty options callback accepts the defaults, which print all 13 records.
    printThroughWindows(w, f.file(QStringLiteral("all.pdf")), [](PrintRunOptionsDialog *) {});
    // An export of another table beside it.
    {
        PrintLog log(f.programFolder(), PrintLog::Access::Write);
        LogRunStart start;
        start.output = LogOutput::Printer;
        start.templatePath = QStringLiteral("template/证件/卡.tml");
        start.frontPage = QStringLiteral("正面");
        start.tablePath = QStringLiteral("table/证件/卡/访客.DBF");
        start.tableName = QStringLiteral("访客");
        start.destination = QStringLiteral("前台打印机");
        // A single card under key V1 from a different table, "访客", to test the table filter and
        // the mixed-table refusal.
        const qint64 run = log.beginRun(start, {{0, QStringLiteral("V1"), QStringLiteral("记录号=1"), QStringLiteral("正面"), 1, {}, {}}});
        // The card is staged against row 1 before the run is finished as Out, so the window counts
        // it as one entry.
        log.stageRows(run, {{0, 1}});
        log.finishRun(run, RunOutcome::Out);
    }

    w.action(QStringLiteral("atPrintLog"))->trigger();
    TPrintLog_F *window = w.printLogWindow();
    QVERIFY(window);
    // 13 cards from the print plus the one export gives 14.
    QCOMPARE(window->countText(), QStringLiteral("共 14 条记录"));
    // The newest first.
    QCOMPARE(window->model()->rows().front().key, QStringLiteral("V1"));
    // Filtering to "人员" drops the V1 export and leaves the 13 printed cards.
    window->tableBox()->setCurrentIndex(window->tableBox()->findText(QStringLiteral("人员")));
    QCOMPARE(window->model()->rows().size(), size_t(13));
    retype(window->textBox(), oracle::Fixture::key(6));
    QTest::keyClick(window->textBox(), Qt::Key_Return);
    QCOMPARE(window->model()->rows().size(), size_t(1));
    retype(window->textBox(), QString());
    QCOMPARE(window->model()->rows().size(), size_t(13));
    window->dateBox()->setChecked(true);
    // The range runs from tomorrow to the day after, while every entry is from today, so nothing
    // matches. Unchecking the box afterwards brings all 13 back.
    window->fromBox()->setDate(QDate::currentDate().addDays(1));
    window->toBox()->setDate(QDate::currentDate().addDays(2));
    QCOMPARE(window->model()->rows().size(), size_t(0));
    window->dateBox()->setChecked(false);

    // Copy and CSV: the titles, then one line per entry.
    window->view()->selectRow(0);
    window->copyEntries();
    // SkipEmptyParts drops the empty piece after a trailing newline, so one selected row gives
    // exactly a title line and one entry line.
    QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].startsWith(QStringLiteral("编号\t时间\t运行")));
    QVERIFY(lines[1].contains(QStringLiteral("\t人员\t")));
    const QString csv = f.file(QStringLiteral("记录.csv"));
    window->saveCsv(csv);
    // The file must match LogCsv of the rows shown at that moment, which are the 13 rows still
    // filtered to "人员".
    QCOMPARE(readBytes(csv), LogCsv(window->model()->rows()));

    // Two entries of different tables cannot go into one print.
    window->tableBox()->setCurrentIndex(0);
    window->view()->selectRow(0);
    window->view()->selectionModel()->select(window->view()->model()->index(1, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    window->reprintChosen();
    QVERIFY(messages.last().contains(QStringLiteral("同一模板、同一数据表")));
    messages.clear();

    // "重新打印..." of two cards with a reason of one's own: the print windows open on those
    // records of that page, and the new entries carry the reason and point at the first.
    window->tableBox()->setCurrentIndex(window->tableBox()->findText(QStringLiteral("人员")));
    window->view()->clearSelection();
    // The rows are matched by key rather than by position, because newest-first order does not
    // follow record order.
    for (int i = 0; i < int(window->model()->rows().size()); ++i) {
        const QString key = window->model()->rows()[size_t(i)].key;
        if (key == oracle::Fixture::key(2) || key == oracle::Fixture::key(9))
            window->view()->selectionModel()->select(window->view()->model()->index(i, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The reason dialog is answered by choosing choice 3 with the text "照片更新". That text is the
    // reason the new entries must carry.
    OnDialog<TReprintReason_F> reason([](TReprintReason_F *d) {
        d->otherText()->setText(QStringLiteral("照片更新"));
        d->choice(3)->setChecked(true);
        d->findChild<QPushButton *>(QStringLiteral("ok"))->click();
    });
    const QString again = f.file(QStringLiteral("again.pdf"));
    QString recordsOffered;
    onNextModal("TSelectTable_F", [](QDialog *d) {
        QCOMPARE(static_cast<TSelectTable_F *>(d)->pageName(), QStringLiteral("正面"));
        static_cast<TSelectTable_F *>(d)->accept();
    });
    onNextModal("PrintRunOptionsDialog", [&recordsOffered](QDialog *d) {
        recordsOffered = static_cast<PrintRunOptionsDialog *>(d)->rangeEdit()->text();
        d->findChild<QPushButton *>(QStringLiteral("ok"))->click();
    });
    onNextModal("TPreview_F", [](QDialog *d) { static_cast<TPreview_F *>(d)->button(QStringLiteral("frSpeedButton10"))->click(); });
    reportprint::SetPrintDialogRunner([again](QPrinter &printer, QWidget *, int, int) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(again);
        printer.setPrintRange(QPrinter::AllPages);
        return true;
    });
    window->reprintChosen();
    QVERIFY(reason.ran());
    // Oracle rows 2 and 9 are offered as one-based record numbers, giving "3,10".
    QCOMPARE(recordsOffered, QStringLiteral("3,10"));
    oracle::Run expect;
    expect.rows = {2, 9};
    QVERIFY2(oracle::checkPdf(again, expect).isEmpty(), qPrintable(oracle::checkPdf(again, expect)));
    const std::vector<LogRow> all = entriesOf(f.programFolder());
    // 13 printed cards, plus the "访客" export, plus the 2 reprints, gives 16.
    QCOMPARE(int(all.size()), 16);
    for (size_t i = 14; i < 16; ++i) {
        QCOMPARE(all[i].reason, QStringLiteral("照片更新"));
        // reprintOf is one-based in the oldest-first list. For example, the card for row 2 was
        // third to be noted, so reprintOf is 3 and index 2 holds the same key.
        QCOMPARE(all[size_t(all[i].reprintOf - 1)].key, all[i].key);
    }
    QVERIFY2(messages.messages.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
    window->close();
}

void TestPrintLogWindow::picturesAreNoted()
{
    // A fixture of five records, so the export should note oracle rows 0 to 4.
    oracle::Fixture f(5);
    QVERIFY(f.isValid());
    useProgramFolder(f.programFolder());
    const TemplateFile tpl = ReadTemplateFile(f.templatePath());
    TMakePicture_F dialog(tpl.pages, f.tableFolder(), f.programFolder());
    dialog.TemplatePath = f.templatePath();
    dialog.show();
    MessageLog messages;
    dialog.Edit1()->setText(f.file(QStringLiteral("图片")));
    dialog.CheckListBox1()->item(1)->setCheckState(Qt::Unchecked);
    // The export runs inside this call and ends with the success message checked next.
    dialog.BitBtn1Click();
    QCOMPARE(messages.last(), QStringLiteral("图片输出成功！"));
    const std::vector<LogRow> rows = entriesOf(f.programFolder());
    QCOMPARE(keysOf(rows), oracleKeys(0, 4));
    for (const LogRow &r : rows) {
        QCOMPARE(r.output, LogOutput::Pictures);
        QVERIFY2(QFileInfo::exists(r.destination), qPrintable(r.destination));
        // The template is noted by its path relative to the program folder, not by the absolute
        // path the dialog was given.
        QCOMPARE(r.templatePath, QStringLiteral("template/证件/卡.tml"));
    }
}

void TestPrintLogWindow::damagedLogIsSaidBeforeThePrint()
{
    oracle::Fixture f;
    QVERIFY(f.isValid());
    useProgramFolder(f.programFolder());
    // 2048 bytes of '?' replace the log file, so it cannot be opened as a log.
    QVERIFY(writeBytes(f.file(QStringLiteral("cfg/PrintLog.db")), QByteArray(2048, '?')));
    TMain_F w;
    w.setStartTemplate(f.templatePath());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    MessageLog messages;
    bool optionsShown = false;
    onNextModal("TSelectTable_F", [](QDialog *d) { static_cast<TSelectTable_F *>(d)->accept(); });
    onNextModal("PrintRunOptionsDialog", [&optionsShown](QDialog *d) {
        optionsShown = true;
        d->reject();
    });
    w.action(QStringLiteral("atPrint"))->trigger();
    // The damage is reported when "打印..." is triggered, before the options window would have
    // opened.
    QVERIFY(!optionsShown);
    QCOMPARE(messages.messages.size(), 1);
    QVERIFY2(messages.last().contains(QStringLiteral("已损坏")), qPrintable(messages.last()));
    // The damaged file is set aside under a "PrintLog-damaged-*.db" name, and exactly one such
    // file exists afterwards.
    QCOMPARE(QDir(f.file(QStringLiteral("cfg"))).entryList({QStringLiteral("PrintLog-damaged-*.db")}).size(), 1);
}

QTEST_MAIN(TestPrintLogWindow)
#include "tst_PrintLogWindow.moc"
