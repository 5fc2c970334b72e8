// The data editor's "打印选中的记录..." against the print oracle: rows selected in the grid after
// each kind of change above them, the request handed to a designer (one already running, or
// one started for it), its windows answered as a person would, and the PDF read back: the
// cards of exactly the people selected, in their places.
#include "support_tabulix.h"
#include "SheetView.h"
#include "XLSheet_U.h"

#include "support/PrintOracle.h"

#include "app/Main_U.h"
#include "app/PrintHandOver.h"
#include "app/StartPrint.h"
#include "common/Paths.h"
#include "data/TableSheetModel.h"
#include "printing/Preview_U.h"
#include "printing/PrintRunOptions_U.h"
#include "printing/ReportPrinter.h"
#include "fields/SelectTable_U.h"

#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <future>

namespace {

bool handOver(const StartPrintRequest &request, const QString &programFolder)
{
    std::future<bool> taken = std::async(std::launch::async, [&] { return HandOverPrint(request, programFolder); });
    bool answered = false;
    [&] { QTRY_VERIFY_WITH_TIMEOUT(answered = taken.wait_for(std::chrono::seconds(0)) == std::future_status::ready, 20000); }();
    return answered && taken.get();
}

} // namespace

class TestTabulixPrintOracle : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        reportprint::SetPrintDialogRunner({});
        paths::setProgramFolder(QString());
    }

    void selectedRowsPrintTheirCards_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("running");   // a designer runs already and takes the print
        QTest::addColumn<bool>("twoSided");
        QTest::addColumn<bool>("queue");     // printed to the real print queue, not to a file
        for (const char *change : {"inserted empty row", "emptied row", "deleted row", "unsaved edit"})
            for (bool running : {false, true})
                QTest::addRow("%s, %s", change, running ? "running designer" : "designer started")
                    << QString::fromLatin1(change) << running << false << false;
        QTest::newRow("inserted empty row, two-sided") << QStringLiteral("inserted empty row") << true << true << false;
        QTest::newRow("emptied row, two-sided, print queue") << QStringLiteral("emptied row") << true << true << true;
        QTest::newRow("deleted row, print queue, designer started") << QStringLiteral("deleted row") << false << false << true;
    }

    void selectedRowsPrintTheirCards()
    {
        QFETCH(QString, change);
        QFETCH(bool, running);
        QFETCH(bool, twoSided);
        QFETCH(bool, queue);
        oracle::Fixture f(10);
        QVERIFY(f.isValid());
        paths::setProgramFolder(f.programFolder());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, f.file(QStringLiteral(".user-config")));
        const QString oldCwd = QDir::currentPath();
        QDir::setCurrent(f.programFolder());
        MessageLog log;

        // The designer that runs already, on its own template (the same one here).
        std::unique_ptr<TMain_F> designer;
        if (running) {
            designer = std::make_unique<TMain_F>();
            designer->setStartTemplate(f.templatePath());
            designer->show();
            QVERIFY(designer->listenForPrintRequests());
        }

        QList<QStringList> launched;
        TXLSheetDesigner editor;
        writeFieldList(f.file(QStringLiteral("cdsFieldList.cds")), {{QStringLiteral("工号"), 20, 0}, {QStringLiteral("姓名"), 20, 0}});
        editor.setProcessLauncher([&](const QString &, const QStringList &arguments) {
            launched << arguments;
            return true;
        });
        editor.show();
        QString folderArg = f.tableFolder();
        folderArg.replace(QLatin1Char(' '), QStringLiteral("%20"));
        editor.start(folderArg, QStringLiteral("cdsFieldList.cds"));
        QCOMPARE(editor.sheet()->rowCount(), 11);

        // The change above the selection, saved first or left for the save-first question.
        TableSheetModel *m = editor.sheet();
        bool saveFirst = false;
        if (change == QLatin1String("inserted empty row")) {
            m->insertEmptyRows(2, 1);
            saveFirst = true;
        } else if (change == QLatin1String("emptied row")) {
            m->clearCells(QRect(0, 1, m->columnCount(), 1));
        } else if (change == QLatin1String("deleted row")) {
            m->removeRowsAt(1, 1);
            saveFirst = true;
        } else {
            m->setCellText(0, 1, QStringLiteral("改了名字"));
            m->insertEmptyRows(0, 1);
        }
        if (saveFirst) {
            editor.findChild<QAction *>(QStringLiteral("mySave"))->trigger();
            QCOMPARE(log.last(), QStringLiteral("数据已保存！"));
        }
        const QStringList keys{oracle::Fixture::key(4), oracle::Fixture::key(6), oracle::Fixture::key(7)};
        selectRows(editor, rowsHolding(editor, keys));
        // "保存" to the save-first question, where it is asked.
        Dialogs::setChoiceHandler([](const Dialogs::Message &) { return 0; });
        editor.findChild<QAction *>(QStringLiteral("myPrintSelected"))->trigger();
        Dialogs::setChoiceHandler({});
        QCOMPARE(launched.size(), 1);

        // The request as "kartovo --print ..." reads it.
        const QStringList arguments = launched.first();
        const QStringList printArguments = arguments.mid(arguments.indexOf(QStringLiteral("--print")));
        const std::optional<StartPrintRequest> request = ParseStartPrint(printArguments, f.programFolder());
        QVERIFY(request);

        // The person goes through the windows: table and records as handed over, the back
        // page on a two-sided run, then the preview's "打印" and the print dialog to a file.
        const QString pdf = f.file(QStringLiteral("选中.pdf"));
        OnDialog<TSelectTable_F> select([](TSelectTable_F *d) { d->accept(); });
        OnDialog<PrintRunOptionsDialog> options([twoSided](PrintRunOptionsDialog *d) {
            if (twoSided)
                d->backBox()->setCurrentIndex(d->backBox()->findData(QStringLiteral("背面")));
            d->findChild<QPushButton *>(QStringLiteral("ok"))->click();
        });
        OnDialog<TPreview_F> preview([](TPreview_F *d) { d->button(QStringLiteral("frSpeedButton10"))->click(); });
        bool printed = false;
        const QStringList queued = oracle::queuedPdfs();
        reportprint::SetPrintDialogRunner([&](QPrinter &printer, QWidget *, int, int) {
            if (queue) {
                printer.setOutputFileName(QString());   // as the dialog does when a printer is chosen
                printer.setOutputFormat(QPrinter::NativeFormat);
                printer.setPrinterName(QLatin1String(oracle::kQueue));
            } else {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf);
            }
            printer.setPrintRange(QPrinter::AllPages);
            return printed = true;
        });
        std::unique_ptr<TMain_F> started;
        if (running) {
            QVERIFY(handOver(*request, f.programFolder()));
        } else {
            started = std::make_unique<TMain_F>();
            started->setStartPrint(*request);
            started->show();
        }
        QTRY_VERIFY_WITH_TIMEOUT(printed && (queue || QFileInfo::exists(pdf)), 30000);
        const QString written = queue ? oracle::waitForQueuedPdf(queued) : pdf;
        QVERIFY2(!written.isEmpty(), qPrintable(QStringLiteral("the queue wrote no PDF; ") + log.texts().join(QLatin1Char('\n'))));
        QVERIFY(select.ran() && options.ran() && preview.ran());

        oracle::Run expected;
        expected.records = 10;
        expected.back = twoSided;
        // The file's records holding the selected keys, after the save.
        ClientDataSet saved;
        saved.loadFromFile(f.tablePath());
        for (int r = 0; r < saved.recordCount(); ++r)
            if (keys.contains(saved.cell(r, saved.fieldIndex(QStringLiteral("工号"))).toString()))
                expected.rows.push_back(r);
        QCOMPARE(int(expected.rows.size()), 3);
        for (int r = 0; r < saved.recordCount(); ++r)
            expected.keys << saved.cell(r, saved.fieldIndex(QStringLiteral("工号"))).toString();
        expected.records = saved.recordCount();
        const QString difference = oracle::checkPdf(written, expected);
        if (queue)
            QFile::remove(written);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QDir::setCurrent(oldCwd);
    }
};

QTEST_MAIN(TestTabulixPrintOracle)
#include "tst_PrintOracle.moc"
