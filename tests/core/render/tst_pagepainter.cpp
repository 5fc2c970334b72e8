// The page painter: pixel probes for every object kind, and a barcode read back by ZXing.
#include "barcode/MatrixCode.h"
#include "document/Editor_U.h"
#include "document/InsertDefaults.h"
#include "render/PagePainter.h"

// Defined before the include so that ZXing's Result::text() yields a UTF-8 std::string. decode
// returns that string, and the tests compare it with literals such as "Kartovo 卡".
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <QBuffer>
#include <QPainter>
#include <QSet>
#include <QtMath>
#include <QTest>

#include <cmath>
#include <thread>

namespace {

// The three colours lie far apart in RGB, so classify can tell pen, brush and page apart even on
// blended edge pixels.
const QColor kPage(0, 160, 0);    // page background
const QColor kPen(0, 0, 0);
const QColor kBrush(40, 80, 255);

// Nearest of three colours: 'P' pen, 'B' brush, 'G' page. Tolerates anti-aliased edges
// while still telling which part of a shape covers a pixel.
char classify(QRgb c)
{
    // Sum of channel differences. Ties go to the pen first, then to the brush. Example:
    // (20,40,128) is 188 from the pen, 187 from the brush and 268 from the page, so it counts as
    // 'B'.
    auto dist = [c](const QColor &k) {
        return std::abs(qRed(c) - k.red()) + std::abs(qGreen(c) - k.green()) + std::abs(qBlue(c) - k.blue());
    };
    const int p = dist(kPen), b = dist(kBrush), g = dist(kPage);
    return p <= b && p <= g ? 'P' : (b <= g ? 'B' : 'G');
}

TEditor_F *newPage(int w, int h, TColor color, int dpi = 72)
{
    // The caller owns the page; every test wraps it in a unique_ptr. dpi defaults to 72, where one
    // page pixel is one point.
    auto *page = new TEditor_F(QStringLiteral("p"), w, h, dpi);
    page->Color = color;
    return page;
}

// The smallest rectangle holding every pixel darker than 128 in grey.
QRect inkBounds(const QImage &image)
{
    // A default QRect is empty, so an image with no pixel darker than grey 128 yields an empty
    // rectangle. Each dark pixel is united in as a 1 x 1 rectangle.
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                r |= QRect(x, y, 1, 1);
    return r;
}

int differingPixels(const QImage &a, const QImage &b)
{
    // Counts pixels whose grey values differ by more than 100, so faint anti-aliasing differences
    // are ignored. Expects b to be at least as large as a.
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 100;
    return n;
}

int darkest(const QImage &image)
{
    // Returns 255 for an image with no pixel below white, including an empty image.
    int v = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            v = std::min(v, qGray(image.pixel(x, y)));
    return v;
}

QByteArray quadrantPicture(const char *format, int w, int h)
{
    // Red top left, blue top right, green bottom left, yellow bottom right. With an odd width or
    // height, the middle column or row goes to the right or bottom half.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2, bottom = y >= h / 2;
            img.setPixel(x, y, !bottom ? (right ? qRgb(0, 0, 255) : qRgb(255, 0, 0))
                                       : (right ? qRgb(255, 255, 0) : qRgb(0, 255, 0)));
        }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The picture is returned encoded in the named format. JPEG is lossy, so readers of the pixels
    // classify colours by threshold rather than comparing exactly.
    img.save(&buffer, format);
    return bytes;
}

QString colourName(QRgb c)
{
    // Each channel above 128 sets one bit, and r*4+g*2+b indexes the names. Example: (255,0,255)
    // gives 4+0+1=5, "magenta".
    const int r = qRed(c) > 128, g = qGreen(c) > 128, b = qBlue(c) > 128;
    static const char *names[] = {"black", "blue", "green", "cyan", "red", "magenta", "yellow", "white"};
    return QString::fromLatin1(names[r * 4 + g * 2 + b]);
}

std::string decode(const QImage &image)
{
    // ZXing reads a single luminance channel. bytesPerLine is passed because scan lines can be
    // padded beyond the width. Rotation is tried so that a bottom-to-top barcode also reads. An
    // empty string means no code was found.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setTryRotate(true);
    hints.setTryHarder(true);
    const ZXing::Result r = ZXing::ReadBarcode(
        {grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine())}, hints);
    return r.isValid() ? r.text() : std::string();
}

} // namespace

class TestPagePainter : public QObject
{
    Q_OBJECT

private slots:
    void shapeGeometry_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("pen");
        QTest::addColumn<int>("brushStyle");
        QTest::addColumn<QString>("probes"); // "x,y=class" in page pixels; object at (10,10) 40 x 20

        // The object covers x 10..49 and y 10..29. A pen of width 1 takes only the edge pixels, so
        // 50,29 and 49,30 are already page.
        QTest::newRow("rectangle, pen 1") << int(stRectangle) << 1 << int(bsSolid)
            << "10,10=P 49,29=P 50,29=G 49,30=G 11,11=B 30,20=B 9,10=G";
        // With pen 3 the edge takes pixels 10..12 inward from each side, and the brush begins at
        // 13. With pen 2 the edge takes 10..11, and the brush begins at 12.
        QTest::newRow("rectangle, pen 3") << int(stRectangle) << 3 << int(bsSolid)
            << "10,10=P 12,12=P 13,13=B 49,29=P 47,27=P 46,26=B 50,20=G";
        QTest::newRow("rectangle, pen 2") << int(stRectangle) << 2 << int(bsSolid)
            << "10,10=P 11,11=P 12,12=B 49,29=P 48,28=P 47,27=B 50,29=G";
        QTest::newRow("rectangle, no pen") << int(stRectangle) << 0 << int(bsSolid)
            << "10,10=B 49,29=B 50,29=G 49,30=G";
        // bsClear leaves the inside at the page colour while the border is still drawn.
        QTest::newRow("rectangle, clear brush") << int(stRectangle) << 1 << int(bsClear)
            << "10,10=P 30,20=G 49,29=P";
        // Circle: s = min(40, 20) = 20, centred: x 20..39.
        QTest::newRow("circle") << int(stCircle) << 1 << int(bsSolid)
            << "30,20=B 30,10=P 30,29=P 20,20=P 39,20=P 19,20=G 40,20=G 15,20=G 20,10=G 45,25=G";
        // The ellipse's corners 10,10 and 49,29 lie outside its curve, and the midpoints of its
        // edges are on the pen.
        QTest::newRow("ellipse") << int(stEllipse) << 1 << int(bsSolid)
            << "30,20=B 30,10=P 10,20=P 49,20=P 10,10=G 49,29=G 30,29=P";
        // Rounded rectangle: corner ellipses of s/4 = 5 pixels.
        QTest::newRow("rounded rectangle") << int(stRoundRect) << 1 << int(bsSolid)
            << "10,10=G 49,29=G 30,10=P 10,20=P 49,20=P 30,20=B 13,13=B";
    }

    void shapeGeometry()
    {
        QFETCH(int, shape);
        QFETCH(int, pen);
        QFETCH(int, brushStyle);
        QFETCH(QString, probes);
        std::unique_ptr<TEditor_F> page(newPage(60, 40, FromQColor(kPage)));
        auto obj = std::make_unique<TShape>();
        obj->setBounds(QRect(10, 10, 40, 20));
        obj->Shape = shape;
        obj->Pen = {FromQColor(kPen), pen};
        obj->Brush = {FromQColor(kBrush), brushStyle};
        page->addObject(std::move(obj));
        const QImage image = render::renderPage(*page);

        QString got;
        const QStringList list = probes.split(QLatin1Char(' '));
        // The probe string is rebuilt with the classes actually found and compared whole, so a
        // failure shows every probe at once.
        for (const QString &probe : list) {
            const QStringList xy = probe.section(QLatin1Char('='), 0, 0).split(QLatin1Char(','));
            got += probe.section(QLatin1Char('='), 0, 0) + QLatin1Char('=')
                + QLatin1Char(classify(image.pixel(xy[0].toInt(), xy[1].toInt()))) + QLatin1Char(' ');
        }
        QCOMPARE(got.trimmed(), probes);
    }

    void scaleMapsPagePixels()
    {
        // At scale 2 the image is 120 x 80, and the 20 x 10 object at (10,10) covers pixels 20..59
        // and 20..39. Pixels 19 and 60 fall just outside. With pen width 0 the whole object is
        // brush.
        std::unique_ptr<TEditor_F> page(newPage(60, 40, FromQColor(kPage)));
        auto obj = std::make_unique<TShape>();
        obj->setBounds(QRect(10, 10, 20, 10));
        obj->Pen.Width = 0;
        obj->Brush.Color = FromQColor(kBrush);
        page->addObject(std::move(obj));
        const QImage image = render::renderPage(*page, 2.0);
        QCOMPARE(image.size(), QSize(120, 80));
        QCOMPARE(classify(image.pixel(20, 20)), 'B');
        QCOMPARE(classify(image.pixel(59, 39)), 'B');
        QCOMPARE(classify(image.pixel(19, 20)), 'G');
        QCOMPARE(classify(image.pixel(60, 40)), 'G');
    }

    // A hidden object stays off cards, pictures and sheets; only the designer shows it.
    void hiddenObjectIsNotPainted()
    {
        std::unique_ptr<TEditor_F> page(newPage(60, 40, FromQColor(kPage)));
        // The visible square spans x 5..24 and the hidden one x 35..54, so probes at x 15 and x 45
        // hit one each.
        for (const bool visible : {true, false}) {
            auto obj = std::make_unique<TShape>();
            obj->setBounds(QRect(visible ? 5 : 35, 10, 20, 20));
            obj->Pen.Width = 0;
            obj->Brush.Color = FromQColor(kBrush);
            obj->Visible = visible;
            page->addObject(std::move(obj));
        }
        const QImage card = render::renderPage(*page);
        QCOMPARE(classify(card.pixel(15, 20)), 'B');
        QCOMPARE(classify(card.pixel(45, 20)), 'G');

        QImage designer(60, 40, QImage::Format_RGB32);
        QPainter painter(&designer);
        render::PaintOptions options;
        // paintHidden is what the designer sets. The same page then shows both squares.
        options.paintHidden = true;
        render::paintPage(painter, *page, 1.0, options);
        painter.end();
        QCOMPARE(classify(designer.pixel(15, 20)), 'B');
        QCOMPARE(classify(designer.pixel(45, 20)), 'B');
    }

    void lines_data()
    {
        QTest::addColumn<int>("lineType");
        QTest::addColumn<int>("signs");
        QTest::addColumn<QString>("probes"); // object at (0,0) 60 x 20, width 3; "x,y=k" k: P ink, G page
        // A width-3 line centred on y 10 covers rows 9..11; rows 8 and 12 stay page.
        QTest::newRow("horizontal") << int(lsStraightLeftToRight) << int(spNoWhere)
            << "0,10=P 30,9=P 30,11=P 30,8=G 30,12=G 59,10=P";
        QTest::newRow("vertical") << int(lsStraightTopToBottom) << int(spNoWhere)
            << "30,0=P 29,10=P 31,10=P 28,10=G 32,10=G 30,19=P";
        QTest::newRow("diagonal down") << int(lsTopLeftToBottomRight) << int(spNoWhere)
            << "1,1=P 30,10=P 58,19=P 58,1=G 1,18=G";
        QTest::newRow("diagonal up") << int(lsBottomLeftToTopRight) << int(spNoWhere)
            << "1,18=P 30,10=P 58,1=P 1,1=G 58,18=G";
        // An arrow head widens the line near its end, reaching rows 7 and 13 around x 50 but not
        // around x 9; spStart mirrors this.
        QTest::newRow("arrow at the end") << int(lsStraightLeftToRight) << int(spEnd)
            << "50,7=P 50,13=P 9,7=G 9,13=G";
        QTest::newRow("arrow at the start") << int(lsStraightLeftToRight) << int(spStart)
            << "50,7=G 50,13=G 9,7=P 9,13=P";
        QTest::newRow("arrows at both ends") << int(lsStraightLeftToRight) << int(spBoth)
            << "50,7=P 50,13=P 9,7=P 9,13=P 30,7=G";
    }

    void lines()
    {
        QFETCH(int, lineType);
        QFETCH(int, signs);
        QFETCH(QString, probes);
        std::unique_ptr<TEditor_F> page(newPage(60, 20, FromQColor(kPage)));
        auto obj = std::make_unique<TLMDTechnicalLine>();
        obj->setBounds(QRect(0, 0, 60, 20));
        obj->LineType = lineType;
        obj->SignPlaces = signs;
        obj->LineSettings = {FromQColor(kPen), 3};
        page->addObject(std::move(obj));
        const QImage image = render::renderPage(*page);
        QString got;
        for (const QString &probe : probes.split(QLatin1Char(' '))) {
            const QStringList xy = probe.section(QLatin1Char('='), 0, 0).split(QLatin1Char(','));
            got += probe.section(QLatin1Char('='), 0, 0) + QLatin1Char('=')
                + QLatin1Char(classify(image.pixel(xy[0].toInt(), xy[1].toInt()))) + QLatin1Char(' ');
        }
        QCOMPARE(got.trimmed(), probes);
    }

    void textAlpha_data()
    {
        QTest::addColumn<int>("alpha");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        // Alpha is a percentage: 100 leaves the darkest text pixel near black, 50 about half grey,
        // and 0 paints no ink at all. A value above 100 is treated like 100.
        QTest::newRow("opaque") << 100 << 0 << 20;
        QTest::newRow("half") << 50 << 110 << 145;
        QTest::newRow("invisible") << 0 << 255 << 255;
        QTest::newRow("above 100 reads as opaque") << 250 << 0 << 20;
    }

    void textAlpha()
    {
        QFETCH(int, alpha);
        QFETCH(int, low);
        QFETCH(int, high);
        std::unique_ptr<TEditor_F> page(newPage(300, 100, clWhite));
        auto *text = static_cast<TAALabel *>(page->addObject(std::make_unique<TAALabel>()));
        text->Caption = QStringLiteral("证件HHH");
        text->Font = {QStringLiteral("宋体"), 48, true, false, false, false, clBlack, 1};
        text->Effect.Transparent = true;
        text->Effect.FontEffect.Alpha = alpha;
        // Only the darkest pixel is measured, so the result does not depend on how much of the
        // caption is ink.
        const int value = darkest(render::renderPage(*page));
        QVERIFY2(value >= low && value <= high, qPrintable(QString::number(value)));
    }

    void textBackground()
    {
        std::unique_ptr<TEditor_F> page(newPage(300, 100, clWhite));
        auto *text = static_cast<TAALabel *>(page->addObject(std::make_unique<TAALabel>()));
        // With AutoSize off the object keeps its 200 x 60 bounds, x 10..209 and y 10..69. The
        // caption "." leaves the probed corners uncovered by glyphs.
        text->setBounds(QRect(10, 10, 200, 60));
        text->AutoSize = false;
        text->Caption = QStringLiteral(".");
        text->Effect.Transparent = false;
        text->Effect.BackColor = clRed;
        const QImage image = render::renderPage(*page);
        // The back colour fills the whole object, from its first pixel (11,11 is inside) to its
        // last (208,68). At 210,70, just past the bounds, the page is white.
        QCOMPARE(image.pixel(11, 11), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(208, 68), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(210, 70), qRgb(255, 255, 255));
    }

    // Points are physical at the page resolution, and a turned text sizes its object.
    void textSizeAndRotation()
    {
        TAALabel text;
        text.Caption = QStringLiteral("HHHHHHHH");
        text.Font.Name = QStringLiteral("宋体");
        text.Font.Size = 24;
        const QSize at72 = render::autoSize(text, 72);
        const QSize at300 = render::autoSize(text, 300);
        // At 300 dpi the text must be 300/72, about 4.17 times, as wide as at 72 dpi, within 0.05.
        QVERIFY2(std::abs(at300.width() / double(at72.width()) - 300.0 / 72) < 0.05,
                 qPrintable(QStringLiteral("%1 vs %2").arg(at72.width()).arg(at300.width())));
        QVERIFY(at72.width() > 2 * at72.height());

        // A 90-degree turn swaps the measured width and height, within one pixel of rounding.
        text.Effect.FontEffect.Angle = 90;
        const QSize turned = render::autoSize(text, 72);
        QVERIFY(std::abs(turned.width() - at72.height()) <= 1);
        QVERIFY(std::abs(turned.height() - at72.width()) <= 1);

        std::unique_ptr<TEditor_F> page(newPage(200, 300, clWhite));
        auto *obj = static_cast<TAALabel *>(page->addObject(text.clone()));
        obj->Left = 20;
        obj->Top = 10;
        // applyAutoSize resizes the object to the turned size. The ink must then be more than
        // three times as tall as it is wide and lie inside the new bounds.
        QVERIFY(render::applyAutoSize(*obj, 72));
        QCOMPARE(obj->bounds().size(), turned);
        const QRect ink = inkBounds(render::renderPage(*page));
        QVERIFY2(ink.height() > 3 * ink.width(), qPrintable(QStringLiteral("%1x%2").arg(ink.width()).arg(ink.height())));
        QVERIFY(obj->bounds().contains(ink));
    }

    void textMirror_data()
    {
        QTest::addColumn<bool>("horizontal");
        QTest::newRow("left to right") << true;
        QTest::newRow("top to bottom") << false;
    }

    void textMirror()
    {
        QFETCH(bool, horizontal);
        std::unique_ptr<TEditor_F> page(newPage(200, 100, clWhite));
        auto *text = static_cast<TAALabel *>(page->addObject(std::make_unique<TAALabel>()));
        // "L." has no mirror symmetry in either direction, so mirroring moves whole strokes.
        text->Caption = QStringLiteral("L.");
        text->Font = {QStringLiteral("DejaVu Sans"), 40, false, false, false, false, clBlack, 1};
        text->Effect.Transparent = true;
        // The box is taken once, before mirroring, and both renders are cut to it so the two
        // images line up.
        render::applyAutoSize(*text, 72);
        const QRect box = text->bounds();
        const QImage plain = render::renderPage(*page).copy(box);
        (horizontal ? text->Effect.FontEffect.HorzMirror : text->Effect.FontEffect.VertMirror) = true;
        const QImage mirrored = render::renderPage(*page).copy(box);
        const QImage expected = plain.mirrored(horizontal, !horizontal);
        // Anti-aliased edges may differ a little; whole strokes may not.
        const int off = differingPixels(mirrored, expected);
        const int unmirrored = differingPixels(plain, expected);
        // unmirrored > 50 makes sure the caption differs enough from its mirror for the test to
        // mean anything. The mirrored render may then differ from the expected one in under a
        // tenth as many pixels.
        QVERIFY2(unmirrored > 50 && off * 10 < unmirrored,
                 qPrintable(QStringLiteral("%1 pixels off, %2 without mirroring").arg(off).arg(unmirrored)));
    }

    void pictureRotation_data()
    {
        QTest::addColumn<double>("angle");
        QTest::addColumn<bool>("stretch");
        QTest::addColumn<QSize>("objectSize");
        QTest::addColumn<QSize>("autoSize");
        QTest::addColumn<QString>("probes"); // "x,y=colour" inside the object
        // The picture is 40 x 20: red | blue over green | yellow.
        QTest::newRow("upright") << 0.0 << false << QSize(100, 100) << QSize(40, 20)
            << "5,5=red 35,5=blue 5,15=green 35,15=yellow 45,5=white";
        // Probes are relative to the object's top-left corner at (10,10). Turned 90 degrees
        // counter-clockwise, the blue top-right quadrant moves to the top left and the size
        // becomes 20 x 40.
        QTest::newRow("90 counter-clockwise") << 90.0 << false << QSize(100, 100) << QSize(20, 40)
            << "5,5=blue 15,5=yellow 5,35=red 15,35=green 25,5=white";
        QTest::newRow("180") << 180.0 << false << QSize(100, 100) << QSize(40, 20)
            << "5,5=yellow 35,5=green 5,15=blue 35,15=red";
        QTest::newRow("-90 is clockwise") << -90.0 << false << QSize(100, 100) << QSize(20, 40)
            << "5,5=green 15,5=red 5,35=yellow 15,35=blue";
        // Stretched to 80 x 80, the picture scales by 2 across and 4 down. Probe 39,39 maps back
        // to (19.5, 9.75), still in the red quadrant.
        QTest::newRow("stretched") << 0.0 << true << QSize(80, 80) << QSize(40, 20)
            << "10,10=red 70,10=blue 10,70=green 70,70=yellow 39,39=red";
        QTest::newRow("turned and stretched") << 90.0 << true << QSize(80, 80) << QSize(20, 40)
            << "10,10=blue 70,10=yellow 10,70=red 70,70=green";
    }

    void pictureRotation()
    {
        QFETCH(double, angle);
        QFETCH(bool, stretch);
        QFETCH(QSize, objectSize);
        QFETCH(QSize, autoSize);
        QFETCH(QString, probes);
        std::unique_ptr<TEditor_F> page(newPage(120, 120, clWhite));
        auto *image = static_cast<TRotateImage *>(page->addObject(std::make_unique<TRotateImage>()));
        image->Picture.loadFromBytes(quadrantPicture("png", 40, 20));
        image->setBounds(QRect(QPoint(10, 10), objectSize));
        image->Angle = angle;
        image->Stretch = stretch;
        // AutoSize is switched on only for the autoSize query and off again before rendering, so
        // the render keeps the object's own size.
        image->UniqueSize = false;
        image->AutoSize = true;
        QCOMPARE(render::autoSize(*image, 72), autoSize);
        image->AutoSize = false;
        const QImage out = render::renderPage(*page);
        QString got;
        for (const QString &probe : probes.split(QLatin1Char(' '))) {
            const QStringList xy = probe.section(QLatin1Char('='), 0, 0).split(QLatin1Char(','));
            got += probe.section(QLatin1Char('='), 0, 0) + QLatin1Char('=')
                + colourName(out.pixel(10 + xy[0].toInt(), 10 + xy[1].toInt())) + QLatin1Char(' ');
        }
        QCOMPARE(got.trimmed(), probes);
    }

    void pictureCornersAndUniqueSize()
    {
        std::unique_ptr<TEditor_F> page(newPage(120, 120, FromQColor(kPage)));
        auto *image = static_cast<TRotateImage *>(page->addObject(std::make_unique<TRotateImage>()));
        image->Picture.loadFromBytes(quadrantPicture("jpg", 40, 20));
        image->setBounds(QRect(0, 0, 100, 100));
        // At 45 degrees the object's corners lie outside the turned picture and are filled with
        // Color. Pixel 1,1 therefore shows magenta, or the page when Transparent is set.
        image->Angle = 45;
        image->UniqueSize = false;
        image->Color = RGBColor(255, 0, 255);
        QCOMPARE(colourName(render::renderPage(*page).pixel(1, 1)), QStringLiteral("magenta"));
        image->Transparent = true;
        QCOMPARE(render::renderPage(*page).pixel(1, 1), kPage.rgb());

        // A bitmap fills the corners with its own transparent colour, its bottom-left pixel.
        image->Transparent = false;
        // The bitmap's bottom-left pixel lies in the green quadrant, so the corner shows green.
        image->Picture.loadFromBytes(quadrantPicture("bmp", 40, 20));
        QCOMPARE(colourName(render::renderPage(*page).pixel(1, 1)), QStringLiteral("green"));

        // The unique size is the rounded diagonal plus 2 pixels each way, at every angle.
        image->AutoSize = true;
        image->UniqueSize = true;
        // The diagonal of 40 x 20 is sqrt(2000), about 44.72, which rounds to 45; adding 2 pixels
        // on each side gives 49 at any angle.
        for (double angle : {0.0, 30.0, 90.0})
        {
            image->Angle = angle;
            QCOMPARE(render::autoSize(*image, 72), QSize(49, 49));
        }
    }

    void barcodeReadsBack_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::newRow("left to right") << int(toLeftRight);
        QTest::newRow("bottom to top") << int(toBottomTop);
    }

    void barcodeReadsBack()
    {
        QFETCH(int, orientation);
        std::unique_ptr<TEditor_F> page(newPage(500, 500, clWhite));
        auto *bar = static_cast<TBarCode *>(page->addObject(std::make_unique<TBarCode>()));
        bar->setBounds(QRect(30, 30, 120, 120));
        bar->BarType = barcode::bcCode128B;
        // With Modul 2 and AutoWidth, applyAutoSize sizes the object along the bars. The extent
        // across the bars stays 120: Height for a horizontal code, Width for a vertical one.
        bar->SetBarCode(QStringLiteral("Kartovo-42"));
        bar->Modul = 2;
        bar->AutoWidth = true;
        bar->BevelOuter = bvNone;
        bar->TextShow = tsBarCode;
        bar->Orientation = orientation;
        QVERIFY(render::barcodeError(*bar).isEmpty());
        QVERIFY(render::applyAutoSize(*bar, 72));
        QCOMPARE(bar->isVertical() ? bar->Width : bar->Height, 120);
        // decode tries rotations, so the bottom-to-top code must read back the same text.
        QCOMPARE(decode(render::renderPage(*page)), std::string("Kartovo-42"));
    }

    // A barcode as the insert command makes it is readable at any page resolution, with the
    // same printed size, and its digits lie inside its box.
    void insertedBarcodeReadable_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::newRow("72 dpi") << 72;
        QTest::newRow("300 dpi") << 300;
        QTest::newRow("600 dpi") << 600;
    }

    void insertedBarcodeReadable()
    {
        QFETCH(int, dpi);
        // The page is 3 x 2 inches at the given dpi, with the barcode a quarter inch in from the
        // top and left.
        std::unique_ptr<TEditor_F> page(newPage(dpi * 3, dpi * 2, clWhite, dpi));
        auto *bar = static_cast<TBarCode *>(page->addObject(std::make_unique<TBarCode>()));
        // The value 12345678 read back below is the one ApplyInsertDefaults gives the barcode.
        ApplyInsertDefaults(*bar, dpi);
        bar->setBounds(QRect(dpi / 4, dpi / 4, bar->Width, bar->Height));
        render::applyAutoSize(*bar, dpi);
        // The printed height in millimetres is pixels * 25.4 / dpi. At 300 dpi, 12 to 17 mm is
        // roughly 142 to 201 pixels.
        const double heightMm = bar->Height * 25.4 / dpi;
        QVERIFY2(heightMm > 12 && heightMm < 17, qPrintable(QString::number(heightMm)));
        const QImage image = render::renderPage(*page);
        QCOMPARE(decode(image), std::string("12345678"));
        const QRect ink = inkBounds(image);
        // The digits count as ink too, so this also checks that they stay inside the object.
        QVERIFY(QRect(bar->Left, bar->Top, bar->Width, bar->Height).contains(ink));
    }

    void barcodePlacement_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("barHeight");
        QTest::addColumn<int>("textPosition");
        QTest::newRow("left, full height") << int(taLeftJustify) << 0 << int(tpTopLeft);
        QTest::newRow("right, 20 high") << int(taRightJustify) << 20 << int(tpBottomRight);
        QTest::newRow("centre, 31 high") << int(taCenter) << 31 << int(tpBottomCenter);
    }

    // Bars sit by Alignment with a quiet zone of 10 modules, BarHeight centred across the
    // object; the text background lies on the chosen corner or edge of the bars.
    void barcodePlacement()
    {
        QFETCH(int, alignment);
        QFETCH(int, barHeight);
        QFETCH(int, textPosition);
        // Modul 2 makes the 10-module quiet zone 20 pixels. The object spans x 10..409 and y
        // 10..69. A white Color keeps its background out of inkBounds, so only bars count.
        const QRect obj(10, 10, 400, 60);
        std::unique_ptr<TEditor_F> page(newPage(420, 80, clWhite));
        auto *bar = static_cast<TBarCode *>(page->addObject(std::make_unique<TBarCode>()));
        bar->setBounds(obj);
        bar->SetBarCode(QStringLiteral("CARD"));
        bar->Modul = 2;
        bar->BevelOuter = bvNone;
        bar->Color = clWhite;
        bar->Alignment = alignment;
        bar->SetBarHeight(barHeight);
        // The bar length comes from the same layout routine with the same inputs, so it is not
        // hard-coded per value.
        const int length = barcode::layoutBars(bar->BarType, bar->BarCode(), bar->CheckSum, 2, bar->Ratio).width;
        // BarHeight 0 means the full object height. For 31, the top is 10 + (60-31)/2 = 10 + 14 =
        // 24.
        const int height = barHeight ? barHeight : 60;
        const int top = obj.top() + (60 - height) / 2;
        const int quiet = 20;
        // Left alignment starts at 10 + 20 = 30. Right alignment ends the bars 20 pixels before
        // obj.right()+1 = 410. Centre halves what is left after the bars and both quiet zones,
        // rounding down.
        const int left = alignment == taLeftJustify ? obj.left() + quiet
            : alignment == taRightJustify           ? obj.right() + 1 - quiet - length
                                                    : obj.left() + (400 - length - 2 * quiet) / 2 + quiet;
        const QRect bars(left, top, length, height);
        QCOMPARE(inkBounds(render::renderPage(*page)), bars);

        bar->TextShow = tsBarCode;
        bar->TextPosition = textPosition;
        bar->TextColor = clRed;
        const QImage image = render::renderPage(*page);
        QRect red;
        // Only exact red pixels are collected, so anti-aliased text edges are left out and the
        // bounds are of fully coloured pixels.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(255, 0, 0))
                    red |= QRect(x, y, 1, 1);
        QVERIFY(!red.isEmpty());
        QVERIFY(bars.contains(red));
        if (textPosition == tpTopLeft) {
            QCOMPARE(red.topLeft(), bars.topLeft());
        } else if (textPosition == tpBottomRight) {
            // The right edge is allowed one pixel of slack; the centred case below allows two
            // between the left and right margins.
            QVERIFY(std::abs(red.right() - bars.right()) <= 1);
            QCOMPARE(red.bottom(), bars.bottom());
        } else {
            QVERIFY(std::abs((red.left() - bars.left()) - (bars.right() - red.right())) <= 2);
            QCOMPARE(red.bottom(), bars.bottom());
        }
    }

    void unencodableBarcodeShowsAPlaceholder()
    {
        std::unique_ptr<TEditor_F> page(newPage(300, 100, clWhite));
        auto *bar = static_cast<TBarCode *>(page->addObject(std::make_unique<TBarCode>()));
        bar->setBounds(QRect(10, 10, 185, 41));
        bar->BarType = barcode::bcCodeEAN8;
        // The value is accepted but cannot be encoded. barcodeError must report it, the object
        // must still show ink inside its bounds, and nothing must decode.
        bar->SetBarCode(QStringLiteral("123")); // taken; EAN-8 needs 7 or 8 digits
        bar->Color = clWhite;
        bar->BevelOuter = bvNone;
        QVERIFY(!render::barcodeError(*bar).isEmpty());
        const QImage image = render::renderPage(*page);
        QVERIFY(!inkBounds(image.copy(bar->bounds())).isEmpty());
        QVERIFY(decode(image).empty());
    }

    void matrixPlacement_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("textPosition");
        QTest::newRow("left, text below") << int(taLeftJustify) << int(tpBottomCenter);
        QTest::newRow("centre, text above") << int(taCenter) << int(tpTopLeft);
        QTest::newRow("right, text below right") << int(taRightJustify) << int(tpBottomRight);
    }

    // A two-dimensional code: Modul pixels a module, the quiet zone inside its place, placed
    // by Alignment; symbol and text are centred across together, the text beside the symbol,
    // never over it, and AutoWidth sizes the object to both. (Text edges are fractional: one
    // pixel of slack there.)
    void matrixPlacement()
    {
        QFETCH(int, alignment);
        QFETCH(int, textPosition);
        const QRect obj(10, 10, 280, 240);
        std::unique_ptr<TEditor_F> page(newPage(300, 260, clWhite));
        auto *bar = static_cast<TBarCode *>(page->addObject(std::make_unique<TBarCode>()));
        bar->setBounds(obj);
        bar->BarType = barcode::bcQRCode;
        bar->SetBarCode(QStringLiteral("Kartovo 卡"));
        bar->Modul = 3;
        bar->BevelOuter = bvNone;
        bar->Color = clWhite;
        bar->Alignment = alignment;
        bar->TextPosition = textPosition;
        const barcode::MatrixSymbol symbol = barcode::encodeMatrix(bar->BarType, bar->BarCode());
        // Three pixels a module. symbolLength includes the quiet zone on both sides, while the
        // modules rectangle below starts after it and excludes it.
        const int quiet = symbol.quietModules * 3;
        const int symbolLength = symbol.columns * 3 + 2 * quiet;
        // Alignment places the whole place, quiet zone included. Right alignment ends it at
        // obj.right()+1 = 290.
        const int start = alignment == taLeftJustify ? obj.left()
            : alignment == taRightJustify            ? obj.right() + 1 - symbolLength
                                                     : obj.left() + (obj.width() - symbolLength) / 2;
        const QRect modules(start + quiet, obj.top() + (obj.height() - symbolLength) / 2 + quiet, symbol.columns * 3,
                            symbol.rows * 3);
        QCOMPARE(inkBounds(render::renderPage(*page)), modules);

        bar->TextShow = tsBarCode;
        bar->TextColor = clRed;
        const QImage image = render::renderPage(*page);
        QRect red;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(255, 0, 0))
                    red |= QRect(x, y, 1, 1);
        QVERIFY(!red.isEmpty());
        QImage symbolOnly = image;
        // The text is painted over in white so that inkBounds sees only the symbol. Once text is
        // shown, the symbol moves vertically but keeps its size and left edge.
        QPainter(&symbolOnly).fillRect(red, Qt::white);
        const QRect moved = inkBounds(symbolOnly);   // the symbol and its text are centred together
        QCOMPARE(moved.size(), modules.size());
        QCOMPARE(moved.left(), modules.left());
        if (textPosition == tpTopLeft) {
            // Text above ends one quiet zone before the symbol, within a pixel. The gap above the
            // text must match the gap below the symbol's quiet zone within 2 pixels, which shows
            // the pair is centred.
            QVERIFY(std::abs(red.bottom() + 1 + quiet - moved.top()) <= 1);
            QCOMPARE(red.left(), modules.left());
            QVERIFY(std::abs((red.top() - obj.top()) - (obj.bottom() - moved.bottom() - quiet)) <= 2);
        } else {
            QVERIFY(std::abs(red.top() - (moved.bottom() + 1 + quiet)) <= 1);
            QVERIFY(std::abs((moved.top() - quiet - obj.top()) - (obj.bottom() - red.bottom())) <= 2);
            if (textPosition == tpBottomRight)
                QVERIFY(std::abs(red.right() - modules.right()) <= 1);
            else
                QVERIFY(std::abs((red.left() - modules.left()) - (modules.right() - red.right())) <= 2);
        }
        QCOMPARE(decode(image), std::string("Kartovo 卡"));

        bar->AutoWidth = true;
        QVERIFY(render::applyAutoSize(*bar, 72));
        // AutoWidth makes the object as wide as the wider of the symbol's place and the text, and
        // as tall as both together.
        QCOMPARE(bar->Width, std::max(symbolLength, red.width()));
        QVERIFY(std::abs(bar->Height - (symbolLength + red.height())) <= 1); // the text's last row may be partial
    }

    // Modules are shapes, not a picture: at any zoom every pixel of the symbol is either the
    // bar or the space colour, and the code reads back.
    void matrixSharpAtAnyZoom()
    {
        std::unique_ptr<TEditor_F> page(newPage(120, 120, clWhite));
        auto *bar = static_cast<TBarCode *>(page->addObject(std::make_unique<TBarCode>()));
        bar->setBounds(QRect(5, 5, 110, 110));
        bar->BarType = barcode::bcDataMatrix;
        bar->SetBarCode(QStringLiteral("王小明 1001"));
        bar->Modul = 2;
        bar->BevelOuter = bvNone;
        bar->ColorBar = RGBColor(0, 0, 128);
        bar->ColorSpc = RGBColor(255, 255, 200);
        // Color matches ColorSpc, so the quiet zone and the object background are the same colour
        // and only two colours can appear.
        bar->Color = RGBColor(255, 255, 200);
        for (double zoom : {1.0, 2.5, 3.7}) {
            const QImage image = render::renderPage(*page, zoom);
            QSet<QRgb> colours;
            // The rectangle starts at ceil(6 * zoom), a pixel inside the object at (5,5), so
            // blended edge pixels at fractional zooms stay outside it. Example at 2.5: from 15,
            // 270 pixels across.
            const QRect inside(qCeil(6 * zoom), qCeil(6 * zoom), int(108 * zoom), int(108 * zoom));
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x)
                    colours.insert(image.pixel(x, y) & 0xFFFFFF);
            QCOMPARE(colours, (QSet<QRgb>{0x000080, 0xFFFFC8}));
            QCOMPARE(QString::fromStdString(decode(image)), bar->BarCode());
        }
    }

    void unencodableMatrixShowsAPlaceholder()
    {
        std::unique_ptr<TEditor_F> page(newPage(300, 300, clWhite));
        auto *bar = static_cast<TBarCode *>(page->addObject(std::make_unique<TBarCode>()));
        bar->setBounds(QRect(10, 10, 200, 200));
        bar->BarType = barcode::bcQRCode;
        // 7090 digits is one more than the 7089 that the largest QR symbol holds in numeric mode.
        // The error text must match what ValueError gives for the same value.
        bar->SetBarCode(QString(7090, u'7'));
        bar->Color = clWhite;
        bar->BevelOuter = bvNone;
        QVERIFY(render::barcodeError(*bar).contains(QStringLiteral("容纳不下")));
        QCOMPARE(render::barcodeError(*bar), bar->ValueError(bar->BarCode()));
        const QImage image = render::renderPage(*page);
        // The placeholder inks the whole object, edge to edge.
        QCOMPARE(inkBounds(image), bar->bounds());
        QVERIFY(decode(image).empty());
        bar->ECLevel = 7;   // no QR level
        // With a one-digit value capacity cannot be the problem, so the reported error must come
        // from ECLevel.
        bar->SetBarCode(QStringLiteral("1"));
        QVERIFY(render::barcodeError(*bar).contains(QStringLiteral("纠错等级")));
    }

    // Cards are rendered in worker threads; each thread gets the same picture.
    void rendersInWorkerThreads()
    {
        // The page mixes turned text, a barcode showing both its text and bars, and a turned,
        // stretched JPEG, so every painter path runs in the threads.
        std::unique_ptr<TEditor_F> page(newPage(400, 250, clWhite, 150));
        auto *text = static_cast<TAALabel *>(page->addObject(std::make_unique<TAALabel>()));
        text->Caption = QStringLiteral("张三 Kartovo");
        text->Font.Name = QStringLiteral("宋体");
        text->Font.Size = 14;
        text->Effect.FontEffect.Angle = 20;
        auto *bar = static_cast<TBarCode *>(page->addObject(std::make_unique<TBarCode>()));
        bar->setBounds(QRect(10, 150, 185, 60));
        bar->SetBarCode(QStringLiteral("12345678"));
        bar->TextShow = tsBoth;
        auto *image = static_cast<TRotateImage *>(page->addObject(std::make_unique<TRotateImage>()));
        image->Picture.loadFromBytes(quadrantPicture("jpg", 60, 80));
        image->setBounds(QRect(250, 20, 100, 120));
        image->Angle = 15;
        image->Stretch = true;

        // The reference is rendered on the main thread before any worker starts.
        const QImage reference = render::renderPage(*page);
        std::vector<QImage> results(4);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < results.size(); ++i)
            threads.emplace_back([&, i] {
                for (int n = 0; n < 5; ++n)
                    results[i] = render::renderPage(*page);
            });
        for (std::thread &t : threads)
            t.join();
        for (const QImage &r : results)
            QCOMPARE(r, reference);
    }
};

QTEST_MAIN(TestPagePainter)
#include "tst_pagepainter.moc"
