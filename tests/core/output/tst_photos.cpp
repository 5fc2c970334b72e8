// Camera photos on cards: EXIF orientation, decoding at the size an object needs, the fit
// modes, and the crop around a face. Pictures are made here: JPEGs with an EXIF block written
// byte by byte, gradients whose colour says where a pixel came from, and a drawn portrait
// (no real person) that OpenCV's frontal face cascade finds.
#include "support_output.h"
#include "support/TestPortrait.h"

#include "common/Error.h"
#include "data/ImportEngine.h"
#include "document/ContentStream.h"
#include "document/ImageFit.h"
#include "output/CardBatch.h"
#include "output/CardImaging.h"
#include "output/JpegIO.h"
#include "output/RecordMerge.h"
#include "photo/ExifOrientation.h"
#include "photo/FaceFinder.h"
#include "photo/PhotoDecode.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>

namespace {

// A JPEG with an APP1 EXIF block holding only the orientation tag, in either byte order.
QByteArray withExifOrientation(const QByteArray &jpeg, int orientation, bool littleEndian)
{
    QByteArray tiff;
    auto u16 = [&](quint16 v) {
        char b[2];
        if (littleEndian) qToLittleEndian(v, b); else qToBigEndian(v, b);
        tiff.append(b, 2);
    };
    auto u32 = [&](quint32 v) {
        char b[4];
        if (littleEndian) qToLittleEndian(v, b); else qToBigEndian(v, b);
        tiff.append(b, 4);
    };
    tiff.append(littleEndian ? "II" : "MM", 2);
    u16(42);
    u32(8);                    // first IFD right after the header
    u16(1);                    // one entry
    u16(0x0112);               // Orientation
    u16(3);                    // SHORT
    u32(1);
    u16(quint16(orientation)); // value, left-justified in the 4-byte field
    u16(0);
    u32(0);                    // no next IFD
    QByteArray app1("Exif\0\0", 6);
    app1 += tiff;
    QByteArray segment("\xFF\xE1", 2);
    char len[2];
    qToBigEndian(quint16(app1.size() + 2), len);
    segment.append(len, 2);
    segment += app1;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Smooth colour that encodes position: red grows to the right, green downwards.
QImage gradient(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(int(255.0 * (x + 0.5) / w), int(255.0 * (y + 0.5) / h), 96));
    return img;
}

// A page of w x h with one image object filling it, bound to "照片".
std::unique_ptr<TEditor_F> photoPage(int w, int h, int fitMode)
{
    auto page = std::make_unique<TEditor_F>(QStringLiteral("正面"), w, h, 300);
    page->Color = clWhite;
    auto image = std::make_unique<TRotateImage>();
    image->setBounds(QRect(0, 0, w, h));
    image->Hint = QStringLiteral("照片");
    image->Stretch = true;
    image->UniqueSize = false;
    image->FitMode = fitMode;
    page->addObject(std::move(image));
    return page;
}

TRotateImage &imageOf(TEditor_F &page)
{
    return static_cast<TRotateImage &>(*page.objectAt(0));
}

// The card as an exported BMP (lossless) read back by Qt's reader.
QImage exportedCard(TEditor_F &page, const QString &photoPath)
{
    FillPageFromValues(page, [&](const QString &) { return std::optional<QString>(photoPath); },
                       [](const QString &message) { qWarning("merge: %s", qPrintable(message)); });
    return QImage::fromData(EncodeCardPicture(RenderCardImage(page), true, page.resolution()))
        .convertToFormat(QImage::Format_RGB32);
}

bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Where the drawn head landed on a card: crown (first row with hair), eyes (mean row of the
// eyes' whites), chin (last row of skin above the neck, on the face's middle column).
struct HeadOnCard
{
    double crown = -1, eyes = -1, chin = -1, centreX = -1;
};

HeadOnCard measureHead(const QImage &card)
{
    HeadOnCard m;
    double sy = 0, sx = 0;
    int n = 0;
    for (int y = 0; y < card.height(); ++y)
        for (int x = 0; x < card.width(); ++x) {
            const QRgb p = card.pixel(x, y);
            if (m.crown < 0 && near(p, kHair, 12))
                m.crown = y;
            if (near(p, kEyeWhite, 8)) {
                sy += y;
                sx += x;
                ++n;
            }
        }
    if (n > 0) {
        m.eyes = sy / n;
        m.centreX = sx / n;
        const int column = int(m.centreX);
        for (int y = int(m.eyes); y < card.height(); ++y) {
            const QRgb p = card.pixel(column, y);
            if (qRed(p) >= 180 && qGreen(p) >= 120 && qRed(p) > qBlue(p) + 40)
                m.chin = y;
        }
    }
    return m;
}

} // namespace

class TestPhotos : public QObject
{
    Q_OBJECT

private slots:
    void orientations_data();
    void orientations();
    void scaledDecodingLooksLikeFullDecoding_data();
    void scaledDecodingLooksLikeFullDecoding();
    void fitModes_data();
    void fitModes();
    void facePlacement_data();
    void facePlacement();
    void faceSearchDoesNotDependOnDecodeSize();
    void aFileFaceIsRememberedUntilTheFileChanges();
    void fitModeIsStoredAndOldStreamsStretch();
    void designedFacesAreLookedForBeforePainting();
    void folderImportRecordsFaces();
    void jpegScaleCoversBothDirections_data();
    void jpegScaleCoversBothDirections();
    void faceCropStaysInsideThePicture_data();
    void faceCropStaysInsideThePicture();

private:
    QTemporaryDir m_dir;
};

// A 40 x 24 upright picture: red block top-left, green block top-right, blue elsewhere. For
// each orientation the stored JPEG holds the pixels turned the way a camera held that way
// writes them (stored corners by EXIF 2.3), so every row must come out the same upright card.
void TestPhotos::orientations_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QString>("redCorner");   // stored corner that is upright top-left
    QTest::addColumn<QString>("greenCorner"); // stored corner that is upright top-right
    QTest::newRow("1 as stored") << 1 << "TL" << "TR";
    QTest::newRow("2 mirrored") << 2 << "TR" << "TL";
    QTest::newRow("3 turned 180") << 3 << "BR" << "BL";
    QTest::newRow("4 flipped") << 4 << "BL" << "BR";
    QTest::newRow("5 transposed") << 5 << "TL" << "BL";
    QTest::newRow("6 turned 90 clockwise") << 6 << "BL" << "TL";
    QTest::newRow("7 transversed") << 7 << "BR" << "TR";
    QTest::newRow("8 turned 90 anticlockwise") << 8 << "TR" << "BR";
}

void TestPhotos::orientations()
{
    QFETCH(int, orientation);
    QFETCH(QString, redCorner);
    QFETCH(QString, greenCorner);
    const int uw = 40, uh = 24, block = 8;
    const bool swap = orientation >= 5;
    const int sw = swap ? uh : uw, sh = swap ? uw : uh;
    QImage stored(sw, sh, QImage::Format_RGB32);
    stored.fill(QColor(0, 0, 255));
    auto mark = [&](const QString &corner, const QColor &color) {
        const int x = corner.endsWith('L') ? 0 : sw - block;
        const int y = corner.startsWith('T') ? 0 : sh - block;
        QPainter(&stored).fillRect(QRect(x, y, block, block), color);
    };
    mark(redCorner, QColor(255, 0, 0));
    mark(greenCorner, QColor(0, 255, 0));
    const QByteArray jpeg = withExifOrientation(EncodeJpeg(stored, 95), orientation, orientation % 2 == 1);

    // Qt's own reader turns the same bytes upright: an independent check of the table.
    {
        QBuffer buffer;
        buffer.setData(jpeg);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        const QImage qt = reader.read();
        QCOMPARE(qt.size(), QSize(uw, uh));
        QVERIFY(near(qt.pixel(2, 2), qRgb(255, 0, 0), 40));
        QVERIFY(near(qt.pixel(uw - 3, 2), qRgb(0, 255, 0), 40));
    }

    QCOMPARE(ReadJpegExifOrientation(jpeg), orientation);
    const QString path = writeFile(m_dir.filePath(QStringLiteral("o%1.jpg").arg(orientation)), jpeg);
    QVERIFY(!path.isEmpty());

    // An object twice the upright size: the card shows the picture upright and the right way round.
    auto page = photoPage(2 * uw, 2 * uh, fmStretch);
    const QImage card = exportedCard(*page, path);
    QCOMPARE(imageOf(*page).Picture.size(), QSize(uw, uh));
    QCOMPARE(imageOf(*page).Picture.bytes(), jpeg); // the stored bytes stay the original
    QVERIFY2(near(card.pixel(4, 4), qRgb(255, 0, 0), 40), "top-left is not the red corner");
    QVERIFY2(near(card.pixel(2 * uw - 5, 4), qRgb(0, 255, 0), 40), "top-right is not the green corner");
    QVERIFY(near(card.pixel(4, 2 * uh - 5), qRgb(0, 0, 255), 40));
    QVERIFY(near(card.pixel(2 * uw - 5, 2 * uh - 5), qRgb(0, 0, 255), 40));

    // The designer reads the stored picture the same way.
    CardPicture designed;
    designed.loadFromBytes(jpeg);
    QCOMPARE(designed.image().size(), QSize(uw, uh));
    QVERIFY(near(designed.image().pixel(2, 2), qRgb(255, 0, 0), 40));
}

// A phone-sized JPEG on a small object is decoded with the scaled DCT; the card must match
// the card made from the whole decoded picture. The picture is camera-like: smooth shading
// with fine texture, the case where a bad reduction shows.
void TestPhotos::scaledDecodingLooksLikeFullDecoding_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("object");
    QTest::addColumn<QSize>("decoded");  // upright size the card's decode must have
    QTest::newRow("1/8") << 1 << QSize(200, 150) << QSize(200, 150);
    QTest::newRow("1/4") << 1 << QSize(300, 200) << QSize(400, 300);
    QTest::newRow("1/2, turned") << 6 << QSize(500, 700) << QSize(600, 800);
    QTest::newRow("whole") << 1 << QSize(1000, 700) << QSize(1600, 1200);
}

void TestPhotos::scaledDecodingLooksLikeFullDecoding()
{
    QFETCH(int, orientation);
    QFETCH(QSize, object);
    QFETCH(QSize, decoded);
    QImage photo(1600, 1200, QImage::Format_RGB32);
    {
        quint32 seed = 7;
        for (int y = 0; y < photo.height(); ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int grain = int(seed >> 28) - 8;
                const double wave = 40 * std::sin(x / 37.0) * std::cos(y / 53.0);
                line[x] = qRgb(qBound(0, int(x * 200 / 1600 + wave) + grain, 255),
                               qBound(0, int(y * 200 / 1200 - wave) + grain, 255),
                               qBound(0, 120 + int(wave) + grain, 255));
            }
        }
    }
    const QByteArray jpeg = withExifOrientation(EncodeJpeg(photo, 90), orientation, false);
    const QString path = writeFile(m_dir.filePath(QStringLiteral("big%1x%2.jpg").arg(object.width()).arg(object.height())), jpeg);

    auto scaled = photoPage(object.width(), object.height(), fmStretch);
    const QImage scaledCard = exportedCard(*scaled, path);
    QCOMPARE(imageOf(*scaled).Picture.image().size(), decoded);
    QCOMPARE(imageOf(*scaled).Picture.size(), orientation == 6 ? QSize(1200, 1600) : QSize(1600, 1200));

    // The same card from the whole picture, smoothly reduced first (what the eye sees).
    auto full = photoPage(object.width(), object.height(), fmStretch);
    CardPicture whole;
    whole.loadFromBytes(jpeg);
    QCOMPARE(whole.image().size(), imageOf(*scaled).Picture.size());
    QImage reduced = whole.image().scaled(object, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QString reducedPath = writeFile(m_dir.filePath(QStringLiteral("reduced.png")), pngBytes(reduced));
    const QImage fullCard = exportedCard(*full, reducedPath);

    double sum = 0;
    int worst = 0;
    for (int y = 0; y < object.height(); ++y)
        for (int x = 0; x < object.width(); ++x) {
            const QRgb a = scaledCard.pixel(x, y), b = fullCard.pixel(x, y);
            for (int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)}) {
                sum += std::abs(d);
                worst = std::max(worst, std::abs(d));
            }
        }
    const double mean = sum / (3.0 * object.width() * object.height());
    QVERIFY2(mean < 3.0, qPrintable(QStringLiteral("mean difference %1").arg(mean)));
    QVERIFY2(worst <= 40, qPrintable(QStringLiteral("largest difference %1").arg(worst)));
}

// Each fit mode on wide, tall and square pictures in a 60 x 60 object. The picture is a
// gradient, so the colour at a card pixel says which picture point landed there.
void TestPhotos::fitModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("picture");
    const QList<QPair<const char *, QSize>> pictures{
        {"wide", QSize(120, 60)}, {"tall", QSize(40, 80)}, {"square", QSize(90, 90)}};
    const QList<QPair<const char *, int>> modes{
        {"stretch", fmStretch}, {"fit inside", fmFitInside}, {"fill centred", fmFillCentre},
        {"face without a face", fmFillFace}};
    for (const auto &m : modes)
        for (const auto &p : pictures)
            QTest::addRow("%s, %s", m.first, p.first) << m.second << p.second;
}

void TestPhotos::fitModes()
{
    QFETCH(int, mode);
    QFETCH(QSize, picture);
    const int side = 60;
    const QString path = writeFile(m_dir.filePath(QStringLiteral("g%1x%2.png").arg(picture.width()).arg(picture.height())),
                                   pngBytes(gradient(picture.width(), picture.height())));
    auto page = photoPage(side, side, mode);
    const QImage card = exportedCard(*page, path);

    // Where the picture lies on the card: scale and offset as each mode defines them.
    const double pw = picture.width(), ph = picture.height();
    double sx = side / pw, sy = side / ph;
    if (mode == fmFitInside)
        sx = sy = std::min(side / pw, side / ph);
    else if (mode == fmFillCentre || mode == fmFillFace) // no face: the centred crop
        sx = sy = std::max(side / pw, side / ph);
    const double ox = (side - pw * sx) / 2, oy = (side - ph * sy) / 2;
    for (int y = 3; y < side; y += 9)
        for (int x = 3; x < side; x += 9) {
            const double px = (x + 0.5 - ox) / sx, py = (y + 0.5 - oy) / sy;
            const QRgb got = card.pixel(x, y);
            if (px < -0.5 || py < -0.5 || px > pw + 0.5 || py > ph + 0.5) {
                QVERIFY2(near(got, qRgb(255, 255, 255), 2), qPrintable(QStringLiteral("(%1, %2) outside the picture is not the page").arg(x).arg(y)));
                continue;
            }
            if (px < 1.5 || py < 1.5 || px > pw - 1.5 || py > ph - 1.5)
                continue; // an edge pixel mixes with its neighbour
            const QRgb want = qRgb(int(255.0 * px / pw), int(255.0 * py / ph), 96);
            QVERIFY2(near(got, want, 10), qPrintable(QStringLiteral("(%1, %2): %3 instead of %4")
                                                     .arg(x).arg(y).arg(QColor(got).name(), QColor(want).name())));
        }
}

// The drawn portrait at several places and sizes, in landscape and portrait pictures, cropped
// to an ID photo object of 270 x 360: head about 60-70 % of the height, eyes near the upper
// third, face centred (unless the picture's edge prevents it).
void TestPhotos::facePlacement_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QPointF>("faceTop");
    QTest::addColumn<double>("faceWidth");
    QTest::newRow("landscape, face left") << QSize(1200, 900) << QPointF(380, 260) << 220.0;
    QTest::newRow("landscape, small face right") << QSize(1200, 900) << QPointF(820, 330) << 150.0;
    QTest::newRow("portrait, large face") << QSize(900, 1200) << QPointF(450, 330) << 360.0;
    QTest::newRow("square, face low") << QSize(1000, 1000) << QPointF(520, 470) << 200.0;
    // Around a third of the shorter side, where the search for large faces begins.
    QTest::newRow("portrait, face a third wide") << QSize(900, 1200) << QPointF(430, 300) << 300.0;
    QTest::newRow("landscape, face under a third") << QSize(1200, 900) << QPointF(640, 280) << 270.0;
    QTest::newRow("portrait, face over a third") << QSize(900, 1200) << QPointF(470, 280) << 330.0;
}

void TestPhotos::facePlacement()
{
    if (FaceCascadePath().isEmpty())
        QSKIP("OpenCV's face cascades (Debian package opencv-data) are not installed");
    QFETCH(QSize, picture);
    QFETCH(QPointF, faceTop);
    QFETCH(double, faceWidth);
    const Portrait portrait = drawPortrait(picture.width(), picture.height(), faceTop, faceWidth);
    const QString path = writeFile(m_dir.filePath(QStringLiteral("portrait.jpg")), EncodeJpeg(portrait.image, 92));

    const int w = 270, h = 360;
    auto page = photoPage(w, h, fmFillFace);
    const QImage card = exportedCard(*page, path);
    const CardPicture &taken = imageOf(*page).Picture;
    QVERIFY(taken.faceSearched());
    QVERIFY2(taken.face().has_value(), "the drawn face was not found");

    const HeadOnCard head = measureHead(card);
    QVERIFY(head.crown >= 0 && head.eyes >= 0 && head.chin > head.eyes);
    const double headShare = (head.chin - head.crown) / h;
    const double eyeLine = head.eyes / h;
    const QString got = QStringLiteral("head %1 of the height, eyes at %2, face centre at %3")
                            .arg(headShare).arg(eyeLine).arg(head.centreX / w);
    QVERIFY2(headShare >= 0.58 && headShare <= 0.75, qPrintable(got));
    QVERIFY2(eyeLine >= 0.28 && eyeLine <= 0.42, qPrintable(got));
    QVERIFY2(std::abs(head.centreX / w - 0.5) <= 0.06, qPrintable(got));
}

// The designer finds the face in the whole picture, a card in a reduced one: the same face.
// Without a face, the face mode is the centred crop (see fitModes) and the search says none.
void TestPhotos::faceSearchDoesNotDependOnDecodeSize()
{
    if (FaceCascadePath().isEmpty())
        QSKIP("OpenCV's face cascades (Debian package opencv-data) are not installed");
    const Portrait portrait = drawPortrait(1600, 1200, QPointF(700, 300), 300);
    const QByteArray jpeg = EncodeJpeg(portrait.image, 92);
    CardPicture whole;
    whole.loadFromBytes(jpeg);
    whole.searchFace();
    CardPicture small;
    TRotateImage shape;
    shape.setBounds(QRect(0, 0, 135, 180));
    shape.FitMode = fmFillFace;
    small.loadFromBytes(jpeg, imagefit::pictureRequest(shape));
    // Filling 135 x 180 needs 1/4 of the picture; the crop around the face needs 1/2, which
    // the face search decodes at once.
    QCOMPARE(small.image().size(), QSize(800, 600));
    QVERIFY(whole.face() && small.face());
    const QRectF a = *whole.face(), b = *small.face();
    QVERIFY2(std::abs(a.center().x() - b.center().x()) < a.width() * 0.08
                 && std::abs(a.center().y() - b.center().y()) < a.height() * 0.08
                 && std::abs(a.height() - b.height()) < a.height() * 0.12,
             qPrintable(QStringLiteral("whole %1,%2 %3; reduced %4,%5 %6").arg(a.x()).arg(a.y()).arg(a.height())
                            .arg(b.x()).arg(b.y()).arg(b.height())));
    // The face is where it was drawn.
    QVERIFY(a.contains(QPointF(700, portrait.eyes)));

    CardPicture plain;
    plain.loadFromBytes(pngBytes(gradient(300, 200)), {{}, true});
    QVERIFY(plain.faceSearched());
    QVERIFY(!plain.face());
}

// The pre-print check, the preview and the print of one run meet the same files: a face found
// once is used again (same face, no second search), and a file that changed is searched anew.
void TestPhotos::aFileFaceIsRememberedUntilTheFileChanges()
{
    if (FaceCascadePath().isEmpty())
        QSKIP("OpenCV's face cascades (Debian package opencv-data) are not installed");
    const QString path = m_dir.filePath(QStringLiteral("remembered.jpg"));
    QVERIFY(!writeFile(path, EncodeJpeg(drawPortrait(1200, 900, QPointF(500, 200), 260).image, 90)).isEmpty());
    QVERIFY(!KnownFileFace(path));
    QCOMPARE(FileShowsFace(path), std::optional<bool>(true));
    const std::optional<FileFace> known = KnownFileFace(path);
    QVERIFY(known && known->face && known->size == QSize(1200, 900));

    TRotateImage shape;
    shape.setBounds(QRect(0, 0, 135, 180));
    shape.FitMode = fmFillFace;
    CardPicture card;
    card.loadFromFile(path, imagefit::pictureRequest(shape));
    QVERIFY(card.faceSearched());
    QCOMPARE(card.face(), known->face);

    QVERIFY(!writeFile(path, pngBytes(gradient(300, 200))).isEmpty());
    QVERIFY(!KnownFileFace(path));
    QCOMPARE(FileShowsFace(path), std::optional<bool>(false));
    card.loadFromFile(path, imagefit::pictureRequest(shape));
    QVERIFY(card.faceSearched() && !card.face());
}

void TestPhotos::fitModeIsStoredAndOldStreamsStretch()
{
    TEditor_F page(QStringLiteral("p"), 100, 100, 300);
    auto image = std::make_unique<TRotateImage>();
    image->Picture.loadFromBytes(pngBytes(gradient(20, 10)));
    image->FitMode = fmFillCentre;
    page.addObject(std::move(image));
    const QByteArray stream = content::writePage(page);

    TEditor_F back;
    content::readPage(stream, back);
    QCOMPARE(imageOf(back).FitMode, int(fmFillCentre));

    // Stretch writes no key, so content that does not use the modes keeps its old bytes; an
    // older stream (no key) reads as stretch.
    imageOf(page).FitMode = fmStretch;
    const QByteArray old = content::writePage(page);
    QVERIFY(!old.contains("FitMode"));
    imageOf(back).FitMode = fmFitInside;
    content::readPage(old, back);
    QCOMPARE(imageOf(back).FitMode, int(fmStretch));

    // A value outside the modes is a damaged stream; the page stays as it was.
    QByteArray bad = stream;
    const qsizetype at = bad.indexOf("FitMode");
    QVERIFY(at > 0);
    bad[at + 7] = char(0x09); // CBOR unsigned 9
    QVERIFY_THROWS_EXCEPTION(KartovoError, content::readPage(bad, back));
    QCOMPARE(imageOf(back).FitMode, int(fmStretch));
}

// Reading a page only reads; whoever paints it readies the face-filling pictures first, once:
// the output's card template, from a stream or from a live page.
void TestPhotos::designedFacesAreLookedForBeforePainting()
{
    TEditor_F page(QStringLiteral("p"), 100, 100, 300);
    auto image = std::make_unique<TRotateImage>();
    image->Picture.loadFromBytes(pngBytes(gradient(20, 10)));
    image->FitMode = fmFillFace;
    page.addObject(std::move(image));
    const QByteArray stream = content::writePage(page);
    const auto searched = [](const TEditor_F &p) {
        return static_cast<const TRotateImage &>(*p.objectAt(0)).Picture.faceSearched();
    };

    TEditor_F read;
    content::readPage(stream, read);
    QVERIFY(!searched(read));
    QVERIFY(searched(CardTemplate(stream).page()));
    QVERIFY(searched(CardTemplate(read).page()));
    QVERIFY(!searched(read));
    imagefit::findFaces(read);
    QVERIFY(searched(read));
}

void TestPhotos::folderImportRecordsFaces()
{
    if (FaceCascadePath().isEmpty())
        QSKIP("OpenCV's face cascades (Debian package opencv-data) are not installed");
    QTemporaryDir folder;
    const Portrait portrait = drawPortrait(1200, 900, QPointF(600, 250), 260);
    QVERIFY(!writeFile(folder.filePath(QStringLiteral("face.jpg")), EncodeJpeg(portrait.image, 90)).isEmpty());
    QVERIFY(!writeFile(folder.filePath(QStringLiteral("plain.png")), pngBytes(gradient(300, 200))).isEmpty());
    QVERIFY(!writeFile(folder.filePath(QStringLiteral("broken.jpg")), QByteArray("\xFF\xD8\xFF\xE0 not a picture")).isEmpty());

    ClientDataSet table = makeTable({{QStringLiteral("文件名"), FieldType::ftString}, {QStringLiteral("人脸"), FieldType::ftString}}, {});
    FolderImport source;
    source.folder = folder.path();
    source.extensions = ImportExtensions(QStringLiteral("JPG,PNG"));
    source.fileNameField = QStringLiteral("文件名");
    source.faceField = QStringLiteral("人脸");
    QCOMPARE(ImportFolder(table, source).added, 3);
    QMap<QString, QString> faces;
    for (table.first(); !table.eof(); table.next())
        faces.insert(table.fieldByName(QStringLiteral("文件名")).asString(), table.fieldByName(QStringLiteral("人脸")).asString());
    QCOMPARE(faces.value(QStringLiteral("face")), QStringLiteral("是"));
    QCOMPARE(faces.value(QStringLiteral("plain")), QStringLiteral("否"));
    QCOMPARE(faces.value(QStringLiteral("broken")), QString()); // not a picture: unknown

    // A face field the table lacks is refused before anything is added.
    source.faceField = QStringLiteral("照片有脸");
    QVERIFY_THROWS_EXCEPTION(KartovoError, ImportFolder(table, source));
    QCOMPARE(table.recordCount(), 3);
}

// The JPEG decoder's reduction: the largest of 1/8, 1/4, 1/2 whose result (rounded up, as
// libjpeg does) still covers the size needed in both directions.
void TestPhotos::jpegScaleCoversBothDirections_data()
{
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QSize>("need");
    QTest::addColumn<int>("denom");
    QTest::newRow("1/8 both ways") << QSize(1600, 1200) << QSize(200, 150) << 8;
    QTest::newRow("width needs 1/4") << QSize(1600, 1200) << QSize(400, 150) << 4;
    QTest::newRow("height needs 1/4") << QSize(1600, 1200) << QSize(200, 300) << 4;
    QTest::newRow("height needs 1/2") << QSize(800, 800) << QSize(100, 300) << 2;
    QTest::newRow("width needs it whole") << QSize(1000, 700) << QSize(600, 10) << 1;
    QTest::newRow("rounded up") << QSize(1001, 701) << QSize(126, 88) << 8;
    QTest::newRow("one pixel more") << QSize(1001, 701) << QSize(126, 89) << 4;
    QTest::newRow("nothing asked") << QSize(1600, 1200) << QSize() << 1;
}

void TestPhotos::jpegScaleCoversBothDirections()
{
    QFETCH(QSize, stored);
    QFETCH(QSize, need);
    QFETCH(int, denom);
    QCOMPARE(JpegScaleDenomFor(stored, need), denom);
}

// The crop around a face near any edge, and a face too large for the rule: always inside the
// picture, in the frame's proportions, and centred on the face where the edges allow.
void TestPhotos::faceCropStaysInsideThePicture_data()
{
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<QRectF>("face");
    QTest::newRow("centre") << QSizeF(1000, 1000) << QRectF(450, 350, 100, 120);
    QTest::newRow("near the bottom") << QSizeF(1000, 1000) << QRectF(450, 860, 100, 120);
    QTest::newRow("near the top") << QSizeF(1000, 1000) << QRectF(450, 5, 100, 120);
    QTest::newRow("near the right") << QSizeF(1200, 800) << QRectF(1120, 300, 70, 90);
    QTest::newRow("near the left, low") << QSizeF(1200, 800) << QRectF(3, 690, 70, 90);
    QTest::newRow("larger than the rule allows") << QSizeF(600, 400) << QRectF(100, 50, 300, 330);
}

void TestPhotos::faceCropStaysInsideThePicture()
{
    QFETCH(QSizeF, area);
    QFETCH(QRectF, face);
    const QSizeF frame(270, 360);
    const QRectF crop = imagefit::faceCrop(area, face, frame);
    const QString got = QStringLiteral("crop %1,%2 %3x%4").arg(crop.x()).arg(crop.y()).arg(crop.width()).arg(crop.height());
    const double eps = 1e-6;
    QVERIFY2(crop.left() >= -eps && crop.top() >= -eps && crop.right() <= area.width() + eps
                 && crop.bottom() <= area.height() + eps,
             qPrintable(got));
    QVERIFY2(std::abs(crop.width() / crop.height() - frame.width() / frame.height()) < 1e-9, qPrintable(got));
    QVERIFY2(crop.width() > 0 && crop.height() > 0, qPrintable(got));
    // Centred across unless an edge is in the way.
    const double centredX = face.center().x() - crop.width() / 2;
    if (centredX >= 0 && centredX + crop.width() <= area.width())
        QVERIFY2(std::abs(crop.center().x() - face.center().x()) < 1e-6, qPrintable(got));
}

QTEST_GUILESS_MAIN(TestPhotos)
#include "tst_photos.moc"
