// A production run's placement: record ranges, the start slot, backs behind their fronts and
// a printer's calibration, each from one table of cases.
#include "common/Error.h"
#include "output/SheetPlacement.h"

#include <QImage>
#include <QPainter>
#include <QTest>

class TestSheetPlacement : public QObject
{
    Q_OBJECT
private slots:
    void recordRange_data();
    void recordRange();
    void startSlot_data();
    void startSlot();
    void mirror_data();
    void mirror();
    void calibration();
    void calibrationHeaderClearOfCards_data();
    void calibrationHeaderClearOfCards();
};

void TestSheetPlacement::recordRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("rows");    // 0-based rows, or "!" + a part of the message
    QTest::newRow("empty: every record") << QString() << 3 << "0,1,2";
    QTest::newRow("ranges and single records") << "5-7,31" << 31 << "4,5,6,30";
    QTest::newRow("blanks, order and repeats") << " 3 , 1-2, 2 " << 5 << "0,1,2";
    QTest::newRow("one-record range") << "4-4" << 4 << "3";
    QTest::newRow("not a number") << "5-x" << 10 << "!5-x";
    QTest::newRow("open range") << "5-" << 10 << "!5-";
    QTest::newRow("empty part") << "1,,2" << 10 << "!空的一项";
    QTest::newRow("record 0") << "0-3" << 10 << "!从 1 开始";
    QTest::newRow("negative") << "-3" << 10 << "!从 1 开始";
    QTest::newRow("backwards") << "7-5" << 10 << "!起点大于终点";
    QTest::newRow("beyond the table") << "9-12" << 10 << "!共 10 条记录";
}

void TestSheetPlacement::recordRange()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, rows);
    try {
        const std::vector<int> got = ParseRecordRange(text, count);
        QStringList parts;
        for (int r : got)
            parts << QString::number(r);
        QCOMPARE(parts.join(QLatin1Char(',')), rows);
    } catch (const KartovoError &e) {
        QVERIFY2(rows.startsWith(QLatin1Char('!')), qPrintable(e.message()));
        QVERIFY2(e.message().contains(rows.mid(1)), qPrintable(e.message()));
    }
}

void TestSheetPlacement::startSlot_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("startSlot");
    QTest::addColumn<int>("cards");
    QTest::addColumn<QString>("places");  // sheet:row:column per card
    QTest::addColumn<int>("sheets");
    QTest::newRow("from the first slot") << 2 << 3 << 0 << 4 << "0:0:0 0:0:1 0:0:2 0:1:0" << 1;
    QTest::newRow("slots 4 to 6 of a used sheet") << 2 << 3 << 3 << 3 << "0:1:0 0:1:1 0:1:2" << 1;
    QTest::newRow("over into a second sheet") << 2 << 3 << 5 << 3 << "0:1:2 1:0:0 1:0:1" << 2;
    QTest::newRow("one card a sheet") << 1 << 1 << 0 << 2 << "0:0:0 1:0:0" << 2;
    QTest::newRow("no cards") << 2 << 2 << 3 << 0 << "" << 0;
}

void TestSheetPlacement::startSlot()
{
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, startSlot);
    QFETCH(int, cards);
    QFETCH(QString, places);
    QFETCH(int, sheets);
    SheetLayout layout;
    layout.rows = rows;
    layout.cols = cols;
    QStringList got;
    for (int k = 0; k < cards; ++k) {
        const CardPlacement p = PlaceRunCard(layout, startSlot, k);
        QCOMPARE(p.rect, layout.slotRect(p.slot));
        got << QStringLiteral("%1:%2:%3").arg(p.sheet).arg(p.row).arg(p.column);
    }
    QCOMPARE(got.join(QLatin1Char(' ')), places);
    QCOMPARE(RunSheetCount(layout, startSlot, cards), std::int64_t(sheets));
    // Each card is on the sheet whose span holds it, and the spans cover the run once.
    std::int64_t covered = 0;
    for (std::int64_t s = 0; s < sheets; ++s) {
        const CardSpan span = RunCardsOnSheet(layout, startSlot, cards, s);
        QCOMPARE(span.first, covered);
        for (std::int64_t k = span.first; k < span.end; ++k)
            QCOMPARE(PlaceRunCard(layout, startSlot, k).sheet, s);
        covered = span.end;
    }
    QCOMPARE(covered, std::int64_t(cards));
}

void TestSheetPlacement::mirror_data()
{
    QTest::addColumn<int>("turn");        // 0 long edge, 1 short edge
    QTest::addColumn<QString>("mirrored");   // the mirrored slot of slots 0, 1, 2, ... of a 3 x 2 grid
    QTest::newRow("long edge: each row's columns reversed") << 0 << "1 0 3 2 5 4";
    QTest::newRow("short edge: the rows reversed") << 1 << "4 5 2 3 0 1";
}

void TestSheetPlacement::mirror()
{
    QFETCH(int, turn);
    QFETCH(QString, mirrored);
    const SheetTurn t = turn == 0 ? SheetTurn::LongEdge : SheetTurn::ShortEdge;
    // 3 rows x 2 columns of 36 x 18 units, 4 apart, centred on an 80 x 100 portrait paper.
    SheetLayout layout;
    layout.rows = 3;
    layout.cols = 2;
    layout.cardWidth = 36;
    layout.cardHeight = 18;
    layout.gapX = layout.gapY = 4;
    layout.left = 2;
    layout.top = 19;
    const QSizeF paper(80, 100);
    QStringList got;
    for (int s = 0; s < 6; ++s) {
        const int m = MirroredSlot(layout, s, t);
        got << QString::number(m);
        // On a centred grid the back lands exactly on the mirrored slot, and turning twice
        // brings every card home.
        QCOMPARE(BackRect(QRectF(layout.slotRect(s)), paper, t), QRectF(layout.slotRect(m)));
        QCOMPARE(MirroredSlot(layout, m, t), s);
    }
    QCOMPARE(got.join(QLatin1Char(0x20)), mirrored);
    // Off centre, the back still lies behind its front: mirrored across the paper.
    const QRectF front(10, 20, 30, 15);
    QCOMPARE(BackRect(front, paper, SheetTurn::LongEdge), QRectF(40, 20, 30, 15));
    QCOMPARE(BackRect(front, paper, SheetTurn::ShortEdge), QRectF(10, 65, 30, 15));
    // A landscape sheet has its long edge across: turned about it, top and bottom change places.
    const QSizeF landscape(100, 80);
    QCOMPARE(BackRect(front, landscape, SheetTurn::LongEdge), QRectF(10, 45, 30, 15));
    QCOMPARE(BackRect(front, landscape, SheetTurn::ShortEdge), QRectF(60, 20, 30, 15));
    QCOMPARE(MirroredSlot(layout, 0, SheetTurn::LongEdge, true), 4);
    QCOMPARE(MirroredSlot(layout, 0, SheetTurn::ShortEdge, true), 1);
}

void TestSheetPlacement::calibration()
{
    // Scale about the paper's corner, then the offset: 1.5 mm = 5.4 units right, 1 mm up.
    const Calibration c{1.5, -1.0, 110, 90};
    const QRectF slot(100, 200, 308, 194);
    const QRectF got = c.apply(slot);
    QCOMPARE(got.left(), 100 * 1.1 + 5.4);
    QCOMPARE(got.top(), 200 * 0.9 - 3.6);
    QCOMPARE(got.width(), 308 * 1.1);
    QCOMPARE(got.height(), 194 * 0.9);
    QVERIFY(Calibration().isIdentity());
    QCOMPARE(Calibration().apply(slot), slot);

    QCOMPARE(ParseNumberPair(QStringLiteral(" 1.5 , -0.5"), QStringLiteral("--offset")), QPointF(1.5, -0.5));
    for (const char *bad : {"1.5", "1,2,3", "a,b", "1;2", "nan,1"})
        QVERIFY_THROWS_EXCEPTION(KartovoError, ParseNumberPair(QString::fromLatin1(bad), QStringLiteral("--offset")));
    QVERIFY_THROWS_EXCEPTION(KartovoError, CheckCalibration({0, 0, 20, 100}));
    QVERIFY_THROWS_EXCEPTION(KartovoError, CheckCalibration({80, 0, 100, 100}));
    CheckCalibration({-2, 3, 98.5, 101});
}

void TestSheetPlacement::calibrationHeaderClearOfCards_data()
{
    // 70 × 40 mm cards in two columns, 30 mm in from the left: clear of the corner crosses.
    QTest::addColumn<double>("top");
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("rowGap");
    QTest::newRow("room above the cards") << 20.0 << 5 << 3.0;
    QTest::newRow("cards from the top edge: below them") << 0.0 << 5 << 3.0;
    QTest::newRow("only a narrow strip below: shrunk into it") << 2.0 << 6 << 5.0;
}

// The test sheet painted on a picture: every dark pixel near a card outline is the outline
// itself; none of the header's strokes reaches into or onto a card.
void TestSheetPlacement::calibrationHeaderClearOfCards()
{
    QFETCH(double, top);
    QFETCH(int, rows);
    QFETCH(double, rowGap);
    SheetLayoutValues v;
    v.rowCount = rows;
    v.colCount = 2;
    v.reportWidth = 70;
    v.reportHeight = 40;
    v.columnGap = 10;
    v.rowGap = rowGap;
    v.marginLeft = 30;
    v.marginTop = top;
    const SheetLayout layout = SheetLayout::fromValues(v);
    const double dpi = 100;
    QImage sheet(QSize(827, 1170), QImage::Format_RGB32);   // A4 at 100 dpi
    sheet.fill(Qt::white);
    {
        QPainter painter(&sheet);
        PaintCalibrationSheet(painter, QSizeF(210, 297), QPointF(dpi, dpi), layout, Calibration(),
                              QStringLiteral("KartovoTestPDF"), QStringLiteral("2026-12-14 09:30"));
    }
    const double pxPerUnit = dpi / 25.4 * 5.0 / 18.0;
    const auto dark = [&](int x, int y) { return qGray(sheet.pixel(x, y)) < 160; };
    int headerInk = 0;
    QList<QRect> cards;
    for (int s = 0; s < layout.cardsPerSheet(); ++s) {
        const QRectF r = QRectF(layout.slotRect(s));
        cards.append(QRectF(r.topLeft() * pxPerUnit, r.bottomRight() * pxPerUnit).toAlignedRect());
    }
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) {
            if (!dark(x, y))
                continue;
            bool nearCard = false;
            for (const QRect &card : cards) {
                if (!card.adjusted(-4, -4, 4, 4).contains(x, y))
                    continue;
                nearCard = true;
                // On the outline: within 2 pixels of one of its edges.
                const bool onOutline = std::abs(x - card.left()) <= 2 || std::abs(x - card.right()) <= 2
                                    || std::abs(y - card.top()) <= 2 || std::abs(y - card.bottom()) <= 2;
                const bool inside = card.adjusted(2, 2, -2, -2).contains(x, y);
                QVERIFY2(onOutline && !inside, qPrintable(QStringLiteral("ink at %1, %2 touches a card").arg(x).arg(y)));
            }
            // Away from the cards and the corner crosses (20 mm = 79 px from each edge): the header.
            const bool inCorner = (x < 80 || x > sheet.width() - 80) && (y < 80 || y > sheet.height() - 80);
            if (!nearCard && !inCorner)
                ++headerInk;
        }
    QVERIFY2(headerInk > 200, qPrintable(QString::number(headerInk)));
}

QTEST_MAIN(TestSheetPlacement)
#include "tst_SheetPlacement.moc"
