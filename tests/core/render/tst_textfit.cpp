// Text that fits its box: made smaller down to its smallest size, wrapped at CJK characters and
// blanks into at most its lines, and what still does not fit said so. The painted ink is held
// against the box pixel by pixel.
#include "document/Editor_U.h"
#include "render/PagePainter.h"

#include <QImage>
#include <QTest>

namespace {

TAALabel label(const QString &caption, const QRect &box, int size, bool shrink, int minSize, int maxLines)
{
    TAALabel t;
    t.setBounds(box);
    t.Caption = caption;
    t.AutoSize = true;   // a fitting text keeps its box all the same
    t.Effect.Transparent = true;
    t.Font.Name = QStringLiteral("Noto Sans CJK SC");
    t.Font.Size = size;
    t.Font.Color = clBlack;
    t.ShrinkToFit = shrink;
    t.MinFontSize = minSize;
    t.MaxLines = maxLines;
    return t;
}

// The bounding box of the dark pixels of a picture; empty when there are none.
QRect ink(const QImage &image)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                r |= QRect(x, y, 1, 1);
    return r;
}

} // namespace

class TestTextFit : public QObject
{
    Q_OBJECT

private slots:
    void fit_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("shrink");
        QTest::addColumn<int>("minSize");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<double>("points");   // 0: smaller than the font's size, above the minimum
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("fits");
        const auto row = [](const char *name, const char *caption, int width, bool shrink, int minSize, int maxLines,
                            double points, int lines, bool fits) {
            QTest::newRow(name) << QString::fromUtf8(caption) << width << shrink << minSize << maxLines << points << lines
                                << fits;
        };
        // A 12 pt CJK character is 50 pixels wide at 300 dpi, its line about 72 high; the boxes are
        // 160 pixels high.
        row("short name at its size", "张三", 400, true, 6, 1, 12, 1, true);
        row("long name shrinks", "欧阳娜娜阿卜杜热西提", 300, true, 6, 1, 0, 1, true);
        row("too long at the minimum", "欧阳娜娜阿卜杜热西提买买提明欧阳娜娜阿卜杜热西提", 300, true, 8, 1, 8, 1, false);
        row("wraps at CJK characters", "欧阳娜娜阿卜杜热西提", 300, false, 0, 2, 12, 2, true);
        row("wraps at blanks", "ab ab ab ab ab ab ab ab ab ab", 450, false, 0, 2, 12, 2, true);
        row("a word is not cut", "Wolfeschlegelsteinhausenberger", 300, false, 0, 2, 12, 1, false);
        row("wraps then shrinks", "欧阳娜娜阿卜杜热西提买买提明阿卜杜", 300, true, 6, 2, 0, 2, true);
        row("more lines than allowed", "一二三四五六七八九十一二三四五六七八九十", 300, false, 0, 2, 12, 2, false);
        row("punctuation stays on its line", "张三，李四，王五，赵六", 320, false, 0, 2, 12, 2, true);
        row("typed line breaks count", "第一行\n第二行", 400, true, 6, 1, 6, 1, false);
    }

    void fit()
    {
        QFETCH(QString, caption);
        QFETCH(int, width);
        QFETCH(bool, shrink);
        QFETCH(int, minSize);
        QFETCH(int, maxLines);
        QFETCH(double, points);
        QFETCH(int, lines);
        QFETCH(bool, fits);
        const QRect box(20, 20, width, 160);
        const TAALabel t = label(caption, box, 12, shrink, minSize, maxLines);
        const render::TextFit fit = render::textFit(t, 300);
        QCOMPARE(fit.fits, fits);
        QCOMPARE(fit.lines, lines);
        if (points > 0)
            QCOMPARE(fit.points, points);
        else
            QVERIFY2(fit.points < 12 && fit.points > std::max(minSize, 1), qPrintable(QString::number(fit.points)));
        QCOMPARE(render::paintedBounds(t, 300), box);

        // What fits is painted inside its box; the ink of the whole text is on the page.
        TEditor_F page(QStringLiteral("p"), width + 40, 200, 300);
        page.Color = clWhite;
        page.addObject(t.clone());
        const QRect painted = ink(render::renderPage(page));
        QVERIFY(!painted.isEmpty());
        if (fits)
            QVERIFY2(box.contains(painted), qPrintable(QStringLiteral("ink %1,%2 %3x%4").arg(painted.x()).arg(painted.y())
                                                           .arg(painted.width()).arg(painted.height())));
    }

    // Without the fitting keys the text sizes itself as before and runs out of a fixed box.
    void classicTextIsUnchanged()
    {
        TAALabel t = label(QStringLiteral("欧阳娜娜阿卜杜热西提"), QRect(0, 0, 300, 160), 12, false, 0, 0);
        QVERIFY(render::paintedBounds(t, 300).width() > 300);
        t.AutoSize = false;
        QCOMPARE(render::textFit(t, 300).points, 12.0);
        QCOMPARE(render::paintedBounds(t, 300).width(), 300);
    }
};

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
