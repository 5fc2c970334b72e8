// Decoded pictures kept between merges: each file decoded once while it stays as it is, again
// when it changes or an object needs more of its pixels, and cards merged through the cache
// identical to cards merged from the files.
#include "support_output.h"

#include "common/Error.h"
#include "document/ImageFit.h"
#include "output/CardBatch.h"
#include "output/PictureCache.h"
#include "render/PagePainter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

CardPicture::Request requestFor(const QSize &box)
{
    TRotateImage image;
    image.setBounds(QRect(QPoint(0, 0), box));
    image.Stretch = true;
    image.UniqueSize = false;
    return imagefit::pictureRequest(image);
}

} // namespace

class TestPictureCache : public QObject
{
    Q_OBJECT
private slots:
    void decodesOncePerFile();
    void unreadableFiles();
    void leastRecentlyUsedGoFirst();
    void mergeThroughTheCache();
};

void TestPictureCache::decodesOncePerFile()
{
    QTemporaryDir dir;
    const QString red = writePhoto(dir.filePath(QStringLiteral("红.jpg")), Qt::red, 600, 800);
    const QString blue = writePhoto(dir.filePath(QStringLiteral("蓝.jpg")), Qt::blue, 600, 800);
    PictureCache cache;
    const auto small = requestFor(QSize(60, 80));
    for (const QString &path : {red, blue, red, blue, red})
        cache.load(path, small);
    QCOMPARE(cache.decodeCount(), 2);
    const CardPicture picture = cache.load(red, small);
    QCOMPARE(picture.size(), QSize(600, 800));
    QVERIFY(picture.image().width() < 600);   // decoded small, as the object needs
    QVERIFY(nearColor(averageColor(picture.image(), picture.image().rect()), Qt::red));

    // An object that shows more of the picture gets a sharper decode; a smaller one reuses it.
    const CardPicture big = cache.load(red, requestFor(QSize(600, 800)));
    QCOMPARE(big.image().size(), QSize(600, 800));
    QCOMPARE(cache.decodeCount(), 3);
    cache.load(red, small);
    QCOMPARE(cache.decodeCount(), 3);

    // The file changed on disk: read again.
    writePhoto(red, Qt::green, 300, 400);
    const CardPicture changed = cache.load(red, small);
    QCOMPARE(changed.size(), QSize(300, 400));
    QVERIFY(nearColor(averageColor(changed.image(), changed.image().rect()), Qt::green));
    QCOMPARE(cache.decodeCount(), 4);
}

void TestPictureCache::unreadableFiles()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("无.jpg"));
    const QString damaged = dir.filePath(QStringLiteral("坏.jpg"));
    QFile f(damaged);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    PictureCache cache;
    const auto request = requestFor(QSize(60, 80));
    for (const QString &path : {missing, damaged, missing, damaged}) {
        try {
            cache.load(path, request);
            QFAIL("an unreadable file gave a picture");
        } catch (const KartovoError &e) {
            QVERIFY2(e.message().contains(path), qPrintable(e.message()));
        }
    }
    QCOMPARE(cache.decodeCount(), 0);
    // A missing file that appears is read at the next look.
    writePhoto(missing, Qt::red);
    QCOMPARE(cache.load(missing, request).size(), QSize(60, 80));
}

void TestPictureCache::leastRecentlyUsedGoFirst()
{
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 3; ++i)
        files << writePhoto(dir.filePath(QStringLiteral("%1.jpg").arg(i)), Qt::red);
    PictureCache cache(2);
    const auto request = requestFor(QSize(60, 80));
    cache.load(files[0], request);
    cache.load(files[1], request);
    cache.load(files[0], request);   // 1 is now the oldest
    cache.load(files[2], request);
    QCOMPARE(cache.decodeCount(), 3);
    cache.load(files[0], request);
    QCOMPARE(cache.decodeCount(), 3);
    cache.load(files[1], request);
    QCOMPARE(cache.decodeCount(), 4);
}

// Cards merged through the cache, back and forth through the records, look exactly as cards
// merged from the files do.
void TestPictureCache::mergeThroughTheCache()
{
    QTemporaryDir dir;
    ClientDataSet table = makeTable({{QStringLiteral("姓名"), FieldType::ftString}, {QStringLiteral("编号"), FieldType::ftString},
                                     {QStringLiteral("照片"), FieldType::ftString}},
                                    {{QStringLiteral("张三"), QStringLiteral("1"), writePhoto(dir.filePath("a.jpg"), Qt::red, 300, 400)},
                                     {QStringLiteral("李四"), QStringLiteral("2"), writePhoto(dir.filePath("b.jpg"), Qt::blue, 300, 400)},
                                     {QStringLiteral("王五"), QStringLiteral("3"), dir.filePath("none.jpg")}});
    const RecordTexts texts(table, 0, 3, {QStringLiteral("姓名"), QStringLiteral("编号"), QStringLiteral("照片")});
    const std::unique_ptr<TEditor_F> page = makeCardPage();
    PictureCache cache;
    for (int row : {0, 1, 2, 1, 0}) {
        QStringList cachedProblems, plainProblems;
        auto cached = ClonePage(*page);
        FillPageFromValues(*cached, texts.source(row), [&](const QString &m) { cachedProblems << m; }, QString(),
                           cache.source());
        auto plain = ClonePage(*page);
        FillPageFromValues(*plain, texts.source(row), [&](const QString &m) { plainProblems << m; }, QString());
        QCOMPARE(render::renderPage(*cached), render::renderPage(*plain));
        QCOMPARE(cachedProblems, plainProblems);
    }
    QCOMPARE(cache.decodeCount(), 2);
}

QTEST_MAIN(TestPictureCache)
#include "tst_picturecache.moc"
