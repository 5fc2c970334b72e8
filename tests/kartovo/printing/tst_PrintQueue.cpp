// Printing to a real print queue (CUPS with cups-pdf, started for the test run by
// scripts/print-queue.sh): the designer's print goes through the printer path (cards composed
// on a pool thread, painted on the printer's thread), kartovo-cli through its own; what the
// queue writes is read back by the print oracle, backs behind their fronts.
#include "support_print.h"

#include "support/PrintOracle.h"

#include "app/Main_U.h"
#include "common/Paths.h"
#include "fields/SelectTable_U.h"
#include "printing/PrintRunOptions_U.h"
#include "printing/Preview_U.h"
#include "printing/ReportPrinter.h"

#include <QAction>
#include <QComboBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

// Every test needs the queue named oracle::kQueue; initTestCase stops them all when it is missing.
class TestPrintQueue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QPrinterInfo::availablePrinterNames().contains(QLatin1String(oracle::kQueue)),
                 "the test queue is missing: scripts/print-queue.sh start DIR makes it");
    }

    void cleanup()
    {
        // The print dialog runner captures the test's locals by reference and must not outlive it.
        reportprint::SetPrintDialogRunner({});
        paths::setProgramFolder(QString());
    }

    void designerPrintsBothSides_data()
    {
        QTest::addColumn<bool>("shortEdge");
        // Given only as "from-to"; the test later splits it at the dash into the expected rows.
        QTest::addColumn<QString>("records");
        QTest::newRow("long edge, records 1-12") << false << QStringLiteral("1-12");
        QTest::newRow("short edge, records 2-8") << true << QStringLiteral("2-8");
    }

    void designerPrintsBothSides()
    {
        QFETCH(bool, shortEdge);
        QFETCH(QString, records);
        oracle::Fixture f;
        QVERIFY(f.isValid());
        useProgramFolder(f.programFolder());
        TMain_F w;
        w.setStartTemplate(f.templatePath());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        MessageLog log;
        onNextModal("TSelectTable_F", [](QDialog *d) { static_cast<TSelectTable_F *>(d)->accept(); });
        onNextModal("PrintRunOptionsDialog", [&](QDialog *d) {
            auto *dlg = static_cast<PrintRunOptionsDialog *>(d);
            dlg->setRecords(records);
            dlg->backBox()->setCurrentIndex(dlg->backBox()->findData(QStringLiteral("背面")));
            dlg->turnBox()->setCurrentIndex(shortEdge ? 1 : 0);
            d->findChild<QPushButton *>(QStringLiteral("ok"))->click();
        });
        onNextModal("TPreview_F", [](QDialog *d) {
            static_cast<TPreview_F *>(d)->button(QStringLiteral("frSpeedButton10"))->click();
        });
        QString docName;
        reportprint::SetPrintDialogRunner([&](QPrinter &printer, QWidget *, int, int) {
            // An empty output file name with NativeFormat sends the job to the named queue and not
            // to a file.
            printer.setOutputFileName(QString());   // as the dialog does when a printer is chosen
                printer.setOutputFormat(QPrinter::NativeFormat);
            printer.setPrinterName(QLatin1String(oracle::kQueue));
            printer.setPrintRange(QPrinter::AllPages);
            // Read inside the runner, so the job name is taken as the print path set it before the
            // dialog.
            docName = printer.docName();
            return true;
        });
        // The queue's PDFs before the print, so that waitForQueuedPdf can tell which one is new.
        const QStringList before = oracle::queuedPdfs();
        w.action(QStringLiteral("atPrint"))->trigger();
        QVERIFY2(log.messages.isEmpty(), qPrintable(log.texts().join(QLatin1Char('\n'))));

        // Empty when no new PDF appears in the queue's output.
        const QString pdf = oracle::waitForQueuedPdf(before);
        QVERIFY2(!pdf.isEmpty(), "the queue wrote no PDF");
        // The job is named after the template, the table and the records.
        QCOMPARE(docName, QStringLiteral("卡 - 人员 - 记录 %1").arg(records));
        QCOMPARE(oracle::queuedJobName(pdf), docName);
        oracle::Run run;
        run.back = true;
        run.shortEdge = shortEdge;
        // "2-8" gives from 2 and to 8, and the loop below gives rows 1 to 7.
        const int from = records.section(QLatin1Char('-'), 0, 0).toInt();
        const int to = records.section(QLatin1Char('-'), 1, 1).toInt();
        for (int r = from - 1; r < to; ++r)
            run.rows.push_back(r);
        const QString difference = oracle::checkPdf(pdf, run);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // Removed after the check, leaving the queue's output as it was before this test.
        QFile::remove(pdf);
    }

    void commandLinePrintsBothSides()
    {
        oracle::Fixture f;
        QVERIFY(f.isValid());
        const QStringList before = oracle::queuedPdfs();
        QProcess cli;
        // Runs the command-line program at KARTOVO_CLI_PATH, printing records 1-12 of "人员" with
        // the back "背面" straight to the test queue.
        cli.start(QStringLiteral(KARTOVO_CLI_PATH),
                  {QStringLiteral("print"), QStringLiteral("--template"), f.templatePath(), QStringLiteral("--table"),
                   QStringLiteral("人员"), QStringLiteral("--printer"), QLatin1String(oracle::kQueue), QStringLiteral("--back"),
                   QStringLiteral("背面"), QStringLiteral("--records"), QStringLiteral("1-12")});
        // waitForFinished returns false when the run takes longer than 120 seconds.
        QVERIFY(cli.waitForFinished(120000));
        // The program's standard error is the failure message.
        QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
        const QString pdf = oracle::waitForQueuedPdf(before);
        QVERIFY2(!pdf.isEmpty(), "the queue wrote no PDF");
        // The job is named in the same form as the designer's print.
        QCOMPARE(oracle::queuedJobName(pdf), QStringLiteral("卡 - 人员 - 记录 1-12"));
        oracle::Run run;
        run.back = true;
        // Records 1 to 12 become rows 0 to 11.
        for (int r = 0; r < 12; ++r)
            run.rows.push_back(r);
        const QString difference = oracle::checkPdf(pdf, run);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QFile::remove(pdf);
    }
};

QTEST_MAIN(TestPrintQueue)
#include "tst_PrintQueue.moc"
