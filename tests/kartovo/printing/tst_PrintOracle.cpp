// The designer's print against the print oracle: the template opened in the main window,
// "打印..." chosen, the windows filled in as a person would, the preview's sheets read and the
// PDF read back: every card's code at the place and on the side the run puts it.
#include "support_print.h"

#include "support/PrintOracle.h"

#include "app/Main_U.h"
#include "common/Paths.h"
#include "fields/SelectTable_U.h"
#include "output/PrintSettings.h"
#include "printing/PrintCheck_U.h"
#include "printing/PrintRunOptions_U.h"
#include "printing/Preview_U.h"
#include "printing/ReportPrinter.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

// Declared so the data rows can carry an oracle::Run in a QVariant column and the test can take it
// back out with value<oracle::Run>().
Q_DECLARE_METATYPE(oracle::Run)

namespace {

// How the person fills in the windows of one print.
struct Choices
{
    // Typed as the person would, with 1-based record numbers; the expected run's rows are 0-based,
    // so "3-7" becomes rows {2, 3, 4, 5, 6}.
    QString records;        // "打印选项": empty for every record
    // 1-based as in the dialog's spin box; the expected run counts from 0, so slot 5 is startSlot
    // 4.
    int startSlot = 1;
    QString back;           // the back page, empty for none
    // Picks index 1 of the turn box when set, index 0 otherwise.
    bool shortEdge = false;
    int copies = 1;
    bool landscape = false; // chosen in the print dialog
    // Only a value above 0 makes the print dialog runner choose a page range; with 0 it chooses
    // all pages.
    int fromSide = 0;       // "页数" in the print dialog; 0: all
    int toSide = 0;
    // Checked before fromSide in the print dialog runner, so it wins when both are set.
    bool currentSide = false; // "当前页面": the side on view when "打印" is pressed
    // Made the preview's current page before its print button is pressed, and expected in the
    // preview's sheet label.
    int sideOnView = 1;
};

// The preview expected: all sides, no calibration, one copy.
oracle::Run previewRun(oracle::Run run)
{
    // The preview always shows uncalibrated sheets, once each, over every side, whatever the print
    // dialog later narrows; 0 for both first and last side stands for all sides.
    run.offsetMm = QPointF();
    run.copies = 1;
    run.firstSide = run.lastSide = 0;
    return run;
}

} // namespace

// Needed for the same reason as oracle::Run: the "choices" column holds it in a QVariant.
Q_DECLARE_METATYPE(Choices)

class TestPrintOracle : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // The print dialog runner captures locals of a finished test by reference, so it must be
        // cleared before the next test; the program folder is reset for the same isolation.
        reportprint::SetPrintDialogRunner({});
        paths::setProgramFolder(QString());
    }

    void designerPrintsEveryCardInItsPlace_data()
    {
        QTest::addColumn<QVariant>("choices");
        QTest::addColumn<QVariant>("run");
        QTest::addColumn<QPointF>("calibration");
        // A null calibration point, the default, tells the test to write no calibration for that
        // row.
        auto add = [](const char *name, const Choices &c, const oracle::Run &r, QPointF calibration = QPointF()) {
            QTest::newRow(name) << QVariant::fromValue(c) << QVariant::fromValue(r) << calibration;
        };
        Choices c;
        oracle::Run r;
        add("all records", c, r);
        // Each row starts again from default Choices and Run, so only the fields it sets differ
        // from an all-records print.
        c = {};
        c.records = QStringLiteral("3-7");
        r = {};
        r.rows = {2, 3, 4, 5, 6};
        add("a range", c, r);
        c = {};
        c.records = QStringLiteral("2,5,9,13");
        r = {};
        // The listed record numbers 2, 5, 9 and 13, each shifted down by one.
        r.rows = {1, 4, 8, 12};
        add("a list", c, r);
        c = {};
        c.startSlot = 5;
        r = {};
        r.startSlot = 4;
        add("start slot 5", c, r);
        c = {};
        c.records = QStringLiteral("1-3");
        c.copies = 2;
        r = {};
        r.rows = {0, 1, 2};
        r.copies = 2;
        add("copies 2", c, r);
        c = {};
        c.back = QStringLiteral("背面");
        r = {};
        r.back = true;
        add("two-sided, long edge", c, r);
        c = {};
        c.back = QStringLiteral("背面");
        c.shortEdge = true;
        c.records = QStringLiteral("1-7");
        r = {};
        r.back = true;
        r.shortEdge = true;
        r.rows = {0, 1, 2, 3, 4, 5, 6};
        add("two-sided, short edge", c, r);
        c = {};
        c.back = QStringLiteral("背面");
        c.landscape = true;
        c.records = QStringLiteral("1-7");
        r = {};
        r.back = true;
        r.landscape = true;
        r.rows = {0, 1, 2, 3, 4, 5, 6};
        add("landscape, two-sided", c, r);
        c = {};
        c.records = QStringLiteral("1-7");
        r = {};
        r.rows = {0, 1, 2, 3, 4, 5, 6};
        // The same offset appears twice: in the expected run, and as the calibration the test
        // writes into the settings before printing.
        r.offsetMm = QPointF(3, 2);
        add("calibration offset", c, r, QPointF(3, 2));
        // Pages as the print dialog counts them on a two-sided run: sides, not sheets.
        c = {};
        c.back = QStringLiteral("背面");
        c.fromSide = 3;
        c.toSide = 4;
        r = {};
        r.back = true;
        // The expected run counts sides with the same 1-based numbers the print dialog is given.
        r.firstSide = 3;
        r.lastSide = 4;
        add("two-sided, pages 3-4", c, r);
        c = {};
        c.back = QStringLiteral("背面");
        c.currentSide = true;
        c.sideOnView = 2;
        r = {};
        r.back = true;
        // Side 2 is the one on view when printing, so the run holds that single side.
        r.firstSide = r.lastSide = 2;
        add("two-sided, current page (a back)", c, r);
    }

    void designerPrintsEveryCardInItsPlace()
    {
        QFETCH(QVariant, choices);
        QFETCH(QVariant, run);
        QFETCH(QPointF, calibration);
        const Choices c = choices.value<Choices>();
        const oracle::Run expected = run.value<oracle::Run>();
        oracle::Fixture f;
        QVERIFY(f.isValid());
        useProgramFolder(f.programFolder());
        // QPointF::isNull is true only when both coordinates are zero, so rows without a
        // calibration write nothing.
        if (!calibration.isNull()) {
            Calibration cal;
            cal.offsetXmm = calibration.x();
            cal.offsetYmm = calibration.y();
            // Stored for the printer name QString() before the main window opens.
            PrintSettings(f.programFolder()).setCalibrationFor(QString(), cal);
        }
        const QString pdf = f.file(QStringLiteral("卡片.pdf"));

        TMain_F w;
        w.setStartTemplate(f.templatePath());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The front is on view, so the table window below is expected to name the page "正面".
        QCOMPARE(w.PageControl1()->currentIndex(), 0);   // the front is on view

        // Collects every message shown during the print; the test ends by requiring that none was.
        MessageLog log;
        // The handlers run in the order the windows open: table choice, run options, preview; the
        // print dialog itself is replaced by the runner set further down.
        onNextModal("TSelectTable_F", [](QDialog *d) {
            auto *dlg = static_cast<TSelectTable_F *>(d);
            QCOMPARE(dlg->tableName(), QStringLiteral("人员"));
            QCOMPARE(dlg->pageName(), QStringLiteral("正面"));
            dlg->accept();
        });
        onNextModal("PrintRunOptionsDialog", [c](QDialog *d) {
            auto *dlg = static_cast<PrintRunOptionsDialog *>(d);
            if (!c.records.isEmpty())
                dlg->setRecords(c.records);
            dlg->startSlotBox()->setValue(c.startSlot);
            // findData gives -1 when no entry carries the wanted back page, and std::max turns
            // that into index 0, the first entry.
            dlg->backBox()->setCurrentIndex(std::max(0, dlg->backBox()->findData(c.back)));
            dlg->turnBox()->setCurrentIndex(c.shortEdge ? 1 : 0);
            dlg->copiesBox()->setValue(c.copies);
            d->findChild<QPushButton *>(QStringLiteral("ok"))->click();
        });
        // Starts as a failure text, so the check after the print fails if the preview never
        // opened.
        QString previewDifference = QStringLiteral("no preview");
        QString sheetLabel;
        // expected, previewDifference and sheetLabel are captured by reference; c is copied.
        onNextModal("TPreview_F", [&, c](QDialog *d) {
            auto *preview = static_cast<TPreview_F *>(d);
            oracle::Run shown = previewRun(expected);
            // Landscape rows still expect a portrait preview, since orientation is set only in the
            // print dialog runner.
            shown.landscape = false;   // the paper changes only in the print dialog
            previewDifference = oracle::compare(oracle::readReport(preview->report()), oracle::expected(shown));
            // The side on view is set before printing so that a "current page" print takes this
            // side; the label is refreshed and read at the same moment.
            preview->frPreview1()->setCurrentPage(c.sideOnView);
            preview->UpdateSheetLabel();
            sheetLabel = preview->sheetLabel();
            // frSpeedButton10 leads on to the print dialog runner below; it is what makes
            // dialogMax get a value.
            preview->button(QStringLiteral("frSpeedButton10"))->click();
        });
        int dialogMax = 0;
        // Stands in for the system print dialog: it records the highest page number offered, sends
        // output to the fixture's PDF and returns true, as an accepted dialog would.
        reportprint::SetPrintDialogRunner([&](QPrinter &printer, QWidget *, int, int hi) {
            dialogMax = hi;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageOrientation(c.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
            if (c.currentSide) {
                printer.setPrintRange(QPrinter::CurrentPage);
            } else if (c.fromSide > 0) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setFromTo(c.fromSide, c.toSide);
            } else {
                printer.setPrintRange(QPrinter::AllPages);
            }
            return true;
        });
        // Every window opens and is answered inside this call, so after it returns the captured
        // results are all filled in.
        w.action(QStringLiteral("atPrint"))->trigger();

        QVERIFY2(previewDifference.isEmpty(), qPrintable(QStringLiteral("preview: ") + previewDifference));
        const oracle::Run all = previewRun(expected);
        // The number of sides in the all-sides run must equal both the print dialog's highest page
        // and the total in the preview label, e.g. "第 2 / N 页" for side 2 of N.
        const int sides = int(oracle::expected(all).size());
        QCOMPARE(dialogMax, sides);
        QCOMPARE(sheetLabel, QStringLiteral("第 %1 / %2 页").arg(c.sideOnView).arg(sides));
        // Checked against the full expected run, so offset, copies and side range must all show in
        // the PDF.
        const QString difference = oracle::checkPdf(pdf, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // Status field 3 must name the written PDF file.
        QVERIFY2(w.statusText(3).contains(QFileInfo(pdf).fileName()), qPrintable(w.statusText(3)));
        // Print to file is kept for the page: the next print dialog starts on that file.
        const std::optional<PrinterChoice> kept = PrintSettings(f.programFolder()).printerFor(f.templatePath(), QStringLiteral("正面"));
        // The print-to-file choice is kept under the template and the page "正面", with the
        // orientation chosen in the print dialog.
        QVERIFY(kept);
        QCOMPARE(kept->pdfFile, pdf);
        QCOMPARE(kept->landscape, c.landscape);
        QVERIFY2(log.messages.isEmpty(), qPrintable(log.texts().join(QLatin1Char('\n'))));
    }

    // Landscape paper chosen in the print dialog for a layout of seven rows: the person is told
    // before anything prints and offered the six rows that fit, and those print whole; on
    // "取消" nothing is printed.
    void paperThatCannotHoldTheLayout()
    {
        // Cancels the offer first, then accepts it, each time with a fresh fixture and window.
        for (const bool accept : {false, true}) {
            // 13 records on a layout of seven rows, one row more than landscape paper holds.
            oracle::Fixture f(13, 7);
            QVERIFY(f.isValid());
            useProgramFolder(f.programFolder());
            const QString pdf = f.file(QStringLiteral("横向.pdf"));
            TMain_F w;
            w.setStartTemplate(f.templatePath());
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            MessageLog log;
            // Answers the single choice message: 0 takes the first choice, the six-row offer, and
            // -1 refuses.
            log.choices << (accept ? 0 : -1);
            onNextModal("TSelectTable_F", [](QDialog *d) { static_cast<TSelectTable_F *>(d)->accept(); });
            onNextModal("PrintRunOptionsDialog", [](QDialog *d) { d->findChild<QPushButton *>(QStringLiteral("ok"))->click(); });
            onNextModal("TPreview_F", [](QDialog *d) {
                static_cast<TPreview_F *>(d)->button(QStringLiteral("frSpeedButton10"))->click();
            });
            reportprint::SetPrintDialogRunner([&](QPrinter &printer, QWidget *, int, int) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf);
                // Landscape is chosen only here in the print dialog, after the preview has shown
                // portrait sheets.
                printer.setPageOrientation(QPageLayout::Landscape);
                printer.setPrintRange(QPrinter::AllPages);
                return true;
            });
            w.action(QStringLiteral("atPrint"))->trigger();
            // Exactly one message, a choice, is shown, whichever way it is answered.
            QCOMPARE(log.messages.size(), 1);
            QCOMPARE(log.messages.first().kind, Dialogs::Kind::Choice);
            QVERIFY2(log.last().contains(QStringLiteral("放不下")), qPrintable(log.last()));
            QCOMPARE(log.messages.first().choices.value(0), QStringLiteral("按 2 列 × 6 行打印"));
            if (!accept) {
                // Refusing the offer writes no PDF at all.
                QVERIFY(!QFileInfo::exists(pdf));
                continue;
            }
            oracle::Run r;
            r.landscape = true;
            // The accepted run prints with six layout rows, the rest as in a default run.
            r.layoutRows = 6;
            const QString difference = oracle::checkPdf(pdf, r);
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
    }

    // Landscape paper chosen in the preview's own page setup: the cards are placed again on it,
    // and the rows that fit are offered at once; the preview then shows what will print.
    void pageSetupInThePreview()
    {
        oracle::Fixture f(13, 7);
        QVERIFY(f.isValid());
        useProgramFolder(f.programFolder());
        TMain_F w;
        w.setStartTemplate(f.templatePath());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        MessageLog log;
        // The offer raised by the page setup is accepted.
        log.choices << 0;
        // Stands in for the preview's page setup dialog and picks landscape paper.
        reportprint::SetPageSetupRunner([](QPrinter &printer, QWidget *) {
            printer.setPageOrientation(QPageLayout::Landscape);
            return true;
        });
        onNextModal("TSelectTable_F", [](QDialog *d) { static_cast<TSelectTable_F *>(d)->accept(); });
        onNextModal("PrintRunOptionsDialog", [](QDialog *d) {
            auto *dlg = static_cast<PrintRunOptionsDialog *>(d);
            dlg->backBox()->setCurrentIndex(dlg->backBox()->findData(QStringLiteral("背面")));
            d->findChild<QPushButton *>(QStringLiteral("ok"))->click();
        });
        QString difference = QStringLiteral("no preview");
        int sides = 0;
        onNextModal("TPreview_F", [&](QDialog *d) {
            auto *preview = static_cast<TPreview_F *>(d);
            // frSpeedButton12 opens the page setup; the six-row offer is answered during this
            // click, so the report read next already holds the new layout.
            preview->button(QStringLiteral("frSpeedButton12"))->click();
            oracle::Run r;
            r.landscape = true;
            r.back = true;
            r.layoutRows = 6;
            difference = oracle::compare(oracle::readReport(preview->report()), oracle::expected(r));
            sides = preview->sheetCount();
            // frSpeedButton11 leaves the preview without printing; this test sets no print dialog
            // runner.
            preview->button(QStringLiteral("frSpeedButton11"))->click();
        });
        w.action(QStringLiteral("atPrint"))->trigger();
        // cleanup clears only the print dialog runner, so the page setup runner is cleared here.
        reportprint::SetPageSetupRunner({});
        QCOMPARE(log.messages.size(), 1);
        QVERIFY2(log.last().contains(QStringLiteral("放不下")), qPrintable(log.last()));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QCOMPARE(sides, 4);   // 13 cards, 12 a sheet: two sheets, each with its back
    }
};

QTEST_MAIN(TestPrintOracle)
#include "tst_PrintOracle.moc"
