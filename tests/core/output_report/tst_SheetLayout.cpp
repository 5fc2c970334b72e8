// The placement rule and the preview's group list, from tables of cases.
#include "document/TemplateFile.h"
#include "output/SheetLayout.h"

#include <QTest>

// Registers SheetLayoutValues with Qt's meta-type system so it can be a column type in the data
// tables below and be read back with QFETCH.
Q_DECLARE_METATYPE(SheetLayoutValues)

class TestSheetLayout : public QObject
{
    Q_OBJECT
private slots:
    void reportUnits_data();
    void reportUnits();
    void replacements_data();
    void replacements();
    void placement_data();
    void placement();
    void sheetCount_data();
    void sheetCount();
    void groupEntries_data();
    void groupEntries();
    void groupEntriesOf400Sheets();
    void groupRange_data();
    void groupRange();
};

// The rows imply 3.6 units per millimetre, rounded half to even. 85.6 mm gives 308.16, which
// becomes 308. 1.25 mm gives 4.5, which becomes 4. 3.75 mm gives 13.5, which becomes 14. Negatives
// round the same way: -1.25 mm gives -4.5, which becomes -4.
void TestSheetLayout::reportUnits_data()
{
    QTest::addColumn<double>("mm");
    QTest::addColumn<qint64>("units");
    QTest::newRow("85.6 mm card") << 85.6 << qint64(308);   // 308.16
    QTest::newRow("half rounds down to even") << 1.25 << qint64(4);   // 4.5
    QTest::newRow("half rounds up to even") << 3.75 << qint64(14);    // 13.5
    QTest::newRow("10 mm") << 10.0 << qint64(36);
    QTest::newRow("zero") << 0.0 << qint64(0);
    QTest::newRow("negative half") << -1.25 << qint64(-4);
    QTest::newRow("negative") << -5.0 << qint64(-18);
}

void TestSheetLayout::reportUnits()
{
    QFETCH(double, mm);
    QFETCH(qint64, units);
    // The result is cast to qint64 so that it compares against the column type, whatever integer
    // type ReportUnits returns.
    QCOMPARE(qint64(ReportUnits(mm)), units);
}

// Default values become one row, one column and a 10 mm (36 unit) card at the corner. Every other
// value is converted on its own, so 54 mm becomes 194.4 and then 194 units.
void TestSheetLayout::replacements_data()
{
    QTest::addColumn<SheetLayoutValues>("values");
    QTest::addColumn<QList<qint64>>("expected"); // rows, cols, W, H, GX, GY, X0, Y0

    QTest::newRow("never styled: one 10 mm card at the corner")
        << SheetLayoutValues{} << QList<qint64>{1, 1, 36, 36, 0, 0, 0, 0};
    QTest::newRow("every value converted on its own")
        << SheetLayoutValues{2, 3, 85.6, 54, 3.75, 1.25, 10, 5}
        << QList<qint64>{2, 3, 308, 194, 14, 4, 36, 18};
    // Negatives pass through converted: -2 mm is -7.2, giving -7, and -3 mm is -10.8, giving -11.
    // 0.1 mm rounds to 0 units but is not swapped for the 10 mm default, because only an exact
    // zero in millimetres is replaced.
    QTest::newRow("only an exact zero is replaced")
        << SheetLayoutValues{-1, -2, -10, 0.1, -1, -1, -2, -3}
        << QList<qint64>{-1, -2, -36, 0, -4, -4, -7, -11};
}

void TestSheetLayout::replacements()
{
    QFETCH(SheetLayoutValues, values);
    QFETCH(QList<qint64>, expected);
    const SheetLayout l = SheetLayout::fromValues(values);
    // Collected in the same order as the expected list, so a single QCOMPARE reports every field
    // at once.
    const QList<qint64> got{l.rows, l.cols, l.cardWidth, l.cardHeight, l.gapX, l.gapY, l.left, l.top};
    QCOMPARE(got, expected);
}

// The horizontal pitch is 308 + 14 = 322 and the vertical pitch is 194 + 4 = 198, with 6 slots a
// sheet. Record 4 is slot 4: row 4 / 3 = 1, column 4 % 3 = 1. Record 11 is sheet 11 / 6 = 1, slot
// 5, so row 1, column 2.
void TestSheetLayout::placement_data()
{
    QTest::addColumn<int>("record");
    QTest::addColumn<qint64>("sheet");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QRect>("rect");
    // R = 2, C = 3, W = 308, H = 194, GX = 14, GY = 4, X0 = 36, Y0 = 18.
    QTest::newRow("first card") << 0 << qint64(0) << 0 << 0 << QRect(36, 18, 308, 194);
    QTest::newRow("along the row") << 2 << qint64(0) << 0 << 2 << QRect(36 + 2 * 322, 18, 308, 194);
    QTest::newRow("next row") << 4 << qint64(0) << 1 << 1 << QRect(36 + 322, 18 + 198, 308, 194);
    QTest::newRow("7th record opens sheet 2") << 6 << qint64(1) << 0 << 0 << QRect(36, 18, 308, 194);
    QTest::newRow("last slot of sheet 2") << 11 << qint64(1) << 1 << 2 << QRect(36 + 2 * 322, 18 + 198, 308, 194);
}

void TestSheetLayout::placement()
{
    QFETCH(int, record);
    QFETCH(qint64, sheet);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QRect, rect);
    // These are the same millimetre values as the "every value converted on its own" row, read
    // through ReadSheetLayout. They therefore produce the units listed in the comment above.
    PageRecord page;
    page.iRowCount = 2;
    page.iColCount = 3;
    page.fReportWidth = 85.6;
    page.fReportHeight = 54;
    page.fColumnGap = 3.75;
    page.fRowGap = 1.25;
    page.fMarginLeft = 10;
    page.fMarginTop = 5;
    const SheetLayout layout = SheetLayout::fromValues(ReadSheetLayout(page));
    const CardPlacement p = PlaceCard(layout, record);
    QCOMPARE(qint64(p.sheet), sheet);
    QCOMPARE(p.row, row);
    QCOMPARE(p.column, column);
    QCOMPARE(p.rect, rect);
    // The slot is the position within its sheet, so slotRect must reproduce the placed rectangle
    // by itself.
    QCOMPARE(layout.slotRect(p.slot), rect);
}

// Sheets are the record count divided by R × C, rounded up: 25 / 4 = 6.25 gives 7. Zero records
// give zero sheets. A negative row or column count also yields zero, whatever the record count.
void TestSheetLayout::sheetCount_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("records");
    QTest::addColumn<qint64>("sheets");
    QTest::newRow("25 at 2 x 2") << 2 << 2 << 25 << qint64(7);
    QTest::newRow("7 at 2 x 3") << 2 << 3 << 7 << qint64(2);
    QTest::newRow("exactly R x C") << 3 << 3 << 9 << qint64(1);
    QTest::newRow("R x C + 1") << 3 << 3 << 10 << qint64(2);
    QTest::newRow("400 at 1 x 1") << 1 << 1 << 400 << qint64(400);
    QTest::newRow("no records") << 2 << 2 << 0 << qint64(0);
    QTest::newRow("negative rows") << -2 << 3 << 10 << qint64(0);
    QTest::newRow("negative columns") << 2 << -3 << 10 << qint64(0);
}

void TestSheetLayout::sheetCount()
{
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, records);
    QFETCH(qint64, sheets);
    // Only the grid is set. Every other value stays zero and is therefore replaced by its default.
    SheetLayoutValues v;
    v.rowCount = rows;
    v.colCount = cols;
    const SheetLayout layout = SheetLayout::fromValues(v);
    QCOMPARE(qint64(layout.sheetCount(records)), sheets);
    // With no usable grid, a record that exists still gets a placement, marked by sheet -1.
    if (sheets == 0 && records > 0)
        QCOMPARE(qint64(PlaceCard(layout, 0).sheet), qint64(-1));
}

// Sheets are grouped ten at a time and labelled from 1 as "first-last". A group of one sheet shows
// only its number, and zero sheets give no entries.
void TestSheetLayout::groupEntries_data()
{
    QTest::addColumn<qint64>("sheets");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("7 sheets") << qint64(7) << QStringList{"1-7"};
    QTest::newRow("one sheet") << qint64(1) << QStringList{"1"};
    QTest::newRow("exactly one group") << qint64(10) << QStringList{"1-10"};
    QTest::newRow("21 sheets") << qint64(21) << QStringList{"1-10", "11-20", "21"};
    QTest::newRow("25 sheets") << qint64(25) << QStringList{"1-10", "11-20", "21-25"};
    QTest::newRow("none") << qint64(0) << QStringList{};
}

void TestSheetLayout::groupEntries()
{
    QFETCH(qint64, sheets);
    QFETCH(QStringList, entries);
    QCOMPARE(SheetGroupEntries(sheets), entries);
}

void TestSheetLayout::groupEntriesOf400Sheets()
{
    const QStringList entries = SheetGroupEntries(400);
    QCOMPARE(entries.size(), 40);
    QCOMPARE(entries.first(), QStringLiteral("1-10"));
    QCOMPARE(entries.at(1), QStringLiteral("11-20"));
    QCOMPARE(entries.last(), QStringLiteral("391-400"));
}

// The group index counts from 0, while first and last are 1-based and inclusive. An index past the
// end or below zero gives first 1 and last 0, a range holding no sheet.
void TestSheetLayout::groupRange_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<qint64>("sheets");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("last");
    QTest::newRow("first of 7") << 0 << qint64(7) << qint64(1) << qint64(7);
    QTest::newRow("11-20 of 400") << 1 << qint64(400) << qint64(11) << qint64(20);
    QTest::newRow("last of 400") << 39 << qint64(400) << qint64(391) << qint64(400);
    QTest::newRow("single last sheet") << 2 << qint64(21) << qint64(21) << qint64(21);
    QTest::newRow("past the end") << 3 << qint64(21) << qint64(1) << qint64(0);
    QTest::newRow("negative") << -1 << qint64(21) << qint64(1) << qint64(0);
}

void TestSheetLayout::groupRange()
{
    QFETCH(int, group);
    QFETCH(qint64, sheets);
    QFETCH(qint64, first);
    QFETCH(qint64, last);
    const SheetRange r = SheetGroupRange(group, sheets);
    QCOMPARE(qint64(r.first), first);
    QCOMPARE(qint64(r.last), last);
}

// The runner creates only a core application, since no test here needs a GUI.
QTEST_GUILESS_MAIN(TestSheetLayout)
#include "tst_SheetLayout.moc"
