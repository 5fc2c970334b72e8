// The zoom of a page view: the zoom steps, the ruler settings at each, and zoom as a pure view
// transform that never touches the page.
#include "designer/PageZoom.h"

#include "document/CardObjects.h"
#include "document/Editor_U.h"

#include <QTest>

// Runs without a window, so PageZoom is checked on its own; each test builds its own zoom, which
// starts at the default step.
class TestPageZoom : public QObject
{
    Q_OBJECT

private slots:
    void zoomTableAndRulers_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<float>("factor");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<double>("value72");
        QTest::addColumn<int>("decimals72");
        QTest::addColumn<double>("value300");
        QTest::addColumn<int>("decimals300");
        // Each row is one step, numbered 1 to 10. Every value300 is value72 scaled by 72/300: 200
        // × 72/300 = 48 and 10 × 72/300 = 2.4. Decimals is 1 exactly where that value is not
        // whole.
        QTest::newRow("5%") << 1 << "5%" << 0.05f << 28.35 << 200.0 << 0 << 48.0 << 0;
        QTest::newRow("10%") << 2 << "10%" << 0.1f << 28.35 << 100.0 << 0 << 24.0 << 0;
        QTest::newRow("20%") << 3 << "20%" << 0.2f << 28.35 << 50.0 << 0 << 12.0 << 0;
        QTest::newRow("50%") << 4 << "50%" << 0.5f << 28.35 << 20.0 << 0 << 4.8 << 1;
        QTest::newRow("80%") << 5 << "80%" << 0.8f << 22.68 << 10.0 << 0 << 2.4 << 1;
        // The 100% step is the only one whose caption is not a percentage.
        QTest::newRow("100%") << 6 << "默认大小" << 1.0f << 28.35 << 10.0 << 0 << 2.4 << 1;
        QTest::newRow("140%") << 7 << "140%" << 1.4f << 39.69 << 10.0 << 0 << 2.4 << 1;
        QTest::newRow("170%") << 8 << "170%" << 1.7f << 48.19 << 10.0 << 0 << 2.4 << 1;
        QTest::newRow("200%") << 9 << "200%" << 2.0f << 56.69 << 10.0 << 0 << 2.4 << 1;
        QTest::newRow("400%") << 10 << "400%" << 4.0f << 113.39 << 10.0 << 0 << 2.4 << 1;
    }

    void zoomTableAndRulers()
    {
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(float, factor);
        QFETCH(double, spacing);
        QFETCH(double, value72);
        QFETCH(int, decimals72);
        QFETCH(double, value300);
        QFETCH(int, decimals300);

        PageZoom zoom;
        zoom.set(index);
        QCOMPARE(zoom.index(), index);
        QCOMPARE(zoom.factor(), factor);
        QCOMPARE(ZoomCaption(index), caption);
        // A step's scale is its factor in eight-hundredths, rounded: 0.05 × 800 = 40 and 1.4 × 800
        // = 1120.
        QCOMPARE(ZoomStepAt(index).scale, qRound(factor * 800));

        const RulerSettings at72 = zoom.rulers(72);
        QCOMPARE(float(at72.tickSpacing), float(spacing));
        QCOMPARE(at72.valuePerTick, value72);
        QCOMPARE(at72.decimals, decimals72);

        const RulerSettings at300 = zoom.rulers(300);
        QCOMPARE(at300.valuePerTick, value300);
        QCOMPARE(at300.decimals, decimals300);

        // A surface without a resolution reads as 72 dpi.
        QCOMPARE(zoom.rulers(0), at72);
    }

    // The default step is 6. Zooming in or out stops at steps 10 and 1 instead of wrapping.
    // Setting 0 or 11 leaves the step where it was, and reset goes back to 6.
    void zoomStepsStopAtTheEnds()
    {
        PageZoom zoom;
        QCOMPARE(zoom.index(), 6);
        zoom.zoomIn();
        QCOMPARE(zoom.index(), 7);
        zoom.set(10);
        zoom.zoomIn();
        QCOMPARE(zoom.index(), 10);
        zoom.set(1);
        zoom.zoomOut();
        QCOMPARE(zoom.index(), 1);
        zoom.zoomOut();
        zoom.set(0);
        zoom.set(11);
        QCOMPARE(zoom.index(), 1);
        zoom.reset();
        QCOMPARE(zoom.index(), 6);
        // Step 0 in the table is the default step, index 6, and not a step of its own.
        QCOMPARE(ZoomStepAt(0).index, 6);
    }

    // Zoom belongs to the view: the stored page never drifts, whatever the steps taken, and
    // saving the page does not touch the view's zoom.
    void zoomLeavesStoredGeometryAlone()
    {
        TEditor_F page(QStringLiteral("p"), 595, 842, 72);
        auto *label = static_cast<TAALabel *>(page.addObject(std::make_unique<TAALabel>()));
        label->setBounds(QRect(13, 27, 101, 33));
        label->Font.Size = 12;

        PageZoom zoom;
        zoom.set(1);
        // Zoomed sizes are rounded: at 5%, 595 × 0.05 = 29.75 gives 30 and 842 × 0.05 = 42.1 gives
        // 42.
        QCOMPARE(zoom.zoomed(page.Width), 30);
        QCOMPARE(zoom.zoomed(page.Height), 42);
        const QByteArray stored = page.SaveContent();
        // The steps are taken out of order, up and down, so every step is compared against the
        // same saved bytes.
        for (int i : {3, 10, 2, 7, 1, 6}) {
            zoom.set(i);
            QCOMPARE(page.SaveContent(), stored);
            QCOMPARE(label->bounds(), QRect(13, 27, 101, 33));
            QCOMPARE(label->Font.Size, 12);
        }
        zoom.set(9);
        page.SaveContent();
        QCOMPARE(zoom.index(), 9);
    }
};

// A guiless main is enough, because nothing here opens a window.
QTEST_GUILESS_MAIN(TestPageZoom)
#include "tst_PageZoom.moc"
