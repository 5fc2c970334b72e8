// The preview window and the print commands: group list and navigation, zoom, the temporary
// folder, the page as the main window holds it, and a print to PDF read back with poppler.
#include "support_print.h"

#include "core/output_report/support_Poppler.h"

#include "common/Error.h"
#include "document/Editor_U.h"
#include "output/CardBatch.h"
#include "output/ReportBuild.h"
#include "fields/SelectTable_U.h"
#include "printing/PrintCheck_U.h"
#include "printing/PrintCommands.h"
#include "printing/Preview_U.h"
#include "printing/ReportPrinter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include "output/PrintSettings.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QPainter>
#include <QScrollBar>
#include <QRegularExpression>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// A preview over a table of `records` records, laid out by `page`, shown without exec().
std::unique_ptr<TPreview_F> openPreview(PrintFixture &f, QPrinter &printer, int records, const PageRecord &page)
{
    auto preview = std::make_unique<TPreview_F>(printer);
    preview->LoadSheetLayout({page}, page.sName);
    preview->CopyPageToPreview(page.bContext);
    preview->LoadTable(f.writeTable(QStringLiteral("人员"), records), TPreview_F::Mode::Preview);
    return preview;
}

QRgb pictureCentre(const ReportPicture &p)
{
    return p.picture.pixel(p.picture.width() / 2, p.picture.height() / 2);
}

PrintSource sourceFor(PrintFixture &f, const std::vector<PageRecord> &records, const QStringList &tabs,
                      const std::function<QByteArray(int)> &content)
{
    PrintSource s;
    s.programFolder = f.programFolder();
    s.tableFolder = f.tableFolder();
    s.pageRecords = records;
    s.pageCaptions = tabs;
    s.pageOnView = 0;
    s.pageContent = content;
    return s;
}

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void groupListAndLastSheet();
    void groupNavigation();
    void firstViewAndLabels();
    void tableWithoutRecords();
    void pageWithoutRecordUsesDefaultLayout();
    void zoomControls();
    void previewCommand();
    void damagedTable();
    void noTable();
    void chooserLists();
    void printToPdf();
    void printIsPaintedAsDirectly();
    void printRangeAndCopies_data();
    void printRangeAndCopies();
    void keysReachThePreviewAndActivationResetsZoom();
};

void TestPreview::init()
{
    // The fixture's tables share their pictures among records, which the check lists: the
    // person prints anyway.
    printcheck::SetRunner([](const std::vector<PrintProblem> &, QWidget *) { return true; });
}

void TestPreview::cleanup()
{
    printcheck::SetRunner({});
    reportprint::SetPrintDialogRunner({});
    reportprint::SetPageSetupRunner({});
}

void TestPreview::groupListAndLastSheet()
{
    PrintFixture f;
    QPrinter printer;
    const PageRecord page = PrintFixture::pageRecord(QStringLiteral("正面"), 2, 2, 30, 20, 5, 10);
    auto preview = openPreview(f, printer, 25, page);
    QCOMPARE(preview->sheetCount(), 7);
    QCOMPARE(preview->frComboBox1()->count(), 1);
    QCOMPARE(preview->frComboBox1()->itemText(0), QStringLiteral("1-7"));
    QCOMPARE(preview->statusText(1), QStringLiteral("页码：1 - 7"));

    const Report &report = preview->report();
    QCOMPARE(report.pageCount(), 7);
    QCOMPARE(int(report.page(0).pictures.size()), 4);
    // The 25th card alone on sheet 7, in row 0, column 0.
    const ReportSheet &last = report.page(6);
    QCOMPARE(int(last.pictures.size()), 1);
    QCOMPARE(last.pictures[0].bounds, preview->sheetLayout().slotRect(0));
    QCOMPARE(recordOfColour(pictureCentre(last.pictures[0]), 8), 24 % 8);
    // Cards are fitted into their cell: 30 x 20 mm is 108 x 72 units; the page is 100 x 60.
    QCOMPARE(last.pictures[0].picture.size(), QSize(100, 60));
}

void TestPreview::groupNavigation()
{
    PrintFixture f;
    QPrinter printer;
    auto preview = openPreview(f, printer, 400, PrintFixture::pageRecord(QStringLiteral("正面"), 1, 1, 10, 10, 0, 0));
    QComboBox *groups = preview->frComboBox1();
    QCOMPARE(groups->count(), 40);
    QCOMPARE(groups->itemText(39), QStringLiteral("391-400"));

    auto click = [&](const char *name) { preview->button(QLatin1String(name))->click(); };
    auto firstCard = [&] { return recordOfColour(pictureCentre(preview->report().page(0).pictures[0]), 8); };

    click("frSpeedButton5");   // "上一组" on the first entry: nothing
    QCOMPARE(groups->currentIndex(), 0);
    QCOMPARE(preview->statusText(1), QStringLiteral("页码：1 - 10"));
    click("frSpeedButton6");   // "下一组"
    QCOMPARE(preview->statusText(1), QStringLiteral("页码：11 - 20"));
    QCOMPARE(preview->report().pageCount(), 10);
    QCOMPARE(firstCard(), 10 % 8);
    click("frSpeedButton7");   // "最后一组"
    QCOMPARE(groups->currentIndex(), 39);
    QCOMPARE(preview->statusText(1), QStringLiteral("页码：391 - 400"));
    QCOMPARE(firstCard(), 390 % 8);
    click("frSpeedButton6");   // "下一组" on the last entry: nothing
    QCOMPARE(groups->currentIndex(), 39);
    click("frSpeedButton5");
    QCOMPARE(preview->statusText(1), QStringLiteral("页码：381 - 390"));
    click("frSpeedButton4");   // "第一组"
    QCOMPARE(preview->statusText(1), QStringLiteral("页码：1 - 10"));
    // Choosing an entry in the list.
    groups->setCurrentIndex(2);
    emit groups->activated(2);
    QCOMPARE(preview->statusText(1), QStringLiteral("页码：21 - 30"));
    QCOMPARE(firstCard(), 20 % 8);
}

// The preview opens at the top of its first sheet and says which sheet and which table it shows.
void TestPreview::firstViewAndLabels()
{
    PrintFixture f;
    QPrinter printer;
    auto preview = openPreview(f, printer, 25, PrintFixture::pageRecord(QStringLiteral("正面"), 2, 2, 30, 20, 5, 10));
    preview->resize(600, 400);   // smaller than a sheet at 100 %
    preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(preview.get()));
    preview->ShowGroup();
    QTRY_COMPARE(preview->sheetLabel(), QStringLiteral("第 1 / 7 页"));
    QCOMPARE(preview->tableLabel(), QStringLiteral("数据表：人员（25 条记录）"));
    QVERIFY(!preview->layoutHintShown());
    auto *view = preview->frPreview1()->findChild<QGraphicsView *>();
    QVERIFY(view);
    QVERIFY(view->verticalScrollBar()->maximum() > 0);
    QTRY_COMPARE(view->verticalScrollBar()->value(), view->verticalScrollBar()->minimum());
    // Scrolling to the end moves the label to the last sheet.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    QCOMPARE(preview->sheetLabel(), QStringLiteral("第 7 / 7 页"));
}

void TestPreview::tableWithoutRecords()
{
    PrintFixture f;
    QPrinter printer;
    auto preview = openPreview(f, printer, 0, PrintFixture::pageRecord(QStringLiteral("正面"), 2, 2, 30, 20, 5, 10));
    QCOMPARE(preview->frComboBox1()->count(), 0);
    preview->button(QStringLiteral("frSpeedButton4"))->click();
    preview->button(QStringLiteral("frSpeedButton7"))->click();
    QCOMPARE(preview->report().pageCount(), 0);
    QCOMPARE(preview->statusText(1), QString());
}

void TestPreview::pageWithoutRecordUsesDefaultLayout()
{
    TPreview_F preview(reportprint::ReportPrinter());
    preview.LoadSheetLayout({PrintFixture::pageRecord(QStringLiteral("正面"), 3, 3, 30, 20, 5, 10)},
                            QStringLiteral("新页"));
    const SheetLayout &l = preview.sheetLayout();
    QCOMPARE(l.cardsPerSheet(), qint64(1));
    // The user is told that the page has no card layout yet.
    QVERIFY(preview.layoutHintShown());
    QCOMPARE(l.slotRect(0), QRect(0, 0, 36, 36));
}

void TestPreview::zoomControls()
{
    PrintFixture f;
    QPrinter printer;
    auto preview = openPreview(f, printer, 3, PrintFixture::pageRecord(QStringLiteral("正面"), 2, 2, 30, 20, 5, 10));
    preview->show();
    QToolButton *zoomBtn = preview->button(QStringLiteral("ZoomBtn"));
    auto down = [&](const char *name) { return preview->button(QLatin1String(name))->isChecked(); };
    QCOMPARE(zoomBtn->text(), QStringLiteral("100%"));
    QVERIFY(down("frSpeedButton2"));

    preview->zoomAction(QStringLiteral("50%"))->trigger();
    QCOMPARE(zoomBtn->text(), QStringLiteral("50%"));
    QCOMPARE(preview->statusText(0), QStringLiteral("50%"));
    QVERIFY(down("sp_Hidden"));
    QVERIFY(preview->zoomAction(QStringLiteral("50%"))->isChecked());

    preview->button(QStringLiteral("frSpeedButton3"))->click();   // "放大至页宽"
    QVERIFY(down("frSpeedButton3"));
    QVERIFY(preview->zoomAction(QStringLiteral("页宽"))->isChecked());
    QCOMPARE(preview->frPreview1()->zoomMode(), QPrintPreviewWidget::FitToWidth);
    QCOMPARE(zoomBtn->text(), QString::number(qRound(preview->frPreview1()->zoomFactor() * 100)) + QLatin1Char('%'));

    preview->button(QStringLiteral("frSpeedButton1"))->click();   // "适合宽度": the whole page
    QVERIFY(down("frSpeedButton1"));
    QCOMPARE(preview->frPreview1()->zoomMode(), QPrintPreviewWidget::FitInView);

    preview->zoomAction(QStringLiteral("双页"))->trigger();
    QVERIFY(down("sp_Hidden"));
    QCOMPARE(preview->frPreview1()->viewMode(), QPrintPreviewWidget::FacingPagesView);

    preview->button(QStringLiteral("frSpeedButton2"))->click();
    QVERIFY(down("frSpeedButton2"));
    QCOMPARE(zoomBtn->text(), QStringLiteral("100%"));
    QCOMPARE(preview->frPreview1()->viewMode(), QPrintPreviewWidget::SinglePageView);
}

void TestPreview::previewCommand()
{
    PrintFixture f;
    f.writeTable(QStringLiteral("人员"), 5);
    // The saved page is white; the page in the main window has been made red since.
    const PageRecord saved = PrintFixture::pageRecord(QStringLiteral("正面"), 2, 2, 30, 20, 5, 10);
    int contentAsked = -1;
    const PrintSource source = sourceFor(f, {saved}, {QStringLiteral("正面")}, [&](int tab) {
        contentAsked = tab;
        return PrintFixture::pageContent(QColor(255, 0, 0));
    });

    // What the window shows is taken down first and checked once it has closed, so that a
    // failed check cannot leave a modal window open.
    bool seen = false;
    QString title;
    bool maximised = false;
    bool tmpMade = true;
    QColor corner;
    onNextModal("TPreview_F", [&](QDialog *d) {
        auto *preview = static_cast<TPreview_F *>(d);
        seen = true;
        title = preview->windowTitle();
        maximised = preview->windowState() & Qt::WindowMaximized;
        tmpMade = QFileInfo::exists(f.tmpFolder());
        corner = preview->report().page(0).pictures[0].picture.pixelColor(2, 2);
        preview->button(QStringLiteral("frSpeedButton11"))->click();   // "Close preview"
    });
    ShowTablePreview(source, f.tableFolder() + QStringLiteral("人员.dbf"), QStringLiteral("正面"));
    QVERIFY(seen);
    QCOMPARE(title, QStringLiteral("预览"));
    QVERIFY(maximised);
    QVERIFY(!tmpMade);                      // the cards are held in memory, not written to "tmp"
    QCOMPARE(corner, QColor(255, 0, 0));    // the page's background as the main window holds it
    QCOMPARE(contentAsked, 0);
    QVERIFY(!QFileInfo::exists(f.tmpFolder()));
}

void TestPreview::damagedTable()
{
    PrintFixture f;
    QFile bad(f.tableFolder() + QStringLiteral("坏表.DBF"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a table");
    bad.close();
    const PrintSource source = sourceFor(f, {}, {QStringLiteral("正面")}, [](int) { return PrintFixture::pageContent(); });
    QVERIFY_THROWS_EXCEPTION(KartovoError, PreviewFirstTable(source));
    QVERIFY(!QFileInfo::exists(f.tmpFolder()));
}

void TestPreview::noTable()
{
    PrintFixture f;
    MessageLog log;
    const PrintSource source = sourceFor(f, {}, {QStringLiteral("正面")}, [](int) { return PrintFixture::pageContent(); });
    PreviewFirstTable(source);
    QCOMPARE(log.texts(), QStringList{QStringLiteral("没有数据，不能预览！")});
    QVERIFY(!QFileInfo::exists(f.tmpFolder()));

    log.clear();
    bool stayedOpen = false;
    onNextModal("TSelectTable_F", [&](QDialog *d) {
        d->findChild<QDialogButtonBox *>()->buttons().constFirst()->click();   // "确定"
        stayedOpen = d->isVisible();
        d->reject();
    });
    ChooseAndPrint(source);
    QVERIFY(stayedOpen);
    QCOMPARE(log.texts(), QStringList{QStringLiteral("请选择一个数据表！")});
}

void TestPreview::chooserLists()
{
    PrintFixture f;
    f.writeTable(QStringLiteral("人员"), 1);
    // A table of another template's folder below this one is not offered.
    QDir().mkpath(f.tableFolder() + QStringLiteral("子模板"));
    QVERIFY(QFile::copy(f.tableFolder() + QStringLiteral("人员.DBF"), f.tableFolder() + QStringLiteral("子模板/其他.DBF")));
    TSelectTable_F dlg;
    dlg.LoadLists(f.tableFolder(), {QStringLiteral("正面"), QStringLiteral("背面")});
    QCOMPARE(dlg.ComboBox1()->count(), 1);
    QCOMPARE(dlg.tableName(), QStringLiteral("人员"));
    QCOMPARE(dlg.ComboBox2()->count(), 2);
    QCOMPARE(dlg.pageName(), QStringLiteral("正面"));
}

void TestPreview::printToPdf()
{
    if (!poppler::available())
        QSKIP("poppler-utils (pdfinfo, pdftoppm) is not installed");
    PrintFixture f;
    f.writeTable(QStringLiteral("人员"), 25);
    const QString pdf = f.programFolder() + QStringLiteral("sheets.pdf");
    const PageRecord saved = PrintFixture::pageRecord(QStringLiteral("背面"), 2, 2, 30, 20, 5, 10);
    PrintSource source = sourceFor(f, {saved}, {QStringLiteral("正面"), QStringLiteral("背面")}, [](int tab) {
        return PrintFixture::pageContent(tab == 1 ? QColor(0, 0, 0) : QColor(255, 255, 255));
    });
    source.templatePath = f.programFolder() + QStringLiteral("template/卡.tml");

    int minSheet = 0, maxSheet = 0;
    reportprint::SetPageSetupRunner([](QPrinter &printer, QWidget *) {
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    reportprint::SetPrintDialogRunner([&](QPrinter &printer, QWidget *, int lo, int hi) {
        minSheet = lo;
        maxSheet = hi;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPrintRange(QPrinter::AllPages);
        printer.setCopyCount(1);
        return true;
    });
    onNextModal("TSelectTable_F", [](QDialog *d) {
        auto *dlg = static_cast<TSelectTable_F *>(d);
        dlg->ComboBox2()->setCurrentIndex(1);
        dlg->accept();
    });
    onNextModal("PrintRunOptionsDialog", [](QDialog *d) {
        d->findChild<QPushButton *>(QStringLiteral("ok"))->click();   // every record, from slot 1
    });
    onNextModal("TPreview_F", [](QDialog *d) {
        auto *preview = static_cast<TPreview_F *>(d);
        preview->button(QStringLiteral("frSpeedButton12"))->click();   // "打印设置": landscape
        preview->button(QStringLiteral("frSpeedButton10"))->click();   // "打印"
    });
    ChooseAndPrint(source);
    QCOMPARE(minSheet, 1);
    QCOMPARE(maxSheet, 7);
    QVERIFY(!QFileInfo::exists(f.tmpFolder()));

    QCOMPARE(poppler::pageCount(pdf), 7);
    const int dpi = 50;
    const SheetLayout layout = SheetLayout::fromValues(ReadSheetLayout(saved));
    auto slotsOf = [&](int pageNo) {
        const QImage page = poppler::renderPage(pdf, pageNo, dpi);
        QString s;
        for (int slot = 0; slot < 4; ++slot) {
            const QRect r = layout.slotRect(slot);
            const int rec = recordOfColour(poppler::pixelAtUnits(page, r.center().x(), r.center().y(), dpi), 8);
            s += rec >= 0 ? QChar(u'0' + rec) : (rec == -1 ? QChar(u'-') : QChar(u'?'));
        }
        return s;
    };
    QCOMPARE(slotsOf(1), QStringLiteral("0123"));
    QCOMPARE(slotsOf(2), QStringLiteral("4567"));
    QCOMPARE(slotsOf(7), QStringLiteral("0---"));   // record 24: colour 0, row 0, column 0

    // The chosen page as the main window holds it: its black background around the picture,
    // stretched over the whole cell (30 x 20 mm); the paper in landscape from "打印设置".
    const QImage page1 = poppler::renderPage(pdf, 1, dpi);
    QVERIFY(page1.width() > page1.height());
    const QRect r = layout.slotRect(0);
    QCOMPARE(qGray(poppler::pixelAtUnits(page1, r.left() + 2, r.top() + 2, dpi)) < 60, true);
    QCOMPARE(qGray(poppler::pixelAtUnits(page1, r.right() - 2, r.bottom() - 2, dpi)) < 60, true);
    QCOMPARE(qGray(poppler::pixelAtUnits(page1, r.right() + 6, r.top() + 2, dpi)) > 200, true);

    // What the print took (landscape paper) is kept for the page, for the next preview and print.
    const std::optional<PrinterChoice> kept = PrintSettings(f.programFolder()).printerFor(source.templatePath, QStringLiteral("背面"));
    QVERIFY(kept);
    QVERIFY(kept->landscape);
}

// The print composes its sheets on a pool thread and paints them onto the printer on this
// one. The file must be the one painting straight onto a printer gives: the same pages, the
// same pictures at the same places (only the creation time and the document id differ).
void TestPreview::printIsPaintedAsDirectly()
{
    PrintFixture f;
    const QString table = f.writeTable(QStringLiteral("人员"), 11);
    const PageRecord page = PrintFixture::pageRecord(QStringLiteral("正面"), 2, 2, 30, 20, 5, 10);
    auto setUp = [](QPrinter &printer, const QString &file) {
        printer.setFullPage(true);
        printer.setPageLayout(reportprint::DefaultSheetLayout());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setCopyCount(2);          // painted by the program, sheet by sheet
        printer.setCollateCopies(false);
        printer.setDocName(QStringLiteral("cards"));
    };
    auto normalised = [](const QString &file) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return QByteArray();
        QString text = QString::fromLatin1(in.readAll());
        text.replace(QRegularExpression(QStringLiteral("\\(D:[0-9Z+'-]*\\)")), QStringLiteral("(D:)"));
        text.replace(QRegularExpression(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.+Z-]+")), QStringLiteral("T"));
        text.replace(QRegularExpression(QStringLiteral("uuid:[0-9a-f-]+")), QStringLiteral("uuid:"));
        text.replace(QRegularExpression(QStringLiteral("<[0-9a-f]{32}>")), QStringLiteral("<id>"));
        return text.toLatin1();
    };

    const QString relayed = f.programFolder() + QStringLiteral("relayed.pdf");
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, relayed);
    {
        TPreview_F preview(printer);
        preview.Threads = 2;
        preview.LoadSheetLayout({page}, page.sName);
        preview.CopyPageToPreview(page.bContext);
        preview.LoadTable(table, TPreview_F::Mode::Print);
    }

    const QString direct = f.programFolder() + QStringLiteral("direct.pdf");
    QPrinter straight(QPrinter::HighResolution);
    setUp(straight, direct);
    {
        const CardTemplate card(page.bContext);
        ClientDataSet data;
        data.loadFromFile(table);
        data.open();
        const SheetSource source{&card, &data, SheetLayout::fromValues(ReadSheetLayout(page)), 1};
        SheetPrintOptions options;
        options.first = 1;
        options.last = 3;
        options.copies = straight.supportsMultipleCopies() ? 1 : straight.copyCount();
        options.collate = false;
        QPainter painter;
        QVERIFY(painter.begin(&straight));
        QCOMPARE(PrintSheets(painter, straight, source, options).sheets, options.copies * 3);
        QVERIFY(painter.end());
    }

    const QByteArray a = normalised(relayed);
    QVERIFY(a.startsWith("%PDF"));
    // The same pictures at the same places; the painter may group its state differently.
    if (!poppler::available()) {
        QCOMPARE(a.size(), normalised(direct).size());
        return;
    }
    QCOMPARE(poppler::pageCount(relayed), 6);   // three sheets, each twice
    QCOMPARE(poppler::pageCount(direct), 6);
    for (int pageNo = 1; pageNo <= 6; ++pageNo)
        QCOMPARE(poppler::renderPage(relayed, pageNo, 50), poppler::renderPage(direct, pageNo, 50));
}

void TestPreview::printRangeAndCopies_data()
{
    QTest::addColumn<int>("range");       // QPrinter::PrintRange
    QTest::addColumn<int>("onView");      // the sheet shown when "打印" is pressed
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QStringList>("pages"); // the cards of each printed page, by colour
    // 25 records, four to a sheet: sheet 1 "0123", 2 "4567", ... sheet 7 "0---".
    QTest::newRow("current sheet") << int(QPrinter::CurrentPage) << 2 << 0 << 0 << 1 << false
                                   << QStringList{"4567"};
    QTest::newRow("range") << int(QPrinter::PageRange) << 1 << 2 << 3 << 1 << false
                           << QStringList{"4567", "0123"};
    QTest::newRow("copies, collated") << int(QPrinter::PageRange) << 1 << 6 << 7 << 2 << true
                                      << QStringList{"4567", "0---", "4567", "0---"};
    QTest::newRow("copies, uncollated") << int(QPrinter::PageRange) << 1 << 6 << 7 << 2 << false
                                        << QStringList{"4567", "4567", "0---", "0---"};
}

// What the print dialog asks for is what reaches the paper: the sheet on view, a range of
// sheets, several copies in either order (a PDF printer leaves copies to the program).
void TestPreview::printRangeAndCopies()
{
    if (!poppler::available())
        QSKIP("poppler-utils (pdfinfo, pdftoppm) is not installed");
    QFETCH(int, range);
    QFETCH(int, onView);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(QStringList, pages);
    PrintFixture f;
    f.writeTable(QStringLiteral("人员"), 25);
    const QString pdf = f.programFolder() + QStringLiteral("sheets.pdf");
    const PageRecord saved = PrintFixture::pageRecord(QStringLiteral("正面"), 2, 2, 30, 20, 5, 10);
    const PrintSource source = sourceFor(f, {saved}, {QStringLiteral("正面")}, [](int) {
        return PrintFixture::pageContent(QColor(255, 255, 255));
    });
    reportprint::SetPrintDialogRunner([&](QPrinter &printer, QWidget *, int, int) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPrintRange(QPrinter::PrintRange(range));
        printer.setFromTo(from, to);
        printer.setCopyCount(copies);
        printer.setCollateCopies(collate);
        return true;
    });
    onNextModal("TSelectTable_F", [](QDialog *d) { static_cast<TSelectTable_F *>(d)->accept(); });
    onNextModal("PrintRunOptionsDialog", [](QDialog *d) {
        d->findChild<QPushButton *>(QStringLiteral("ok"))->click();
    });
    onNextModal("TPreview_F", [onView](QDialog *d) {
        auto *preview = static_cast<TPreview_F *>(d);
        preview->frPreview1()->setCurrentPage(onView);
        preview->button(QStringLiteral("frSpeedButton10"))->click();   // "打印"
    });
    ChooseAndPrint(source);

    QCOMPARE(poppler::pageCount(pdf), int(pages.size()));
    const int dpi = 50;
    const SheetLayout layout = SheetLayout::fromValues(ReadSheetLayout(saved));
    for (int pageNo = 1; pageNo <= pages.size(); ++pageNo) {
        const QImage page = poppler::renderPage(pdf, pageNo, dpi);
        QString cards;
        for (int slot = 0; slot < 4; ++slot) {
            const QRect r = layout.slotRect(slot);
            const int rec = recordOfColour(poppler::pixelAtUnits(page, r.center().x(), r.center().y(), dpi), 8);
            cards += rec >= 0 ? QChar(u'0' + rec) : (rec == -1 ? QChar(u'-') : QChar(u'?'));
        }
        QCOMPARE(cards, pages.at(pageNo - 1));
    }
}

// Scrolling keys pressed on the preview window move the sheet on view; Escape still closes
// the window. When the window becomes active again, it shows 100 %.
void TestPreview::keysReachThePreviewAndActivationResetsZoom()
{
    PrintFixture f;
    QPrinter printer;
    auto preview = openPreview(f, printer, 25, PrintFixture::pageRecord(QStringLiteral("正面"), 2, 2, 30, 20, 5, 10));
    preview->show();
    QVERIFY(QTest::qWaitForWindowActive(preview.get()));
    preview->zoomAction(QStringLiteral("200%"))->trigger();
    auto *view = preview->frPreview1()->findChild<QGraphicsView *>();
    QVERIFY(view);
    QScrollBar *bar = view->verticalScrollBar();
    const int start = bar->value();
    QTest::keyClick(preview.get(), Qt::Key_PageDown);
    const int afterPageDown = bar->value();
    QVERIFY(afterPageDown > start);
    QTest::keyClick(preview.get(), Qt::Key_Down);
    QVERIFY(bar->value() > afterPageDown);
    // A key the preview does not take comes back to the window, which must not pass it on
    // again (it once did, endlessly).
    const int beforeEnd = bar->value();
    QTest::keyClick(preview.get(), Qt::Key_End);
    QCOMPARE(bar->value(), beforeEnd);
    QTest::keyClick(preview.get(), Qt::Key_PageUp);
    QVERIFY(bar->value() < beforeEnd);
    QCOMPARE(preview->button(QStringLiteral("ZoomBtn"))->text(), QStringLiteral("200%"));

    // Away to another window and back.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(preview->button(QStringLiteral("ZoomBtn"))->text(), QStringLiteral("200%"));
    preview->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(preview.get()));
    QCOMPARE(preview->button(QStringLiteral("ZoomBtn"))->text(), QStringLiteral("100%"));
    QCOMPARE(preview->frPreview1()->zoomFactor(), 1.0);
    QVERIFY(preview->button(QStringLiteral("frSpeedButton2"))->isChecked());

    // At the top of the sheets (as a new preview opens), coming back keeps the top in view.
    bar->setValue(bar->minimum());
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    preview->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(preview.get()));
    QCOMPARE(bar->value(), bar->minimum());

    QTest::keyClick(preview.get(), Qt::Key_Escape);
    QVERIFY(!preview->isVisible());
}

QTEST_MAIN(TestPreview)
#include "tst_Preview.moc"
