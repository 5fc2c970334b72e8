// Picture export of cards whose photos come from a phone: distinct 4032 x 3024 JPEGs, stored
// sideways with EXIF orientation 6 as phones write portraits, with camera-like grain and
// texture and a drawn face (no real person). Measured in the same run against its limit: the
// same cards with 300 x 400 photos, plus a bare libjpeg decode of each phone photo at the scale
// the photo object needs. Also the face crop's cost, and one photo's decode time at full and
// at the needed scale.
//   bench_phone_photos [cards]   (default 1000; the photos are written to a temporary folder)
#include "BenchClock.h"
#include "common/Units.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "document/ImageFit.h"
#include "output/CardBatch.h"
#include "output/JpegIO.h"
#include "output/PictureExport.h"
#include "photo/FaceFinder.h"
#include "photo/PhotoDecode.h"
#include "store/ClientDataSet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

namespace {

// An APP1 EXIF block with only the orientation tag, right after SOI.
QByteArray withOrientation(const QByteArray &jpeg, quint16 orientation)
{
    QByteArray exif("Exif\0\0MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\0\0\0\0\0\0\0", 32);
    qToBigEndian(orientation, exif.data() + 6 + 18); // the value field of the one entry
    QByteArray segment("\xFF\xE1\0\0", 4);
    // The APP1 length field counts its own two bytes plus the payload, hence exif.size() + 2,
    // written big-endian as JPEG marker lengths are.
    qToBigEndian(quint16(exif.size() + 2), segment.data() + 2);
    // The segment goes straight after the two-byte SOI marker, ahead of everything the encoder
    // wrote.
    return jpeg.left(2) + segment + exif + jpeg.mid(2);
}

// Grain and texture shared by the photos (upright, 3024 x 4032): gradients, a woven pattern
// and per-pixel noise, so that a photo compresses and decodes like a camera's.
QImage cameraTexture()
{
    // The texture is built once in main and shared by all photos, so the per-pixel loop over 3024
    // x 4032, about 12.2 million pixels, runs only once.
    QImage img(3024, 4032, QImage::Format_RGB32);
    // A fixed seed gives the same texture on every run, so timings compare across runs.
    QRandomGenerator rng(2024);
    for (int y = 0; y < img.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // weave lies in -18..18 and n in -16..15. Both are added before clamping to 0..255, so
            // every channel has fine detail rather than flat areas.
            const int weave = int(18 * std::sin(x * 0.21) * std::sin(y * 0.17));
            const int n = int(rng.bounded(32u)) - 16;
            line[x] = qRgb(qBound(0, 90 + x / 40 + weave + n, 255), qBound(0, 110 + y / 50 + n, 255),
                           qBound(0, 150 - weave + n, 255));
        }
    }
    return img;
}

// Photo i: the texture with its own tint, shapes and a face in its own place, stored sideways.
QByteArray phonePhoto(const QImage &texture, int i)
{
    // A deep copy, so each thread paints its own image while the shared texture stays untouched.
    QImage img = texture.copy();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Seeding with i + 1 makes photo i reproducible while giving each index its own tint,
    // rectangles and face placement.
    QRandomGenerator rng(quint32(i + 1));
    p.setOpacity(0.35);
    p.fillRect(img.rect(), QColor::fromHsv(int(rng.bounded(360u)), 120, 200));
    p.setOpacity(0.6);
    // Six translucent rectangles whose top-left corners fall within 2800 x 3800 and whose sides
    // are 200 to 799 pixels, so the edges differ from photo to photo.
    for (int k = 0; k < 6; ++k)
        p.fillRect(QRect(int(rng.bounded(2800u)), int(rng.bounded(3800u)), 200 + int(rng.bounded(600u)),
                         200 + int(rng.bounded(600u))),
                   QColor::fromHsv(int(rng.bounded(360u)), 150, 180));
    p.setOpacity(1.0);
    p.setPen(Qt::NoPen);
    // The face width fw is 900 to 1399 pixels and its height is 1.2 times that. The centre x
    // ranges from 1212 to 1811 around the middle at 1512, and the top from 900 to 1399, so the
    // face lands in a different place in each photo.
    const double fw = 900 + rng.bounded(500u), fh = fw * 1.2;
    const double cx = 1512 + int(rng.bounded(600u)) - 300, top = 900 + int(rng.bounded(500u));
    // Painting runs back to front: shoulders, neck, hair, then the skin ellipse over the hair,
    // then brows, eyes and mouth on top of the skin.
    p.setBrush(QColor(30, 40, 60));
    p.drawEllipse(QRectF(cx - fw * 1.2, top + fh * 1.05, fw * 2.4, fh * 1.6));
    p.setBrush(QColor(120, 80, 70));
    p.drawRect(QRectF(cx - fw * 0.2, top + fh * 0.8, fw * 0.4, fh * 0.4));
    p.setBrush(QColor(45, 30, 20));
    p.drawEllipse(QRectF(cx - fw * 0.55, top - fh * 0.12, fw * 1.1, fh * 0.8));
    QRadialGradient skin(QPointF(cx, top + fh * 0.45), fw * 0.6);
    skin.setColorAt(0, QColor(235, 195, 165));
    skin.setColorAt(1, QColor(200, 150, 120));
    p.setBrush(skin);
    p.drawEllipse(QRectF(cx - fw * 0.45, top + fh * 0.08, fw * 0.9, fh * 0.95));
    p.setBrush(QColor(60, 40, 30));
    p.drawRoundedRect(QRectF(cx - fw * 0.33, top + fh * 0.33, fw * 0.22, fh * 0.045), 10, 10);
    p.drawRoundedRect(QRectF(cx + fw * 0.11, top + fh * 0.33, fw * 0.22, fh * 0.045), 10, 10);
    // For each eye, a white ellipse is drawn first, then a narrower dark one at the same centre,
    // painted over it.
    for (double side : {-1.0, 1.0}) {
        const QPointF c(cx + side * fw * 0.2, top + fh * 0.43);
        p.setBrush(QColor(250, 250, 250));
        p.drawEllipse(c, fw * 0.09, fh * 0.04);
        p.setBrush(QColor(50, 35, 25));
        p.drawEllipse(c, fw * 0.045, fh * 0.04);
    }
    p.setBrush(QColor(150, 70, 70));
    p.drawEllipse(QRectF(cx - fw * 0.14, top + fh * 0.74, fw * 0.28, fh * 0.05));
    p.end();
    // Stored as the sensor reads it: turned a quarter anticlockwise, orientation 6 to undo it.
    const QImage stored = img.transformed(QTransform().rotate(-90));
    // The photo is encoded at quality 90 and tagged with orientation 6, so a reader that honours
    // EXIF turns the stored 4032 x 3024 image back into a 3024 x 4032 upright one.
    return withOrientation(EncodeJpeg(stored, 90), 6);
}

QByteArray smallPhoto(const QImage &texture, int i)
{
    // A 1200 x 1600 crop, shifted right by i % 50 pixels per photo, scaled to 300 x 400. Both
    // sizes are 3:4, so IgnoreAspectRatio does not distort it. These photos carry no EXIF block.
    QImage img = texture.copy(QRect(400 + i % 50, 600, 1200, 1600))
                     .scaled(300, 400, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter p(&img);
    p.setOpacity(0.3);
    // The hue (i * 37) % 360 changes the tint between neighbouring indices, so consecutive small
    // photos differ.
    p.fillRect(img.rect(), QColor::fromHsv((i * 37) % 360, 120, 200));
    p.end();
    return EncodeJpeg(img, 90);
}

std::unique_ptr<TEditor_F> makeCard(int fitMode)
{
    const int dpi = 300;
    // An 85.6 x 54 mm card at 300 dpi, about 1011 x 638 pixels.
    auto page = std::make_unique<TEditor_F>(QStringLiteral("正面"), MmToPixels(dpi, 85.6f), MmToPixels(dpi, 54.0f), dpi);
    page->Color = RGBColor(235, 245, 255);
    auto photo = std::make_unique<TRotateImage>();
    // The photo object is 25 x 32 mm, about 295 x 378 pixels. main computes the needed decode size
    // from this object.
    photo->setBounds(QRect(MmToPixels(dpi, 5), MmToPixels(dpi, 8), MmToPixels(dpi, 25), MmToPixels(dpi, 32)));
    // The Hint values 照片, 姓名 and 编号 are field names that writeTable gives both tables.
    photo->Hint = QStringLiteral("照片");
    photo->Stretch = true;
    photo->UniqueSize = false;
    // fitMode is the only thing that changes between the export runs: stretch, fill centred, or
    // fill around the face.
    photo->FitMode = fitMode;
    page->addObject(std::move(photo));
    auto name = std::make_unique<TAALabel>();
    name->setBounds(QRect(MmToPixels(dpi, 35), MmToPixels(dpi, 10), 400, 80));
    name->Hint = QStringLiteral("姓名");
    name->Font.Name = QStringLiteral("黑体");
    name->Font.Size = 14;
    name->Font.Color = clBlack;
    name->Effect.Transparent = true;
    page->addObject(std::move(name));
    auto bar = std::make_unique<TBarCode>();
    bar->setBounds(QRect(MmToPixels(dpi, 35), MmToPixels(dpi, 36), MmToPixels(dpi, 45), MmToPixels(dpi, 12)));
    bar->Hint = QStringLiteral("编号");
    bar->BarType = barcode::bcCode128C;
    bar->Modul = 3;
    bar->SetBarCode(QStringLiteral("20240001"));
    page->addObject(std::move(bar));
    return page;
}

struct Timing
{
    // Wall-clock seconds and process processor seconds over the same call. Processor time adds up
    // every thread, so with several threads it can exceed wall time.
    double seconds = 0;
    double cpu = 0;
};

template <typename F>
Timing timed(F run)
{
    const double cpu = ProcessCpuSeconds();
    QElapsedTimer timer;
    timer.start();
    run();
    return {timer.nsecsElapsed() / 1e9, ProcessCpuSeconds() - cpu};
}

// Exports the table's cards with the given card design; returns the time taken.
Timing exportCards(const QString &tableFolder, const QString &table, int fitMode, const QString &out, int cards)
{
    // The card design is serialised with SaveContent and passed as the request's only page, which
    // is also its only checked page.
    const std::unique_ptr<TEditor_F> card = makeCard(fitMode);
    PageRecord page;
    page.sName = card->Caption;
    page.bContext = card->SaveContent();
    PictureExportRequest request;
    request.pages = {page};
    request.checkedPages = {page.sName};
    request.tableFolder = tableFolder;
    request.tableName = table;
    // fileNameField names 编号, which writeTable fills with the distinct numbers 20240000 + i.
    request.fileNameField = QStringLiteral("编号");
    request.exportFolder = out;
    int problems = 0;
    // Counts every merge problem the export reports. A nonzero count is printed after the run.
    request.mergeProblem = [&problems](int, const QString &) { ++problems; };
    // The output folder is emptied before the timed export and again after it, so each run starts
    // from the same empty folder and output does not pile up across the four runs.
    QDir(out).removeRecursively();
    PictureExportResult result;
    const Timing t = timed([&] { result = ExportPictures(request); });
    // This only prints a warning; the timing is returned and printed either way.
    if (result.cardsWritten != cards || problems != 0)
        std::printf("  !! %d of %d cards written, %d photos not read\n", result.cardsWritten, cards, problems);
    QDir(out).removeRecursively();
    return t;
}

void writeTable(const QString &folder, const QString &name, const QStringList &photos)
{
    ClientDataSet table;
    table.addFieldDef(QStringLiteral("姓名"), FieldType::ftString, 20);
    table.addFieldDef(QStringLiteral("编号"), FieldType::ftInteger);
    table.addFieldDef(QStringLiteral("照片"), FieldType::ftString, 255);
    table.createDataSet();
    for (int i = 0; i < photos.size(); ++i)
        table.appendRow({QStringLiteral("持卡人%1").arg(i), 20240000 + i, photos.at(i)});
    table.saveToFile(folder + QLatin1Char('/') + name + QStringLiteral(".DBF"));
}

void printLine(const char *what, const Timing &t, int cards)
{
    // The per-card figure is 1000 x seconds / cards. For example, 4.0 s over 1000 cards prints
    // 4.00 ms/card.
    std::printf("%-58s %7.2f s  %6.2f ms/card  (cpu %6.2f s)\n", what, t.seconds, 1e3 * t.seconds / cards, t.cpu);
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is the default so the run needs no display, but a platform the caller
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // With no argument there are 1000 cards. A non-numeric argument gives 0 from toInt, which qMax
    // raises to 1.
    const int cards = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 1000;

    QTemporaryDir dir;
    const QString photoFolder = dir.filePath(QStringLiteral("photos"));
    const QString tableFolder = dir.filePath(QStringLiteral("table"));
    QDir().mkpath(photoFolder);
    QDir().mkpath(tableFolder);

    std::printf("writing %d distinct 4032 x 3024 phone photos and %d 300 x 400 photos...\n", cards, cards);
    std::fflush(stdout);
    const QImage texture = cameraTexture();
    QStringList phonePaths, smallPaths;
    qint64 phoneBytes = 0;
    {
        // Written on every core; the files are what the export reads.
        const int threads = DefaultCardThreads();
        // The lists are sized before the threads start, so each thread writes only the slots of
        // the indices it took.
        phonePaths.resize(cards);
        smallPaths.resize(cards);
        // Workers take the next index from a shared counter until it passes cards. Each photo is
        // therefore made by exactly one thread, and faster threads take more.
        std::atomic_int next{0};
        // Sums the phone photo sizes across threads for the average size printed later.
        std::atomic_llong total{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&] {
                for (int i = next++; i < cards; i = next++) {
                    const QByteArray phone = phonePhoto(texture, i);
                    total += phone.size();
                    const QString pp = photoFolder + QStringLiteral("/phone%1.jpg").arg(i);
                    const QString sp = photoFolder + QStringLiteral("/small%1.jpg").arg(i);
                    QFile f(pp);
                    if (f.open(QIODevice::WriteOnly))
                        f.write(phone);
                    QFile g(sp);
                    if (g.open(QIODevice::WriteOnly))
                        g.write(smallPhoto(texture, i));
                    phonePaths[i] = pp;
                    smallPaths[i] = sp;
                }
            });
        for (std::thread &t : pool)
            t.join();
        phoneBytes = total;
    }
    writeTable(tableFolder, QStringLiteral("phone"), phonePaths);
    writeTable(tableFolder, QStringLiteral("small"), smallPaths);

    const std::unique_ptr<TEditor_F> card = makeCard(fmStretch);
    const auto &photoObject = static_cast<const TRotateImage &>(*card->objectAt(0));
    // Reads the first phone photo's header. Every phone photo is 4032 x 3024 with orientation 6,
    // so this one header stands for all of them.
    const PhotoHeader header = ReadPhotoHeader([&] {
        QFile f(phonePaths.first());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }());
    const QSize need = imagefit::neededPictureSize(photoObject, header.size, std::nullopt);
    // Orientations 5 to 8 include a quarter turn, so the stored image's width and height are
    // swapped relative to the upright one. The needed size is turned the same way before the scale
    // is chosen: with orientation 6, an upright need of w x h becomes h x w.
    const QSize storedNeed = header.orientation >= 5 ? need.transposed() : need;
    // denom is the scale every scaled decode below uses, so the single-photo timing and the bare
    // decode run at the scale the photo object needs.
    const int denom = JpegScaleDenomFor(header.storedSize, storedNeed);
    std::printf("%d cards of %d x %d pixels at 300 dpi, photo object %d x %d, %d threads; phone photos "
                "%.1f MB on average, upright %d x %d, need %d x %d: decoded at 1/%d\n",
                cards, card->Width, card->Height, photoObject.Width, photoObject.Height, DefaultCardThreads(),
                phoneBytes / 1048576.0 / cards, header.size.width(), header.size.height(), need.width(),
                need.height(), denom);
    // A nonempty FaceFinderProblem text is printed before the timings, which go on regardless.
    if (!FaceFinderProblem().isEmpty())
        std::printf("  !! %s\n", qPrintable(FaceFinderProblem()));
    std::fflush(stdout);

    // One photo's decode time, full and scaled (one thread, best of several).
    {
        QFile f(phonePaths.first());
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        // Minimum over five single-thread rounds, in milliseconds. Starting at 1e9 lets the first
        // round replace both values.
        double full = 1e9, scaled = 1e9;
        for (int k = 0; k < 5; ++k) {
            QElapsedTimer t;
            t.start();
            const QImage a = DecodeJpegScaled(bytes, 1);
            full = std::min(full, t.nsecsElapsed() / 1e6);
            t.restart();
            const QImage b = DecodeJpegScaled(bytes, denom);
            scaled = std::min(scaled, t.nsecsElapsed() / 1e6);
            if (a.isNull() || b.isNull())
                std::printf("  !! decode failed\n");
        }
        std::printf("decode of one phone photo: full size %.1f ms, at 1/%d %.1f ms\n", full, denom, scaled);
        // The face crop's share: a decode at twice the scale (upright) and the search on it.
        double twice = 1e9, search = 1e9;
        for (int k = 0; k < 5; ++k) {
            QElapsedTimer t;
            t.start();
            // need * 2 doubles both sides of the needed size, so the face search works on a
            // picture twice as wide and tall as the one the card shows.
            const DecodedPhoto d = DecodePhoto(bytes, header, need * 2);
            twice = std::min(twice, t.nsecsElapsed() / 1e6);
            t.restart();
            FindLargestFace(d.image);
            search = std::min(search, t.nsecsElapsed() / 1e6);
        }
        std::printf("face crop: upright decode at twice the size %.1f ms, face search %.1f ms\n", twice, search);
    }

    const QString out = dir.filePath(QStringLiteral("out"));
    // The bare decode of every phone photo at the scale it needs, on every core (file read included).
    const Timing bare = timed([&] {
        std::atomic_int next{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < DefaultCardThreads(); ++t)
            pool.emplace_back([&] {
                for (int i = next++; i < cards; i = next++) {
                    QFile f(phonePaths.at(i));
                    f.open(QIODevice::ReadOnly);
                    if (DecodeJpegScaled(f.readAll(), denom).isNull())
                        std::printf("  !! decode failed\n");
                }
            });
        for (std::thread &t : pool)
            t.join();
    });
    // The small export runs first; the three phone runs then all read the same phone files.
    const Timing small = exportCards(tableFolder, QStringLiteral("small"), fmStretch, out, cards);
    const Timing phone = exportCards(tableFolder, QStringLiteral("phone"), fmStretch, out, cards);
    const Timing face = exportCards(tableFolder, QStringLiteral("phone"), fmFillFace, out, cards);
    const Timing centre = exportCards(tableFolder, QStringLiteral("phone"), fmFillCentre, out, cards);

    printLine("export, 300 x 400 photos", small, cards);
    printLine("bare decode of each phone photo at the needed scale", bare, cards);
    // The limit adds wall times and processor times separately. For example, a small export of 3.0
    // s plus a bare decode of 2.0 s gives a 5.0 s limit, and a 6.0 s phone export then reads 1.20x
    // against the 1.25x target.
    printLine("limit: the two above", {small.seconds + bare.seconds, small.cpu + bare.cpu}, cards);
    printLine("export, phone photos, stretched", phone, cards);
    printLine("export, phone photos, fill and crop centred", centre, cards);
    printLine("export, phone photos, fill and crop around the face", face, cards);
    std::printf("phone export / limit: %.2fx (target <= 1.25x); by processor time %.2fx\n",
                phone.seconds / (small.seconds + bare.seconds), phone.cpu / (small.cpu + bare.cpu));
    // The face crop is measured against the stretched phone export, not against the limit: 1.30x
    // allows 30 % more time for the larger decode and the face search.
    std::printf("face crop / phone export: %.2fx (target <= 1.30x); by processor time %.2fx\n",
                face.seconds / phone.seconds, face.cpu / phone.cpu);
    return 0;
}
