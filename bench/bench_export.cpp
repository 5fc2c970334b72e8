// Picture export of a typical 300 dpi card (85.6 x 54 mm: a photo per record, two text
// fields, a Code 128 bound to a number field) against the bare limit of the same work:
// decoding each card's photo, painting and encoding the cards on all cores with no table,
// no merge and no file writes. Prints cards per second and the ratios.
//   bench_export [cards]   (default 2000)
#include "BenchClock.h"

#include "common/Units.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "output/CardBatch.h"
#include "output/CardImaging.h"
#include "output/JpegIO.h"
#include "output/PictureExport.h"
#include "photo/PhotoDecode.h"
#include "render/PagePainter.h"
#include "store/ClientDataSet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

namespace {

// Card i uses photo i % 20, so the same photos repeat every 20 cards in both the bare run and the
// table.
constexpr int kPhotos = 20;
constexpr int kRounds = 3;

// A 600 x 800 portrait-like photo: gradients, a face-like ellipse and noise, so that it
// compresses like a real one.
QByteArray makePhoto(int seed)
{
    QImage img(600, 800, QImage::Format_RGB32);
    QRandomGenerator rng(quint32(seed + 1));
    // Steps the hue 37 degrees per seed, wrapped at 360, so the twenty photos differ in colour.
    const int hue = (seed * 37) % 360;
    for (int y = 0; y < img.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Saturation rises from 60 at the top to 159 at the bottom (y * 100 / 800 reaches 99
            // at y = 799), and value from 120 to 219 across.
            const QColor c = QColor::fromHsv(hue, 60 + y * 100 / 800, 120 + x * 100 / 600);
            // Noise from -12 to 11 is added to each channel, then qBound clamps the sums to
            // 0..255.
            const int n = int(rng.bounded(24)) - 12;
            line[x] = qRgb(qBound(0, c.red() + n, 255), qBound(0, c.green() + n, 255), qBound(0, c.blue() + n, 255));
        }
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(230, 190, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(170, 150, 260, 340));
    p.setBrush(QColor(40, 40, 60));
    p.drawRect(QRect(100, 520, 400, 280));
    p.end();
    return EncodeJpeg(img, 90, 300);
}

// The card; photoRect receives where the photo object lies.
std::unique_ptr<TEditor_F> makeCard(QRect *photoRect)
{
    const int dpi = 300;
    // Card size converted from 85.6 x 54 mm to pixels at 300 dpi.
    auto page = std::make_unique<TEditor_F>(QStringLiteral("正面"), MmToPixels(dpi, 85.6f), MmToPixels(dpi, 54.0f), dpi);
    page->Color = RGBColor(235, 245, 255);

    auto photo = std::make_unique<TRotateImage>();
    photo->setBounds(QRect(MmToPixels(dpi, 5), MmToPixels(dpi, 8), MmToPixels(dpi, 25), MmToPixels(dpi, 32)));
    photo->Hint = QStringLiteral("照片");
    photo->Stretch = true;
    photo->UniqueSize = false;
    *photoRect = photo->bounds();
    page->addObject(std::move(photo));

    auto name = std::make_unique<TAALabel>();
    name->setBounds(QRect(MmToPixels(dpi, 35), MmToPixels(dpi, 10), 400, 80));
    name->Hint = QStringLiteral("姓名");
    name->Caption = QStringLiteral("张三丰");
    name->Font.Name = QStringLiteral("黑体");
    name->Font.Size = 14;
    name->Font.Color = clBlack;
    name->Effect.Transparent = true;
    page->addObject(std::move(name));

    auto unit = std::make_unique<TAALabel>();
    unit->setBounds(QRect(MmToPixels(dpi, 35), MmToPixels(dpi, 20), 500, 60));
    unit->Hint = QStringLiteral("单位");
    unit->Caption = QStringLiteral("信息技术部");
    unit->Font.Name = QStringLiteral("宋体");
    unit->Font.Size = 10;
    unit->Font.Color = clBlack;
    unit->Effect.Transparent = true;
    page->addObject(std::move(unit));

    auto bar = std::make_unique<TBarCode>();
    bar->setBounds(QRect(MmToPixels(dpi, 35), MmToPixels(dpi, 36), MmToPixels(dpi, 45), MmToPixels(dpi, 12)));
    bar->Hint = QStringLiteral("编号");
    bar->BarType = barcode::bcCode128C;
    bar->Modul = 3;
    bar->SetBarCode(QStringLiteral("20240001"));
    page->addObject(std::move(bar));
    return page;
}

// Cards per second from nanoseconds, with zero for a non-positive time so there is no division by
// zero; 2000 cards in 1.6e9 ns give 1250.
double rate(int cards, qint64 ns)
{
    return ns > 0 ? cards * 1e9 / double(ns) : 0;
}

// Best of the rounds for one kind of work: the highest rate and the lowest processor time per
// card, starting from values every real round beats.
struct Measure
{
    double cardsPerSecond = 0;
    double cpuMsPerCard = 1e9;
    void keepBest(double rate, double cpuMs)
    {
        cardsPerSecond = qMax(cardsPerSecond, rate);
        cpuMsPerCard = qMin(cpuMsPerCard, cpuMs);
    }
};

// Runs one round, keeps the best and returns this round's rate.
template <typename F>
double measure(Measure &m, int cards, F run)
{
    // Process processor time in milliseconds before and after run, counting every thread, divided
    // by the card count.
    const double cpu = ProcessCpuSeconds() * 1e3;
    const double r = run();
    m.keepBest(r, (ProcessCpuSeconds() * 1e3 - cpu) / cards);
    return r;
}

// Decode, paint, encode: every card on its own copy of the page, on all cores.
double bareLimit(const TEditor_F &card, const QRect &photoRect, const std::vector<QByteArray> &photos, int cards)
{
    const int threads = DefaultCardThreads();
    // Each thread takes the next card index with an atomic post-increment, so every index from 0
    // to cards - 1 is rendered exactly once, by whichever thread takes it.
    std::atomic_int next{0};
    // The encoded sizes are summed and checked after the join, so the encoding result is used.
    std::atomic_llong bytes{0};
    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            // Each thread renders from its own clone of the page instead of sharing one page
            // across threads.
            const std::unique_ptr<TEditor_F> page = ClonePage(card);
            for (int i = next++; i < cards; i = next++) {
                const QImage photo = DecodeJpegScaled(photos[size_t(i % kPhotos)]);
                QImage image = RenderCardImage(*page);
                QPainter p(&image);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                // The decoded photo is painted into the photo object's rectangle on top of the
                // rendered card, with smooth scaling.
                p.drawImage(photoRect, photo);
                p.end();
                bytes += EncodeJpeg(image, kCardJpegQuality, 300).size();
            }
        });
    for (std::thread &t : pool)
        t.join();
    // Stopped after every join, so thread startup and page cloning are inside the time.
    const qint64 ns = timer.nsecsElapsed();
    if (bytes == 0)
        std::printf("no output\n");
    return rate(cards, ns);
}

// Clears the output folder first so every round writes a complete fresh set; only ExportPictures
// is timed, and a short count is reported but the rate still divides by cards.
double exportRate(const PictureExportRequest &base, const QString &folder, int threads, int cards)
{
    QDir(folder).removeRecursively();
    PictureExportRequest r = base;
    r.exportFolder = folder;
    r.threads = threads;
    QElapsedTimer timer;
    timer.start();
    const PictureExportResult result = ExportPictures(r);
    const qint64 ns = timer.nsecsElapsed();
    if (result.cardsWritten != cards)
        std::printf("only %d cards written\n", result.cardsWritten);
    return rate(cards, ns);
}

// Renders the table's cards to JPEG bytes in memory through RenderCards with no files written; the
// callback sums the byte sizes of the cards it receives.
double printRate(const CardTemplate &card, ClientDataSet &table, int cards)
{
    CardBatchOptions options;
    options.output = CardBatchOptions::Output::Jpeg;
    qint64 bytes = 0;
    QElapsedTimer timer;
    timer.start();
    RenderCards(card, table, 0, cards, options, [&](RenderedCard &c) { bytes += c.jpeg.size(); });
    return rate(cards, timer.nsecsElapsed());
}

} // namespace

int main(int argc, char **argv)
{
    // Falls back to the offscreen platform only when none is set, so the benchmark runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A non-numeric argument gives 0 from toInt(), which qMax raises to 1.
    const int cards = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 2000;

    QTemporaryDir dir;
    const QString photoFolder = dir.filePath(QStringLiteral("photos"));
    const QString tableFolder = dir.filePath(QStringLiteral("table"));
    QDir().mkpath(photoFolder);
    QDir().mkpath(tableFolder);

    std::vector<QByteArray> photos;
    QStringList photoPaths;
    // The photos are kept in memory for the bare limit and also written to files whose paths the
    // table stores.
    for (int i = 0; i < kPhotos; ++i) {
        photos.push_back(makePhoto(i));
        photoPaths << photoFolder + QStringLiteral("/%1.jpg").arg(i);
        QFile f(photoPaths.last());
        f.open(QIODevice::WriteOnly);
        f.write(photos.back());
    }

    ClientDataSet table;
    table.addFieldDef(QStringLiteral("姓名"), FieldType::ftString, 20);
    table.addFieldDef(QStringLiteral("单位"), FieldType::ftString, 40);
    table.addFieldDef(QStringLiteral("编号"), FieldType::ftInteger);
    table.addFieldDef(QStringLiteral("照片"), FieldType::ftString, 255);
    table.createDataSet();
    const QStringList surnames{QStringLiteral("张"), QStringLiteral("王"), QStringLiteral("李"), QStringLiteral("赵")};
    // Row i gets surname i % 4, department i % 17, number 20240000 + i and photo i % 20; for
    // example, row 25 gets surname 1, department 8, number 20240025 and photo 5.
    for (int i = 0; i < cards; ++i)
        table.appendRow({surnames.at(i % 4) + QStringLiteral("持卡人%1").arg(i), QStringLiteral("第%1部门").arg(i % 17),
                         20240000 + i, photoPaths.at(i % kPhotos)});
    table.saveToFile(tableFolder + QStringLiteral("/员工.DBF"));

    QRect photoRect;
    const std::unique_ptr<TEditor_F> card = makeCard(&photoRect);
    PageRecord page;
    page.sName = card->Caption;
    page.bContext = card->SaveContent();
    PictureExportRequest request;
    request.pages = {page};
    request.checkedPages = {page.sName};
    request.tableFolder = tableFolder;
    request.tableName = QStringLiteral("员工");
    // Output files are named from the name field, which is distinct for every row because it
    // carries the row index.
    request.fileNameField = QStringLiteral("姓名");
    // Built from the same saved content as the export request, so the print path renders the same
    // card.
    const CardTemplate cardTemplate(page.bContext);

    const int threads = DefaultCardThreads();
    std::printf("%d cards of %dx%d pixels at 300 dpi, %d threads, best of %d rounds\n", cards, card->Width,
                card->Height, threads, kRounds);
    Measure bare, many, one, print;
    const QString out = dir.filePath(QStringLiteral("out"));
    // The four kinds of work run in turn inside each round, so a slow moment of the machine is
    // shared among them.
    for (int round = 0; round < kRounds; ++round) {
        const double b = measure(bare, cards, [&] { return bareLimit(*card, photoRect, photos, cards); });
        const double m = measure(many, cards, [&] { return exportRate(request, out, threads, cards); });
        const double o = measure(one, cards, [&] { return exportRate(request, out, 1, cards); });
        const double p = measure(print, cards, [&] { return printRate(cardTemplate, table, cards); });
        std::printf("  round %d: bare %.0f, export %.0f, export one thread %.0f, print cards %.0f cards/s\n",
                    round + 1, b, m, o, p);
    }
    std::printf("best of the rounds:\n");
    std::printf("                                                 cards/s   cpu ms/card\n");
    std::printf("bare limit (decode, paint, encode; all cores):  %8.1f   %6.2f\n", bare.cardsPerSecond, bare.cpuMsPerCard);
    std::printf("export to JPEG files (all cores):               %8.1f   %6.2f\n", many.cardsPerSecond, many.cpuMsPerCard);
    std::printf("export to JPEG files (one thread):              %8.1f   %6.2f\n", one.cardsPerSecond, one.cpuMsPerCard);
    std::printf("print cards as JPEG in memory (all cores):      %8.1f   %6.2f\n", print.cardsPerSecond, print.cpuMsPerCard);
    // The rate ratio puts export over bare, while the processor-time ratio is inverted because
    // less time per card is better; bare at 500 and export at 400 cards/s give 80 %.
    std::printf("export / bare limit: %.1f %% (target >= 75 %%); by processor time per card: %.1f %%\n",
                100.0 * many.cardsPerSecond / bare.cardsPerSecond, 100.0 * bare.cpuMsPerCard / many.cpuMsPerCard);
    std::printf("many threads / one thread: %.2fx (target >= 1.7x on two cores)\n",
                many.cardsPerSecond / one.cardsPerSecond);
    return 0;
}
