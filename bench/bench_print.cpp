// Preview and printing of 2 000 cards at 3 x 3 per sheet (85.6 x 54 mm cards at 300 dpi with
// a photo, two text lines and a barcode, every value from the record): the time to show the
// first preview group and to move to the next one, and the cards per second of printing all
// sheets to a PDF file. Each is set against the bare limit of the same cards measured in the
// same run: painting and JPEG-encoding them on the card engine with nothing else around.
// Usage: bench_print [records] [threads]   (runs on the offscreen platform)
#include "output/PrintRun.h"
#include "printing/Preview_U.h"
#include "printing/ReportPrinter.h"

#include "BenchClock.h"
#include "common/Units.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "output/CardBatch.h"
#include "output/CardImaging.h"
#include "output/JpegIO.h"
#include "store/ClientDataSet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>
#include <ctime>
#include <random>

namespace {

// A 600 x 800 photo with per-pixel noise of -12..12 and a tint that depends on the seed. Each of
// the 20 files differs, and the seed makes every run write the same pixels.
void writePhoto(const QString &path, int seed)
{
    QImage img(600, 800, QImage::Format_RGB32);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(-12, 12);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const int n = noise(rng);
            img.setPixel(x, y, qRgb(qBound(0, 60 + seed * 9 + x / 6 + n, 255), qBound(0, 110 + y / 8 + n, 255),
                                    qBound(0, 160 + n, 255)));
        }
    img.save(path, "jpg", 90);
}

std::unique_ptr<TEditor_F> typicalCard()
{
    const int dpi = 300;
    auto page = std::make_unique<TEditor_F>(QStringLiteral("正面"), MmToPixels(dpi, 85.6f), MmToPixels(dpi, 54.0f), dpi);
    auto photo = std::make_unique<TRotateImage>();
    // 300 x 400 card pixels placed at (50, 110); card pixels are at 300 dpi.
    photo->setBounds(QRect(50, 110, 300, 400));
    photo->Stretch = true;
    photo->UniqueSize = false;
    photo->Hint = QStringLiteral("照片");
    page->addObject(std::move(photo));

    // Each text object shows the field name as its caption and carries that name in Hint. Its
    // bounds give a position only, with zero width and height.
    auto addText = [&](const QString &field, int top, int size, bool bold) {
        auto t = std::make_unique<TAALabel>();
        t->setBounds(QRect(400, top, 0, 0));
        t->Caption = field;
        t->Font.Name = QStringLiteral("宋体");
        t->Font.Size = size;
        t->Font.Bold = bold;
        t->Effect.Transparent = true;
        t->Hint = field;
        page->addObject(std::move(t));
    };
    addText(QStringLiteral("姓名"), 130, 16, true);
    addText(QStringLiteral("单位"), 240, 10, false);

    auto bar = std::make_unique<TBarCode>();
    bar->setBounds(QRect(400, 400, 500, 130));
    bar->BarType = barcode::bcCode128B;
    bar->SetBarCode(QStringLiteral("ID0000000000"));
    bar->Modul = 3;
    bar->AutoWidth = true;
    bar->BevelOuter = bvNone;
    bar->TextShow = tsBarCode;
    bar->Hint = QStringLiteral("编号");
    page->addObject(std::move(bar));

    // A frame over the whole card with a clear brush, so only its 6-pixel outline is painted.
    auto frame = std::make_unique<TShape>();
    frame->setBounds(QRect(0, 0, page->Width, page->Height));
    frame->Brush.Style = bsClear;
    frame->Pen.Width = 6;
    frame->Pen.Color = RGBColor(0, 60, 140);
    page->addObject(std::move(frame));
    return page;
}

// Writes 20 photo files and a table of records rows that cycles through them: row i uses photo i %
// 20, unit i % 37 and the ID 2024000000 + i as text. Returns the table's path.
QString writeTable(const QString &folder, int records)
{
    QStringList photos;
    for (int i = 0; i < 20; ++i) {
        photos << folder + QStringLiteral("/photo%1.jpg").arg(i);
        writePhoto(photos.last(), i);
    }
    ClientDataSet table;
    table.addFieldDef(QStringLiteral("姓名"), FieldType::ftString, 20);
    table.addFieldDef(QStringLiteral("单位"), FieldType::ftString, 60);
    table.addFieldDef(QStringLiteral("编号"), FieldType::ftString, 20);
    table.addFieldDef(QStringLiteral("照片"), FieldType::ftString, 250);
    table.createDataSet();
    for (int i = 0; i < records; ++i)
        table.appendRow({QStringLiteral("持卡人%1").arg(i), QStringLiteral("第%1中学").arg(i % 37),
                         QStringLiteral("ID%1").arg(2024000000 + i), photos.at(i % photos.size())});
    const QString path = folder + QStringLiteral("/人员.DBF");
    table.saveToFile(path);
    return path;
}

// Paints the preview widget's view as the screen would.
void paintPreview(TPreview_F &preview)
{
    // Pending events run first so the preview's queued work reaches the widget; grab then paints
    // the widget into a pixmap as a screen paint would.
    QCoreApplication::processEvents();
    preview.frPreview1()->grab();
}

double seconds(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // At least 9 records, one full 3 x 3 sheet. A non-numeric argument gives 0 from toInt and
    // becomes 9.
    const int records = args.size() > 1 ? qMax(9, args.at(1).toInt()) : 2000;
    // A thread count of 0 is passed to the card engine and the preview as given. usedThreads only
    // replaces it with DefaultCardThreads in the printout.
    const int threads = args.size() > 2 ? args.at(2).toInt() : 0;

    QTemporaryDir dir;
    const QString tableFile = writeTable(dir.path(), records);
    std::unique_ptr<TEditor_F> page = typicalCard();
    PageRecord rec;
    rec.sName = page->Caption;
    // A 3 x 3 grid of 85.6 x 54 mm cells with 2 mm gaps and 10 mm left and top margins.
    rec.iRowCount = 3;
    rec.iColCount = 3;
    rec.fReportWidth = 85.6;
    rec.fReportHeight = 54;
    rec.fColumnGap = 2;
    rec.fRowGap = 2;
    rec.fMarginLeft = 10;
    rec.fMarginTop = 10;
    const QByteArray content = page->SaveContent();
    const SheetLayout layout = SheetLayout::fromValues(ReadSheetLayout(rec));
    // A preview group is kSheetGroupSize sheets of cardsPerSheet cards each, capped at the record
    // count. With 9 cards per sheet, it is 9 x kSheetGroupSize cards unless that exceeds records.
    const int groupCards = int(std::min<std::int64_t>(records, kSheetGroupSize * layout.cardsPerSheet()));
    const int usedThreads = threads > 0 ? threads : DefaultCardThreads();
    std::printf("%d records, %lld x %d per sheet, %lld sheets; card %d x %d px at %d dpi; %d threads\n", records,
                (long long)layout.rows, layout.cols, (long long)layout.sheetCount(records), page->Width,
                page->Height, page->resolution(), usedThreads);

    ClientDataSet table;
    table.loadFromFile(tableFile);
    const CardTemplate card(content);
    // Renders count cards from record 0 as JPEGs, fitted to fit when fit is not empty, discards
    // each one and returns the wall seconds. This is the bare limit the preview and printing are
    // measured against.
    auto bare = [&](int count, QSize fit) {
        CardBatchOptions o;
        o.output = CardBatchOptions::Output::Jpeg;
        o.fitTo = fit;
        o.threads = threads;
        QElapsedTimer t;
        t.start();
        RenderCards(card, table, 0, count, o, [](RenderedCard &) {});
        return seconds(t);
    };
    // The warm-up is not timed, so the first timed run does not pay for loading fonts and first
    // reads of the photos.
    bare(usedThreads * 2, QSize());   // warm fonts, glyphs and the photo cache of the disk

    // ---- preview -----------------------------------------------------------------------
    double cpu0 = ProcessCpuSeconds();
    // Rendered at the cell size the preview lays cards out at, so this covers the same work as
    // showing one group.
    const double bareGroup = bare(groupCards, QSize(int(layout.cardWidth), int(layout.cardHeight)));
    const double bareGroupCpu = ProcessCpuSeconds() - cpu0;
    QPrinter &printer = reportprint::ReportPrinter();
    printer.setPageOrientation(QPageLayout::Landscape);
    TPreview_F preview(printer);
    preview.Threads = threads;
    QElapsedTimer t;
    t.start();
    // The first group's time covers loading the layout, the card content and the table, showing
    // the window and painting it.
    cpu0 = ProcessCpuSeconds();
    preview.LoadSheetLayout({rec}, rec.sName);
    preview.CopyPageToPreview(content);
    preview.LoadTable(tableFile, TPreview_F::Mode::Preview);
    preview.show();
    paintPreview(preview);
    const double firstGroup = seconds(t);
    const double firstGroupCpu = ProcessCpuSeconds() - cpu0;
    t.restart();
    cpu0 = ProcessCpuSeconds();
    // Clicks the preview's frSpeedButton6 button and paints again; the printout reports this as
    // the next group.
    preview.button(QStringLiteral("frSpeedButton6"))->click();
    paintPreview(preview);
    const double nextGroup = seconds(t);
    const double nextGroupCpu = ProcessCpuSeconds() - cpu0;
    std::printf("bare cards of one group (%d at cell size %lld x %lld): %7.3f s (processor %.3f s)\n", groupCards,
                (long long)layout.cardWidth, (long long)layout.cardHeight, bareGroup, bareGroupCpu);
    std::printf("first group shown:  %7.3f s  = %.2f x bare   (processor %.3f s = %.2f x)   target < 1.3\n",
                firstGroup, firstGroup / bareGroup, firstGroupCpu, firstGroupCpu / bareGroupCpu);
    std::printf("next group shown:   %7.3f s  = %.2f x bare   (processor %.3f s = %.2f x)   target < 1.3\n",
                nextGroup, nextGroup / bareGroup, nextGroupCpu, nextGroupCpu / bareGroupCpu);

    // ---- printing ----------------------------------------------------------------------
    cpu0 = ProcessCpuSeconds();
    const double bareAll = bare(records, QSize());
    // bareCpu and, below, printCpu are processor seconds per card, not per run.
    const double bareCpu = (ProcessCpuSeconds() - cpu0) / records;
    const double bareRate = records / bareAll;
    const QString pdf = dir.path() + QStringLiteral("/sheets.pdf");
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // The printer is the same object the preview was built with, now sent to a PDF file with all
    // pages and one copy.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setCopyCount(1);
    preview.hide();
    t.restart();
    cpu0 = ProcessCpuSeconds();
    // Print mode is timed over LoadTable alone, with the preview hidden so no screen painting
    // mixes into the figure.
    preview.LoadTable(tableFile, TPreview_F::Mode::Print);
    const double printAll = seconds(t);
    const double printCpu = (ProcessCpuSeconds() - cpu0) / records;
    const double printRate = records / printAll;
    std::printf("bare full-size cards: %7.2f s  %7.1f cards/s\n", bareAll, bareRate);
    std::printf("print all to PDF:     %7.2f s  %7.1f cards/s = %.0f %% of bare   (target >= 60 %%)\n", printAll,
                printRate, 100.0 * printRate / bareRate);
    std::printf("processor time per card: bare %.2f ms, print %.2f ms (bare = %.0f %% of print)\n", bareCpu * 1e3,
                printCpu * 1e3, 100.0 * bareCpu / printCpu);
    std::printf("PDF: %.1f MB\n", QFileInfo(pdf).size() / 1e6);
    // The same run as kartovo-cli prints it: the print run value carried out into its PDF.
    {
        // Built from the same page, layout, table, paper and thread setting as the designer's
        // print. Constructing LoadedPrintRun falls inside the timing.
        PrintRun run;
        run.frontPage = rec.sName;
        run.frontContent = content;
        run.layout = layout;
        run.tableFile = tableFile;
        run.tableName = QStringLiteral("人员");
        run.paper = printer.pageLayout();
        run.threads = threads;
        run.pdfFile = dir.path() + QStringLiteral("/cli.pdf");
        t.restart();
        LoadedPrintRun loaded(run);
        PrintRunToPdf(loaded);
        const double cliAll = seconds(t);
        std::printf("print all to PDF as kartovo-cli: %7.2f s  %7.1f cards/s; the designer's print takes %.0f %% of "
                    "its time   (target 90-110 %%)\n", cliAll, records / cliAll, 100.0 * printAll / cliAll);
    }
    // The same sheets with "矢量输出", as the designer prints them to a PDF file.
    const QString vectorPdf = dir.path() + QStringLiteral("/vector.pdf");
    printer.setOutputFileName(vectorPdf);
    // Vector output is switched on for this run only and switched off again right after it.
    preview.setVectorOutput(true);
    t.restart();
    preview.LoadTable(tableFile, TPreview_F::Mode::Print);
    const double vectorAll = seconds(t);
    preview.setVectorOutput(false);
    std::printf("print all to PDF, vector: %7.2f s  %7.1f cards/s, PDF %.1f MB\n", vectorAll, records / vectorAll,
                QFileInfo(vectorPdf).size() / 1e6);

    // Where printing spends its time, in processor time of one thread: painting a card (done
    // by the worker threads) and embedding it in the PDF (done by the painting thread, where
    // Qt compresses every picture it is given), against the JPEG encoding of the bare limit.
    {
        // Forty cards measured on this thread alone with ThreadCpuSeconds, so worker threads add
        // nothing and each figure is per card on one core.
        const int n = 40;
        std::vector<QImage> cards;
        double c = ThreadCpuSeconds();
        for (int i = 0; i < n; ++i)
            cards.push_back(RenderCardImage(*FillCard(card, RecordTexts(table, i, 1, card.boundFields()), i)));
        const double paintOne = (ThreadCpuSeconds() - c) / n;
        c = ThreadCpuSeconds();
        for (const QImage &img : cards)
            EncodeJpeg(img);
        const double encodeOne = (ThreadCpuSeconds() - c) / n;
        QPdfWriter writer(dir.path() + QStringLiteral("/embed.pdf"));
        QPainter painter(&writer);
        c = ThreadCpuSeconds();
        // All forty images are drawn to the same 1000 x 600 rectangle on one page, so the figure
        // is the embedding cost per image.
        for (const QImage &img : cards)
            painter.drawImage(QRectF(0, 0, 1000, 600), img);
        const double embedOne = (ThreadCpuSeconds() - c) / n;
        std::printf("processor time of one thread per card: merge and paint %.2f ms, JPEG encode %.2f ms, "
                    "PDF embedding %.2f ms\n", paintOne * 1e3, encodeOne * 1e3, embedOne * 1e3);
    }
    return 0;
}
