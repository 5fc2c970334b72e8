// "矢量输出" in the designer's print: to a PDF file the cards are text, paths and the photos'
// own bytes (read back with pdftotext and pdfimages); without it the cards stay pictures; and
// on a printer the filled pages are painted on the printer's thread as if painted directly.
#include "support/TestFiles.h"
#include "support_print.h"

#include "core/output_report/support_Poppler.h"

#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "fields/SelectTable_U.h"
#include "output/CardBatch.h"
#include "output/JpegIO.h"
#include "output/PdfTextMap.h"
#include "output/ReportBuild.h"
#include "printing/PrintCheck_U.h"
#include "printing/PrintCommands.h"
#include "printing/PrintRunOptions_U.h"
#include "printing/Preview_U.h"
#include "printing/PrinterRelay.h"
#include "printing/ReportPrinter.h"
#include "store/ClientDataSet.h"
#include "widgets/Progress_U.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

namespace {

const char *const kNames[] = {"王小明", "李四", "张三"};

// A page of 480 x 288 pixels at 300 dpi: the name as text and the photo, both bound.
QByteArray cardContent()
{
    TEditor_F page(QStringLiteral("正面"), 480, 288, 300);
    page.Color = clWhite;
    auto name = std::make_unique<TAALabel>();
    name->setBounds(QRect(10, 10, 300, 60));
    name->Hint = QStringLiteral("name");
    name->Font.Size = 9;
    name->Effect.Transparent = true;
    page.addObject(std::move(name));
    auto photo = std::make_unique<TRotateImage>();
    photo->setBounds(QRect(340, 10, 130, 170));
    photo->Hint = QStringLiteral("photo");
    photo->Stretch = true;
    photo->UniqueSize = false;
    page.addObject(std::move(photo));
    return page.SaveContent();
}

PageRecord cardRecord()
{
    PageRecord r = PrintFixture::pageRecord(QStringLiteral("正面"), 2, 2, 40, 24, 10, 20);
    r.bContext = cardContent();
    r.iWidth = 480;
    r.iHeight = 288;
    return r;
}

QStringList run(const QString &program, const QStringList &args)
{
    return poppler::run(program, args).split(QLatin1Char('\n'));
}

// "WxH" of every picture pdfimages lists, sorted.
QStringList pictureSizes(const QString &pdf)
{
    QStringList sizes;
    for (const QString &line : run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).mid(2)) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() > 4 && f.at(2) == QLatin1String("image"))
            sizes << f.at(3) + u'x' + f.at(4);
    }
    sizes.sort();
    return sizes;
}

bool toolsAvailable()
{
    return poppler::available() && !QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

} // namespace

class TestPrintVector : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void printFromDesigner_data();
    void printFromDesigner();
    void printerGetsTheCardsAsPaintedDirectly();

private:
    // Three records: names, and JPEG photos of 90, 100 and 110 x 120 pixels.
    QString writeTable(PrintFixture &f);
    QStringList m_photos;
};

void TestPrintVector::init()
{
    printcheck::SetRunner([](const std::vector<PrintProblem> &, QWidget *) { return true; });
}

void TestPrintVector::cleanup()
{
    printcheck::SetRunner({});
    reportprint::SetPrintDialogRunner({});
}

QString TestPrintVector::writeTable(PrintFixture &f)
{
    m_photos.clear();
    ClientDataSet table;
    table.addFieldDef(QStringLiteral("name"), FieldType::ftString, 20);
    table.addFieldDef(QStringLiteral("photo"), FieldType::ftString, 250);
    table.createDataSet();
    for (int i = 0; i < 3; ++i) {
        QImage img(90 + 10 * i, 120, QImage::Format_RGB32);
        img.fill(QColor::fromHsv(i * 90, 200, 200));
        const QString path = f.programFolder() + QStringLiteral("photo%1.jpg").arg(i);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(EncodeJpeg(img, 90, 300)) <= 0)
            return QString();
        m_photos << path;
        table.appendRow({QString::fromUtf8(kNames[i]), path});
    }
    const QString path = f.tableFolder() + QStringLiteral("人员.DBF");
    table.saveToFile(path);
    return path;
}

void TestPrintVector::printFromDesigner_data()
{
    QTest::addColumn<bool>("vector");
    QTest::newRow("vector") << true;
    QTest::newRow("pictures") << false;
}

// "打印..." with "矢量输出" chosen in "打印选项", printed to a PDF file from the preview.
void TestPrintVector::printFromDesigner()
{
    if (!toolsAvailable())
        QSKIP("poppler-utils (pdfinfo, pdftoppm, pdftotext, pdfimages) is not installed");
    QFETCH(bool, vector);
    PrintFixture f;
    QVERIFY(!writeTable(f).isEmpty());
    const QString pdf = f.programFolder() + QStringLiteral("cards.pdf");
    const PageRecord page = cardRecord();
    PrintSource source;
    source.programFolder = f.programFolder();
    source.tableFolder = f.tableFolder();
    source.templatePath = f.programFolder() + QStringLiteral("template/工卡.tml");
    source.pageRecords = {page};
    source.pageCaptions = {page.sName};
    source.pageOnView = 0;
    source.pageContent = [&](int) { return page.bContext; };

    reportprint::SetPrintDialogRunner([&](QPrinter &printer, QWidget *, int, int) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPrintRange(QPrinter::AllPages);
        printer.setCopyCount(1);
        return true;
    });
    onNextModal("TSelectTable_F", [](QDialog *d) { d->accept(); });
    onNextModal("PrintRunOptionsDialog", [vector](QDialog *d) {
        auto *options = static_cast<PrintRunOptionsDialog *>(d);
        options->vectorBox()->setChecked(vector);
        d->findChild<QPushButton *>(QStringLiteral("ok"))->click();
    });
    bool shownInPreview = !vector;
    onNextModal("TPreview_F", [&](QDialog *d) {
        auto *preview = static_cast<TPreview_F *>(d);
        shownInPreview = preview->vectorOutput();
        preview->button(QStringLiteral("frSpeedButton10"))->click();   // "打印"
    });
    ChooseAndPrint(source);
    QCOMPARE(shownInPreview, vector);
    QCOMPARE(poppler::pageCount(pdf), 1);

    const QString text = poppler::run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    const QStringList sizes = pictureSizes(pdf);
    if (vector) {
        // Text is text; each photo once per card at its own size, as the photo file's bytes.
        for (const char *n : kNames)
            QVERIFY2(text.contains(QString::fromUtf8(n)), qPrintable(text));
        QCOMPARE(sizes, (QStringList{QStringLiteral("100x120"), QStringLiteral("110x120"), QStringLiteral("90x120")}));
        QTemporaryDir out;
        poppler::run(QStringLiteral("pdfimages"), {QStringLiteral("-j"), pdf, out.filePath(QStringLiteral("img"))});
        QList<QByteArray> embedded, originals;
        for (const QString &name : QDir(out.path()).entryList({QStringLiteral("img-*.jpg")}, QDir::Files))
            embedded << readBytes(out.filePath(name));
        for (const QString &photo : std::as_const(m_photos))
            originals << readBytes(photo);
        std::sort(embedded.begin(), embedded.end());
        std::sort(originals.begin(), originals.end());
        QVERIFY(embedded == originals);
    } else {
        // The picture path as before: one picture of the whole card per card, no text.
        QVERIFY2(text.trimmed().isEmpty(), qPrintable(text));
        QCOMPARE(sizes, (QStringList{QStringLiteral("480x288"), QStringLiteral("480x288"), QStringLiteral("480x288")}));
    }

    // The choice is kept for the page: the next print offers it again.
    bool offered = !vector;
    onNextModal("TSelectTable_F", [](QDialog *d) { d->accept(); });
    onNextModal("PrintRunOptionsDialog", [&](QDialog *d) {
        offered = static_cast<PrintRunOptionsDialog *>(d)->vectorBox()->isChecked();
        d->reject();
    });
    ChooseAndPrint(source);
    QCOMPARE(offered, vector);
}

// A printer is painted only on its own thread: the cards are made on the pool thread and
// their filled pages handed over. The file must be the one painting the same cards straight
// onto a printer gives.
void TestPrintVector::printerGetsTheCardsAsPaintedDirectly()
{
    if (!toolsAvailable())
        QSKIP("poppler-utils (pdfinfo, pdftoppm, pdftotext, pdfimages) is not installed");
    PrintFixture f;
    const QString tableFile = writeTable(f);
    QVERIFY(!tableFile.isEmpty());
    const PageRecord page = cardRecord();
    const CardTemplate card(page.bContext);
    ClientDataSet table;
    table.loadFromFile(tableFile);
    table.open();
    SheetSource source;
    source.card = &card;
    source.table = &table;
    source.layout = SheetLayout::fromValues(ReadSheetLayout(page));
    source.threads = 2;
    source.vector = true;
    SheetPrintOptions options;
    options.first = 1;
    options.last = 1;
    auto setUp = [](QPrinter &printer, const QString &file) {
        printer.setFullPage(true);
        printer.setPageLayout(reportprint::DefaultSheetLayout());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    };

    const QString relayed = f.programFolder() + QStringLiteral("relayed.pdf");
    {
        QPrinter printer(QPrinter::HighResolution);
        setUp(printer, relayed);
        QPainter painter;
        QVERIFY(painter.begin(&printer));
        BackgroundWork work;
        int handedOver = 0;
        reportprint::ComposeOffThread(painter, printer, work,
                                      [&](QPainter &p, QPagedPaintDevice &device, const reportprint::CardHandOver &handOver) {
                                          SheetPrintOptions o = options;
                                          o.handOverCard = [&](std::shared_ptr<const TEditor_F> pg, const QRectF &r,
                                                               const QTransform &t) {
                                              ++handedOver;
                                              handOver(std::move(pg), r, t);
                                          };
                                          PrintSheets(p, device, source, o);
                                      });
        QVERIFY(painter.end());
        QCOMPARE(handedOver, 3);
    }
    const QString direct = f.programFolder() + QStringLiteral("direct.pdf");
    {
        QPrinter printer(QPrinter::HighResolution);
        setUp(printer, direct);
        QPainter painter;
        QVERIFY(painter.begin(&printer));
        QCOMPARE(PrintSheets(painter, printer, source, options).cards, 3);
        QVERIFY(painter.end());
    }
    // Searchable text is a matter of PDF files (the printer's file keeps the engine's radicals
    // for some ideographs, 小 as ⼩): read through them.
    QString text = poppler::run(QStringLiteral("pdftotext"), {relayed, QStringLiteral("-")});
    for (QChar &c : text)
        c = QChar(IdeographForRadical(c.unicode()));
    for (const char *n : kNames)
        QVERIFY2(text.contains(QString::fromUtf8(n)), qPrintable(text));
    QCOMPARE(pictureSizes(relayed), pictureSizes(direct));
    QCOMPARE(poppler::renderPage(relayed, 1, 100), poppler::renderPage(direct, 1, 100));
}

QTEST_MAIN(TestPrintVector)
#include "tst_PrintVector.moc"
