// Pictures named by a record that are absurd or broken: a few bytes declaring 60 000 x 60 000
// pixels in every format the merge reads, broken JPEG data, a huge file. The picture is
// refused with a message naming the file before anything large is allocated; the merge
// absorbs the refusal and the card keeps its designed picture.
#include "common/Error.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "output/RecordMerge.h"
#include "store/ClientDataSet.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <sys/resource.h>

namespace {

// Builds hostile picture files and checks that each one is refused without harm. Most helpers
// encode a real 8 x 8 red picture and patch width and height fields in its header, so everything
// after the header still parses. The data-driven test writes each row to a temporary file and
// checks two things: a direct load throws and leaves the previously loaded picture in place, and a
// record merge that names the file still fills the text field and keeps the designed picture.
// noLargeAllocation compares peak memory with the value recorded in initTestCase, which QtTest
// runs before every other slot.
QByteArray encoded(const QImage &img, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

QImage smallImage()
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    return img;
}

// Computes CRC-32 one bit at a time. `0u - (c & 1u)` is all ones when the low bit is set and zero
// otherwise, so the polynomial is XORed in only for odd values, with no branch.
quint32 crc32(const QByteArray &data)
{
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : data) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

uchar *at(QByteArray &bytes, qsizetype offset)
{
    return reinterpret_cast<uchar *>(bytes.data()) + offset;
}

// Real pictures of 8 x 8 pixels whose headers are changed to declare 60 000 x 60 000.
QByteArray hugeJpeg()
{
    QByteArray b = encoded(smallImage(), "JPEG");
    // After the SOF0 marker come a 2-byte length and a 1-byte precision, so height starts at
    // marker + 5 and width at marker + 7, both big-endian.
    const qsizetype sof = b.indexOf("\xFF\xC0");
    qToBigEndian<quint16>(60000, at(b, sof + 5));
    qToBigEndian<quint16>(60000, at(b, sof + 7));
    return b;
}

QByteArray hugePng()
{
    QByteArray b = encoded(smallImage(), "PNG");
    // A PNG has an 8-byte signature, then the IHDR length, then the "IHDR" type at 12, width at 16
    // and height at 20. The checksum covers the type and the 13 data bytes (17 bytes from 12) and
    // sits at 29. Without recomputing it, the file would fail as corrupt instead of as too large.
    qToBigEndian<quint32>(60000, at(b, 16));
    qToBigEndian<quint32>(60000, at(b, 20));
    qToBigEndian<quint32>(crc32(b.mid(12, 17)), at(b, 29));   // the header chunk's checksum
    return b;
}

QByteArray hugeGif()
{
    QByteArray b = QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c000000000100010000"
                                       "02024401003b");
    // The logical screen width and height follow the 6-byte signature, little-endian. The image
    // descriptor starts with ',' and holds its own width and height after the left and top fields,
    // at + 5 and + 7.
    qToLittleEndian<quint16>(60000, at(b, 6));
    qToLittleEndian<quint16>(60000, at(b, 8));
    const qsizetype frame = b.indexOf(',');
    qToLittleEndian<quint16>(60000, at(b, frame + 5));
    qToLittleEndian<quint16>(60000, at(b, frame + 7));
    return b;
}

QByteArray hugeBmp()
{
    QByteArray b = encoded(smallImage(), "BMP");
    // In the BMP info header, width is at 18, height at 22 and image size at 34. The size product
    // wraps modulo 2^32, so the stored value is 1 515 098 112.
    qToLittleEndian<qint32>(60000, at(b, 18));
    qToLittleEndian<qint32>(60000, at(b, 22));
    qToLittleEndian<quint32>(60000u * 60000u * 4u, at(b, 34));
    return b;
}

qint64 peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes. It is a peak that
    // never falls, so it covers every earlier test row too.
    return usage.ru_maxrss / 1024;
}

const QString kTooLarge = QStringLiteral("图片太大（60000 × 60000 像素）");
const QString kNotAPicture = QStringLiteral("不是可识别的图片");

} // namespace

class TestHostilePictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refusedAndAbsorbedByTheMerge_data();
    void refusedAndAbsorbedByTheMerge();
    void noLargeAllocation();

private:
    QTemporaryDir m_dir;
    qint64 m_peakAtStart = 0;
    QByteArray m_designed;
};

void TestHostilePictures::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_peakAtStart = peakMegabytes();
    // Every card starts with these bytes, and each row checks that they survive the refusal.
    m_designed = encoded(smallImage(), "PNG");
}

void TestHostilePictures::refusedAndAbsorbedByTheMerge_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const QByteArray jpeg = encoded(smallImage(), "JPEG");
    QTest::newRow("jpeg 60000 x 60000") << hugeJpeg() << kTooLarge;
    QTest::newRow("png 60000 x 60000") << hugePng() << kTooLarge;
    QTest::newRow("gif 60000 x 60000") << hugeGif() << kTooLarge;
    QTest::newRow("bmp 60000 x 60000") << hugeBmp() << kNotAPicture;
    // Qt's readers of these two refuse any side beyond 32 767 pixels outright.
    QTest::newRow("ppm 60000 x 60000") << QByteArray("P6\n60000 60000\n255\n").append(64, '\x7f') << kNotAPicture;
    QTest::newRow("xpm 60000 x 60000")
        << QByteArray("/* XPM */\nstatic const char *p[] = {\n\"60000 60000 1 1\",\n\"a c #ff0000\",\n\"aaaa\"};\n")
        << kNotAPicture;
    // 30 000 is within the reader's side limit, so this row reaches the size check, and the
    // message carries these dimensions.
    QTest::newRow("ppm 30000 x 30000") << QByteArray("P6\n30000 30000\n255\n").append(64, '\x7f')
                                       << QStringLiteral("图片太大（30000 × 30000 像素）");
    QTest::newRow("svg 60000 x 60000")
        << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='60000' height='60000'><rect width='9' height='9'/></svg>")
        << kTooLarge;
    // Keeps the start-of-scan marker and its 2-byte length but none of the scan data.
    QTest::newRow("jpeg cut after its header") << jpeg.left(jpeg.indexOf("\xFF\xDA") + 4) << kNotAPicture;
    QTest::newRow("jpeg start marker then noise") << QByteArray("\xFF\xD8\xFF\xE0").append(QByteArray(500, '\xA5'))
                                                  << kNotAPicture;
    // Inverts every seventh byte from the first Huffman table marker onward and stops two bytes
    // short of the end, so the end marker stays intact.
    QByteArray flipped = jpeg;
    for (qsizetype i = flipped.indexOf("\xFF\xC4"); i < flipped.size() - 2; i += 7)
        flipped[i] = char(~flipped[i]);
    QTest::newRow("jpeg with damaged tables") << flipped << kNotAPicture;
    QTest::newRow("empty file") << QByteArray() << kNotAPicture;
    QTest::newRow("text named .jpg") << QByteArray("张三,1001\n") << kNotAPicture;
}

void TestHostilePictures::refusedAndAbsorbedByTheMerge()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    // The row tag, with spaces turned into underscores, names the file. Every file ends in .jpg,
    // so the PNG, GIF, SVG and text rows carry a name that does not match their content.
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'))
                                        + QStringLiteral(".jpg"));
    {
        // The inner scope closes the file before it is loaded, so every byte is on disk.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    CardPicture picture;
    // Loading the designed picture first lets the test see that a failed load keeps the picture
    // already held.
    picture.loadFromBytes(m_designed);
    try {
        picture.loadFromFile(path);
        QFAIL("the picture was loaded");
    } catch (const KartovoError &e) {
        QVERIFY2(e.message().contains(path) && e.message().contains(reason), qPrintable(e.message()));
    }
    QCOMPARE(picture.bytes(), m_designed);

    TEditor_F page(QStringLiteral("正面"), 200, 120, 300);
    auto photo = std::make_unique<TRotateImage>();
    photo->Picture.loadFromBytes(m_designed);
    photo->Hint = QStringLiteral("照片");
    auto *image = static_cast<TRotateImage *>(page.addObject(std::move(photo)));
    auto label = std::make_unique<TAALabel>();
    label->Hint = QStringLiteral("姓名");
    auto *text = static_cast<TAALabel *>(page.addObject(std::move(label)));

    ClientDataSet table;
    table.addFieldDef(QStringLiteral("姓名"), FieldType::ftString, 255);
    table.addFieldDef(QStringLiteral("照片"), FieldType::ftString, 255);
    table.createDataSet();
    // The photo field holds the hostile path. The name field shows whether the merge went on after
    // the refused picture.
    table.appendRow({QStringLiteral("张三"), path});
    table.first();
    FillPageFromRecord(page, table);
    QCOMPARE(text->Caption, QStringLiteral("张三"));
    QCOMPARE(image->Picture.bytes(), m_designed);
    QVERIFY(!image->Picture.image().isNull());
}

// What the pictures above declare would take 14 GB each; the process never came near that.
void TestHostilePictures::noLargeAllocation()
{
    const QString path = m_dir.filePath(QStringLiteral("photo.jpg"));
    QFile big(path);
    QVERIFY(big.open(QIODevice::WriteOnly));
    big.write(hugeJpeg());
    // Extending the file leaves a hole, so 300 MB is declared without using disk. The refusal must
    // come from the file size before any reading.
    QVERIFY(big.resize(300LL * 1024 * 1024));   // sparse: nothing is written
    big.close();
    CardPicture picture;
    try {
        picture.loadFromFile(path);
        QFAIL("a 300 MB picture file was read");
    } catch (const KartovoError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("文件超过 128 MB")), qPrintable(e.message()));
    }
    // 200 MB is far below the roughly 14 GB that any 60 000 x 60 000 picture would need, but it
    // leaves room for ordinary test growth.
    QVERIFY2(peakMegabytes() - m_peakAtStart < 200,
             qPrintable(QStringLiteral("peak memory grew by %1 MB").arg(peakMegabytes() - m_peakAtStart)));
}

QTEST_GUILESS_MAIN(TestHostilePictures)
#include "tst_HostilePictures.moc"
