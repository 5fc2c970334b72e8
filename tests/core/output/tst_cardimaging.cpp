// Card pictures: sizes, resolution and colours read back with libjpeg and Qt's readers.
#include "support/TestFiles.h"
#include "support_output.h"

#include "common/Error.h"
#include "output/CardImaging.h"
#include "output/JpegIO.h"
#include "photo/PhotoDecode.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// A page with no objects, so every pixel should be the background colour.
std::unique_ptr<TEditor_F> plainPage(int w, int h, int dpi, TColor color)
{
    auto page = std::make_unique<TEditor_F>(QStringLiteral("p"), w, h, dpi);
    page->Color = color;
    return page;
}

// The quantisation tables of a JPEG: the payloads of its DQT segments, in file order.
QByteArrayList quantTables(const QByteArray &jpeg)
{
    QByteArrayList tables;
    // Segment lengths are big-endian and count themselves but not the two marker bytes. That is
    // why the payload starts at at+4 with length-2 bytes, and the next marker is 2+length bytes
    // on: a length of 67 gives a 65-byte payload and a step of 69.
    qsizetype at = 2;   // after SOI
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
        const uchar marker = uchar(jpeg[at + 1]);
        const int length = qFromBigEndian<quint16>(jpeg.constData() + at + 2);
        if (marker == 0xDA)   // start of scan: entropy-coded data follows
            break;
        if (marker == 0xDB)
            tables << jpeg.mid(at + 4, length - 2);
        at += 2 + length;
    }
    return tables;
}

// The same picture written by Qt's own JPEG writer at a quality.
QByteArray qtJpeg(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    // A failed write gives an empty array, which yields no tables at all.
    return writer.write(image) ? bytes : QByteArray();
}

} // namespace

class TestCardImaging : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test; the folder itself is created once, with the test object.
    void init() { QVERIFY(m_dir.isValid()); }
    void fitSizes_data();
    void fitSizes();
    void fullSizeJpeg();
    void savePageAsPicture_data();
    void savePageAsPicture();
    void bitmapRows_data();
    void bitmapRows();
    void unwritableFileNamesTheFile();
    void pictureThatCannotBeMadeKeepsTheOldFile_data();
    void pictureThatCannotBeMadeKeepsTheOldFile();

private:
    QTemporaryDir m_dir;
};

void TestCardImaging::fitSizes_data()
{
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QSize>("limit");
    QTest::addColumn<QSize>("expected");
    // No side is ever enlarged, and each is clamped to its own limit. So 1000 x 600 within 300 x
    // 1000 keeps its height of 600.
    QTest::newRow("both axes limited") << QSize(1000, 600) << QSize(300, 300) << QSize(300, 300);
    QTest::newRow("never enlarged") << QSize(200, 100) << QSize(300, 300) << QSize(200, 100);
    QTest::newRow("one axis limited") << QSize(1000, 600) << QSize(300, 1000) << QSize(300, 600);
}

void TestCardImaging::fitSizes()
{
    QFETCH(QSize, page);
    QFETCH(QSize, limit);
    QFETCH(QSize, expected);
    const auto p = plainPage(page.width(), page.height(), 300, RGBColor(200, 30, 40));

    // The returned path is read twice: ReadJpegInfo checks the header size, and QImage checks the
    // centre pixel. A tolerance of 8 allows for JPEG loss on a flat colour.
    const QString path = RenderPageToJpegFit(*p, limit.width(), limit.height(), m_dir.path());

    const JpegInfo info = ReadJpegInfo(readBytes(path));
    QVERIFY(info.ok);
    QCOMPARE(QSize(info.width, info.height), expected);
    const QImage back(path);
    QVERIFY(nearColor(back.pixelColor(expected.width() / 2, expected.height() / 2), QColor(200, 30, 40), 8));
}

void TestCardImaging::fullSizeJpeg()
{
    const auto page = makeCardPage();
    page->Color = RGBColor(10, 60, 220);

    // Two renders of the same page must go to different files. Each is named as a braced
    // upper-case GUID with .jpg and sits directly in the given folder.
    const QString a = RenderPageToJpeg(*page, m_dir.path());
    const QString b = RenderPageToJpeg(*page, m_dir.path());

    QVERIFY(a != b);
    static const QRegularExpression guidName(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}\\.jpg$"));
    QVERIFY2(guidName.match(QFileInfo(a).fileName()).hasMatch(), qPrintable(a));
    QCOMPARE(QFileInfo(a).absolutePath(), QDir(m_dir.path()).absolutePath());

    const JpegInfo info = ReadJpegInfo(readBytes(a));
    QVERIFY(info.ok);
    QVERIFY(!info.progressive);
    QCOMPARE(info.components, 3);
    QCOMPARE(QSize(info.width, info.height), QSize(240, 150));
    // A density unit of 1 means dots per inch in the JFIF header, so the page's 300 dpi is stored
    // as it is.
    QCOMPARE(info.densityUnit, 1);
    QCOMPARE(info.xDensity, 300);
    QCOMPARE(info.yDensity, 300);
    // Channel order survives the trip: the page background and the grey photo.
    const QImage back(a);
    // (230, 140) lies outside the text, barcode and photo objects of makeCardPage, so it shows the
    // page background.
    QVERIFY(nearColor(back.pixelColor(230, 140), QColor(10, 60, 220), 8));
    QVERIFY(nearColor(averageColor(back, kPhotoRect), QColor(128, 128, 128), 8));
    // Quality 90: the quantisation tables Qt's writer uses at 90.
    const QByteArrayList tables = quantTables(readBytes(a));
    // Two tables are expected, and they must match Qt's byte for byte.
    QCOMPARE(tables.size(), 2);
    QCOMPARE(tables, quantTables(qtJpeg(back, 90)));
}

void TestCardImaging::savePageAsPicture_data()
{
    QTest::addColumn<bool>("asBitmap");
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("dpi");
    QTest::newRow("jpeg 300") << false << 300 << 300;
    QTest::newRow("bmp 300") << true << 300 << 300;
    // A page dpi of 0 is written as 72 in both formats.
    QTest::newRow("jpeg unset is 72") << false << 0 << 72;
    QTest::newRow("bmp unset is 72") << true << 0 << 72;
}

void TestCardImaging::savePageAsPicture()
{
    QFETCH(bool, asBitmap);
    QFETCH(int, tag);
    QFETCH(int, dpi);
    const auto page = plainPage(120, 70, tag, RGBColor(250, 120, 0));
    QTemporaryDir folder;
    const QString base = folder.filePath(QStringLiteral("卡片"));
    const QString written = base + (asBitmap ? QStringLiteral(".bmp") : QStringLiteral(".jpg"));
    QFile old(written);   // an earlier picture of the same name is replaced whole
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    // The base name has no extension; SavePageAsPicture adds .bmp or .jpg itself.
    SavePageAsPicture(*page, base, asBitmap);

    // Hidden files are listed too, so any temporary file left beside the result fails the check.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(written).fileName()});
    const QByteArray bytes = readBytes(written);
    if (asBitmap) {
        QCOMPARE(bytes.left(2), QByteArray("BM"));
        // In the 54-byte header, offset 28 is bits per pixel and offsets 38 and 42 are horizontal
        // and vertical pixels per metre. 300 dpi is stored as about 11811, and 11811 x 0.0254
        // rounds back to 300.
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(24));
        const qint32 ppm = qFromLittleEndian<qint32>(bytes.constData() + 38);
        QCOMPARE(qRound(ppm * 0.0254), dpi);
        QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 42), ppm);
    } else {
        const JpegInfo info = ReadJpegInfo(bytes);
        QVERIFY(info.ok);
        QVERIFY(!info.progressive);
        QCOMPARE(info.components, 3);
        QCOMPARE(info.densityUnit, 1);
        QCOMPARE(info.xDensity, dpi);
        QCOMPARE(info.yDensity, dpi);
    }
    const QImage back(written);
    QCOMPARE(back.size(), QSize(120, 70));
    QCOMPARE(qRound(back.dotsPerMeterX() * 0.0254), dpi);
    QCOMPARE(qRound(back.dotsPerMeterY() * 0.0254), dpi);
    // BMP is lossless, so the colour must match exactly; JPEG gets a tolerance of 8.
    QVERIFY(nearColor(back.pixelColor(60, 35), QColor(250, 120, 0), asBitmap ? 0 : 8));
}

void TestCardImaging::bitmapRows_data()
{
    QTest::addColumn<int>("width");
    for (const int w : {1, 2, 3, 5})   // 3, 6, 9 and 15 bytes a row: every padding from 1 to 3
        QTest::addRow("width %d", w) << w;
}

void TestCardImaging::bitmapRows()
{
    QFETCH(int, width);
    QImage card(width, 3, QImage::Format_RGB32);
    // Every pixel differs, so a swapped channel or row shows up; pixel (1, 2), for example, is
    // (50, 200, 95).
    for (int y = 0; y < card.height(); ++y)
        for (int x = 0; x < width; ++x)
            card.setPixel(x, y, qRgb(50 * x, 100 * y, 255 - 40 * x - 60 * y));

    const QByteArray bytes = EncodeBmp(card, 300);

    // Each row is padded to a multiple of 4 bytes. Width 5 gives 15 bytes padded to 16, so the
    // file is 54 + 16 x 3 = 102 bytes.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    QCOMPARE(bytes.size(), 54 + rowBytes * card.height());
    // Converting to RGB32 lets each pixel be compared with the source whatever format the reader
    // returns.
    const QImage back = QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(back.size(), card.size());
    for (int y = 0; y < card.height(); ++y)
        for (int x = 0; x < width; ++x)
            QCOMPARE(QColor(back.pixel(x, y)), QColor(card.pixel(x, y)));
}

void TestCardImaging::unwritableFileNamesTheFile()
{
    const auto page = plainPage(20, 20, 300, clWhite);
    const QString missing = m_dir.filePath(QStringLiteral("no-such-folder"));
    try {
        // The target folder does not exist, so a KartovoError must come out naming it.
        RenderPageToJpeg(*page, missing);
        QFAIL("no error");
    } catch (const KartovoError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("no-such-folder")), qPrintable(e.message()));
    }
    QVERIFY(!QFileInfo::exists(missing));   // the renderers create no folder
}

void TestCardImaging::pictureThatCannotBeMadeKeepsTheOldFile_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("asBitmap");
    // 2147483647 is the largest int value; the other rows cover a side too long, zero pixels, and
    // sides each allowed but too many pixels in all.
    QTest::newRow("40000 x 40000 jpeg") << QSize(40000, 40000) << false;
    QTest::newRow("2147483647 wide bmp") << QSize(2147483647, 10) << true;
    QTest::newRow("no pixels") << QSize(0, 10) << false;
    QTest::newRow("within each side, too many pixels") << QSize(30000, 30000) << true;
}

// Refused before anything large is allocated, with the page's size in the message; the good
// picture from an earlier run stays byte for byte.
void TestCardImaging::pictureThatCannotBeMadeKeepsTheOldFile()
{
    QFETCH(QSize, size);
    QFETCH(bool, asBitmap);
    QTemporaryDir dir;
    const auto good = plainPage(30, 20, 300, clWhite);
    const QString base = dir.filePath(QStringLiteral("card"));
    // A valid picture is saved first under the same base name, so the test can tell whether the
    // failed save touched it.
    SavePageAsPicture(*good, base, asBitmap);
    const QString path = base + (asBitmap ? QStringLiteral(".bmp") : QStringLiteral(".jpg"));
    const QByteArray before = readBytes(path);
    QVERIFY(!before.isEmpty());

    const auto page = plainPage(size.width(), size.height(), 300, clWhite);
    // CardImageProblem must report each of these sizes, and the thrown message must contain the
    // page width.
    QVERIFY(!CardImageProblem(*page).isEmpty());
    try {
        SavePageAsPicture(*page, base, asBitmap);
        QFAIL("a picture was made");
    } catch (const KartovoError &e) {
        QVERIFY2(e.message().contains(QString::number(size.width())), qPrintable(e.message()));
    }
    QCOMPARE(readBytes(path), before);
    // Nor does an empty or unencodable picture become a file.
    QVERIFY_THROWS_EXCEPTION(KartovoError, EncodeCardPicture(QImage(), asBitmap, 300));
    // Writing empty bytes must throw too. The final file count of one shows that neither failure
    // left a temporary file behind.
    QVERIFY_THROWS_EXCEPTION(KartovoError, WritePictureFile(path, QByteArray()));
    QCOMPARE(readBytes(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

QTEST_MAIN(TestCardImaging)
#include "tst_cardimaging.moc"
