// The production-printing windows: the check list with "仍然打印" / "取消", the printer kept per
// template page, the calibration test sheet, and the run options reaching the preview.
#include "support_print.h"

#include "core/output_report/support_Poppler.h"

#include "common/Error.h"
#include "output/PrintSettings.h"
#include "printing/PrintCheck_U.h"
#include "printing/PrintCommands.h"
#include "printing/PrintRunOptions_U.h"
#include "printing/Preview_U.h"
#include "printing/PrinterSettings_U.h"
#include "printing/ReportPrinter.h"
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

class TestPrintRun : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        printcheck::SetRunner({});
        Dialogs::setHandler({});
    }

    void checkListCopiesAndAnswers()
    {
        const std::vector<PrintProblem> problems{{2, QStringLiteral("照片"), QStringLiteral("图片文件不存在：a.jpg")},
                                                 {0, QStringLiteral("部门"), QStringLiteral("数据表没有这个字段")}};
        PrintCheckDialog dialog(problems, QStringLiteral("仍然打印"));
        QCOMPARE(dialog.list()->rowCount(), 2);
        QCOMPARE(dialog.list()->item(0, 2)->text(), problems[0].problem);
        QCOMPARE(dialog.list()->item(1, 0)->text(), QStringLiteral("全部"));
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("goOn"))->text(), QStringLiteral("仍然打印"));
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("cancel"))->text(), QStringLiteral("取消"));
        dialog.findChild<QPushButton *>(QStringLiteral("copy"))->click();
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("记录\t字段\t问题\n2\t照片\t图片文件不存在：a.jpg\n全部\t部门\t数据表没有这个字段\n"));

        // Nothing wrong: no list at all.
        bool asked = false;
        printcheck::SetRunner([&](const std::vector<PrintProblem> &, QWidget *) { return asked = true; });
        QVERIFY(printcheck::ConfirmProblems({}, QStringLiteral("仍然打印"), nullptr));
        QVERIFY(!asked);
        printcheck::SetRunner({});
        onNextModal("PrintCheckDialog", [](QDialog *d) { d->findChild<QPushButton *>(QStringLiteral("cancel"))->click(); });
        QVERIFY(!printcheck::ConfirmProblems(problems, QStringLiteral("仍然打印"), nullptr));
        onNextModal("PrintCheckDialog", [](QDialog *d) { d->findChild<QPushButton *>(QStringLiteral("goOn"))->click(); });
        QVERIFY(printcheck::ConfirmProblems(problems, QStringLiteral("仍然打印"), nullptr));
    }

    // "取消" on the list: no preview, and the temporary folder is gone again.
    void cancelledCheckShowsNoPreview()
    {
        PrintFixture f;
        f.writeTable(QStringLiteral("人员"), 9);   // nine records share eight pictures
        PrintSource source;
        source.programFolder = f.programFolder();
        source.tableFolder = f.tableFolder();
        source.pageRecords = {PrintFixture::pageRecord(QStringLiteral("正面"), 2, 2, 30, 20, 5, 10)};
        source.pageCaptions = {QStringLiteral("正面")};
        source.pageContent = [](int) { return PrintFixture::pageContent(); };
        std::vector<PrintProblem> listed;
        printcheck::SetRunner([&](const std::vector<PrintProblem> &problems, QWidget *) {
            listed = problems;
            return false;
        });
        ShowTablePreview(source, f.tableFolder() + QStringLiteral("人员.dbf"), QStringLiteral("正面"));
        QCOMPARE(listed.size(), size_t(1));
        QCOMPARE(listed.front().record, 9);
        QVERIFY(listed.front().problem.contains(QStringLiteral("与第 1 条记录使用同一个图片文件")));
        QVERIFY(!QFileInfo::exists(f.tmpFolder()));
    }

    // The printer kept for a page of a template comes back, for that page only; names with
    // separators and "=" stay inside their own key.
    void printerKeptPerTemplatePage()
    {
        QTemporaryDir dir;
        PrintSettings settings(dir.path());
        const QString tml = dir.filePath(QStringLiteral("template/类型/工=卡.tml"));
        QVERIFY(!settings.printerFor(tml, QStringLiteral("正面")));
        const PrinterChoice chosen{QStringLiteral("办公室/彩色 = 1"), QStringLiteral("A5"), true, int(QPrinter::Lower), 2};
        settings.setPrinterFor(tml, QStringLiteral("正面"), chosen);
        settings.setCalibrationFor(chosen.printerName, {1.5, -0.5, 99.5, 100.5});

        const PrintSettings again(dir.path());
        QCOMPARE(again.printerFor(tml, QStringLiteral("正面")).value_or(PrinterChoice()), chosen);
        QVERIFY(!again.printerFor(tml, QStringLiteral("背面")));
        QVERIFY(!again.printerFor(dir.filePath(QStringLiteral("template/类型/工.tml")), QStringLiteral("正面")));
        QCOMPARE(again.calibrationFor(chosen.printerName), (Calibration{1.5, -0.5, 99.5, 100.5}));
        QVERIFY(again.calibrationFor(QStringLiteral("办公室")).isIdentity());
        QVERIFY_THROWS_EXCEPTION(KartovoError, settings.setCalibrationFor(QStringLiteral("x"), {0, 0, 5, 100}));

        // Applied to a printer: the paper and orientation the preview's sheets then take.
        QPrinter printer(QPrinter::HighResolution);
        ApplyPrinterChoice(printer, chosen);
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A5);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);

        // The dialog shows the kept choice and gives back what is chosen.
        PrinterSettingsDialog dialog(chosen, settings, SheetLayout());
        QCOMPARE(dialog.paperBox()->currentData().toString(), QStringLiteral("A5"));
        QCOMPARE(dialog.orientationBox()->currentIndex(), 1);
        QCOMPARE(dialog.duplexBox()->currentIndex(), 2);
        dialog.orientationBox()->setCurrentIndex(0);
        PrinterChoice expected = chosen;
        expected.landscape = false;
        QCOMPARE(dialog.choice(), expected);
    }

    void calibrationTestSheet()
    {
        if (!poppler::available())
            QSKIP("poppler-utils is not installed");
        QTemporaryDir dir;
        SheetLayout layout = SheetLayout::fromValues({2, 1, 85.6, 54, 0, 10, 62, 30});
        CalibrationDialog dialog(QStringLiteral("测试打印机"), {2, 0, 100, 100}, layout);
        QCOMPARE(dialog.box(0)->value(), 2.0);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = dir.filePath(QStringLiteral("test.pdf"));
        printer.setOutputFileName(pdf);
        printer.setPageLayout(DefaultReportPageLayout());
        QVERIFY(dialog.printTestSheet(printer));
        QVERIFY(poppler::run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(QStringLiteral("测试打印机")));
        // The cross at the top-left corner, 10 mm in and moved 2 mm right by the calibration.
        const int dpi = 100;
        const QImage page = poppler::renderPage(pdf, 1, dpi);
        const double px = dpi / 25.4;
        QVERIFY(qGray(page.pixel(int(12 * px), int(10 * px + 4))) < 160);   // the vertical arm
        QVERIFY(qGray(page.pixel(int(10 * px), int(10 * px + 8))) > 200);   // not where it was
        // The first card outline's left edge at 62 + 2 mm.
        QVERIFY(qGray(page.pixel(int(64 * px), int(50 * px))) < 160);
    }

    void runOptions()
    {
        Dialogs::setHandler([](const Dialogs::Message &) { return true; });
        PrintRunOptionsDialog dialog(10, 6, {QStringLiteral("正面"), QStringLiteral("背面")}, QStringLiteral("正面"), true);
        QCOMPARE(dialog.startSlotBox()->maximum(), 6);
        QVERIFY(dialog.vectorBox()->isChecked());   // as it was kept for the page
        QCOMPARE(dialog.backBox()->count(), 2);   // none, or "背面"
        QVERIFY(dialog.take());
        QVERIFY(dialog.options().rows.empty());   // every record
        for (QRadioButton *b : dialog.findChildren<QRadioButton *>())
            if (b != dialog.allRecords())
                b->setChecked(true);   // "记录："
        dialog.rangeEdit()->setText(QStringLiteral("3-12"));
        QVERIFY(!dialog.take());   // record 12 is beyond the table
        dialog.rangeEdit()->setText(QStringLiteral("3-5, 9"));
        dialog.startSlotBox()->setValue(4);
        dialog.backBox()->setCurrentIndex(1);
        dialog.turnBox()->setCurrentIndex(1);
        QVERIFY(dialog.take());
        QCOMPARE(dialog.options().rows, (std::vector<int>{2, 3, 4, 8}));
        QCOMPARE(dialog.options().startSlot, 3);
        QCOMPARE(dialog.options().backPage, QStringLiteral("背面"));
        QVERIFY(dialog.options().turn == SheetTurn::ShortEdge);
        QCOMPARE(dialog.options().vector, std::optional<bool>(true));
        dialog.vectorBox()->setChecked(false);
        QVERIFY(dialog.take());
        QCOMPARE(dialog.options().vector, std::optional<bool>(false));
    }

    // The system print dialog: titled with what it prints, pages counted from 1 to the sides of
    // the run, and without its free-form "pages" field (it refuses every text); a page range
    // typed as "from ... to" reaches the printer.
    void systemPrintDialog()
    {
        reportprint::SetPrintDialogRunner({});
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFileName(QDir::temp().filePath(QStringLiteral("dialog.pdf")));
        bool pagesFieldShown = true;
        QString title;
        onNextModal("QPrintDialog", [&](QDialog *d) {
            title = d->windowTitle();
            auto *pages = d->findChild<QWidget *>(QStringLiteral("pagesRadioButton"));
            pagesFieldShown = pages && pages->isVisibleTo(d);
            d->findChild<QRadioButton *>(QStringLiteral("printRange"))->setChecked(true);
            const QList<QSpinBox *> boxes = d->findChildren<QSpinBox *>();
            for (QSpinBox *b : boxes) {
                if (b->objectName() == QLatin1String("from"))
                    b->setValue(3);
                if (b->objectName() == QLatin1String("to"))
                    b->setValue(4);
            }
            d->accept();
        });
        QVERIFY(reportprint::RunPrintDialog(printer, nullptr, 1, 4, QStringLiteral("打印 - 页面“正面”")));
        QCOMPARE(title, QStringLiteral("打印 - 页面“正面”"));
        QVERIFY(!pagesFieldShown);
        QCOMPARE(printer.printRange(), QPrinter::PageRange);
        QCOMPARE(printer.fromPage(), 3);
        QCOMPARE(printer.toPage(), 4);
    }

    // Three records from slot 2 with their backs: the preview shows each sheet and its back.
    void optionsReachThePreview()
    {
        PrintFixture f;
        f.writeTable(QStringLiteral("人员"), 8);
        PrintSource source;
        source.programFolder = f.programFolder();
        source.tableFolder = f.tableFolder();
        source.pageRecords = {PrintFixture::pageRecord(QStringLiteral("正面"), 2, 2, 30, 20, 5, 10)};
        source.pageCaptions = {QStringLiteral("正面"), QStringLiteral("背面")};
        source.pageContent = [](int tab) { return PrintFixture::pageContent(tab == 1 ? Qt::black : Qt::white); };
        PrintRunOptions run;
        run.rows = {0, 3, 5};
        run.startSlot = 2;
        run.backPage = QStringLiteral("背面");
        int sheets = 0;
        QList<int> cards;
        onNextModal("TPreview_F", [&](QDialog *d) {
            auto *preview = static_cast<TPreview_F *>(d);
            sheets = preview->sheetCount();
            QCOMPARE(preview->frontSheetCount(), 2);
            for (int i = 0; i < preview->report().pageCount(); ++i)
                cards << int(preview->report().page(i).pictures.size());
            preview->button(QStringLiteral("frSpeedButton11"))->click();
        });
        ShowTablePreview(source, f.tableFolder() + QStringLiteral("人员.dbf"), QStringLiteral("正面"), run);
        QCOMPARE(sheets, 4);   // two sheets, each with its back: the pages the print dialog counts
        QCOMPARE(cards, (QList<int>{2, 2, 1, 1}));   // slots 3-4, their backs; slot 1, its back
    }
};

QTEST_MAIN(TestPrintRun)
#include "tst_PrintRun.moc"
