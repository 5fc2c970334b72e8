// Data tables against the field list, and the sheet model over a loaded table: field
// synchronisation, columns matched by name, storing, rows, find.
#include "common/AtomicFile.h"
#include "common/Error.h"
#include "data/TableFields.h"
#include "data/TableSheetModel.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a text field 255 wide that is not required, the same shape newTableHasTextFields expects
// from NewTableDataSet.
FieldDef textField(const char *name) { return FieldDef{QString::fromUtf8(name), FieldType::ftString, 255, false}; }

// Adds every field definition first, then calls createDataSet, then appends the rows; each row's
// values are given in field order.
ClientDataSet makeTable(const std::vector<FieldDef> &defs, const std::vector<std::vector<QVariant>> &rows)
{
    ClientDataSet t;
    for (const FieldDef &d : defs)
        t.addFieldDef(d.name, d.type, d.size, d.required);
    t.createDataSet();
    for (const auto &r : rows)
        t.appendRow(r);
    return t;
}

// Reads one sheet column through cellText for every row the model reports, so an entry row at the
// end shows up as "".
QStringList column(const TableSheetModel &m, int col)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out.append(m.cellText(r, col));
    return out;
}

} // namespace

class tst_TableSheetModel : public QObject
{
    Q_OBJECT

private slots:
    void newTableHasTextFields();
    void synchronisationAddsMissingFields();
    void loadRewritesFileOnlyWhenFieldsWereAdded();
    void columnsAreMatchedByName();
    void entryRowBecomesRecord();
    void storeDropsEmptyRowsAndRefusesBadNumbers();
    void rowOperationsKeepRejectedTextsInPlace();
    void largeRowOperations();
    void dropEmptyRows();
    void pasteGrowsTheSheet();
    void find_data();
    void find();
    void findSteps();
    void hundredThousandRows();
};

void tst_TableSheetModel::newTableHasTextFields()
{
    // The third value of each entry is what makes "学号" an integer field during synchronisation;
    // here even the entry with 2 becomes a 255-wide string.
    ClientDataSet t = NewTableDataSet({{QStringLiteral("姓名"), 0, 0}, {QStringLiteral("照片"), 0, 1}, {QStringLiteral("年龄"), 0, 2}});
    QVERIFY(t.active());
    QCOMPARE(t.fieldCount(), 3);
    for (const FieldDef &d : t.fieldDefs()) {
        QCOMPARE(d.type, FieldType::ftString);
        QCOMPARE(d.size, 255);
    }
    // An empty field list throws KartovoError rather than creating a table with no fields.
    QVERIFY_THROWS_EXCEPTION(KartovoError, NewTableDataSet({}));
}

void tst_TableSheetModel::synchronisationAddsMissingFields()
{
    ClientDataSet t = makeTable({textField("姓名"), textField("备注")}, {{QStringLiteral("张三"), QStringLiteral("x")},
                                                                {QStringLiteral("李四"), QVariant()}});
    // "备注" is no longer in the list and stays; "姓名" matches whatever its letter case;
    // two new fields go to the end in list order.
    const QStringList added = SynchronizeTableFields(
        t, {{QStringLiteral("学号"), 0, 2}, {QStringLiteral("姓名"), 0, 0}, {QStringLiteral("照片"), 0, 1}});
    // Only the fields that were added are returned, in the list's order.
    QCOMPARE(added, (QStringList{QStringLiteral("学号"), QStringLiteral("照片")}));
    QCOMPARE(t.fieldCount(), 4);
    // The entry whose third value is 2 becomes an integer field; the one with 1 stays a 255-wide
    // string.
    QCOMPARE(t.fieldDef(2).type, FieldType::ftInteger);
    QCOMPARE(t.fieldDef(3).type, FieldType::ftString);
    QCOMPARE(t.fieldDef(3).size, 255);
    // Existing records are kept. The new fields are filled with 0 for the integer field and an
    // empty string for the text field, not with null.
    QCOMPARE(t.recordCount(), 2);
    QCOMPARE(t.cell(0, 0).toString(), QStringLiteral("张三"));
    QCOMPARE(t.cell(0, 1).toString(), QStringLiteral("x"));
    QCOMPARE(t.cell(1, 2), QVariant(0));
    QCOMPARE(t.cell(1, 3), QVariant(QString()));
    // A second run against fields that are already present adds nothing.
    QVERIFY(SynchronizeTableFields(t, {{QStringLiteral("姓名"), 0, 0}}).isEmpty());

    ClientDataSet upper = makeTable({textField("Name")}, {});
    // Latin letters also match regardless of case: "NAME" finds "Name".
    QVERIFY(SynchronizeTableFields(upper, {{QStringLiteral("NAME"), 0, 0}}).isEmpty());
}

void tst_TableSheetModel::loadRewritesFileOnlyWhenFieldsWereAdded()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.DBF"));
    makeTable({textField("姓名")}, {{QStringLiteral("张三")}}).saveToFile(path);
    // The file's bytes are kept so that any rewrite by the load can be detected.
    const QByteArray before = ReadWholeFile(path);

    ClientDataSet t;
    LoadTableFile(t, path, {{QStringLiteral("姓名"), 0, 0}});
    // Every listed field already exists, so loading leaves the file byte for byte as it was.
    QCOMPARE(ReadWholeFile(path), before);

    // Listing a new integer field makes the load write the file again; a fresh load then sees two
    // fields, and the existing record holds 0 in the new field.
    LoadTableFile(t, path, {{QStringLiteral("姓名"), 0, 0}, {QStringLiteral("分数"), 0, 2}});
    ClientDataSet reread;
    reread.loadFromFile(path);
    QCOMPARE(reread.fieldCount(), 2);
    QCOMPARE(reread.fieldDef(1).type, FieldType::ftInteger);
    QCOMPARE(reread.cell(0, 1), QVariant(0));
}

void tst_TableSheetModel::columnsAreMatchedByName()
{
    // The list now names the fields in another order and no longer names "备注".
    ClientDataSet t = makeTable({textField("姓名"), textField("学号"), textField("备注")},
                                {{QStringLiteral("张三"), QStringLiteral("001"), QStringLiteral("keep")}});
    TableSheetModel m;
    // The titles decide the sheet's columns; each sheet column is bound to the table field with
    // the same name, whatever the table's own order.
    m.setTitles({QStringLiteral("学号"), QStringLiteral("姓名")});
    m.setTable(&t);
    QCOMPARE(m.columnCount(), 2);
    QCOMPARE(m.cellText(0, 0), QStringLiteral("001"));
    QCOMPARE(m.cellText(0, 1), QStringLiteral("张三"));
    // Sheet column 0 is "学号", which is field 1 in the table, so the write lands there.
    QVERIFY(m.setCellText(0, 0, QStringLiteral("002")));
    QCOMPARE(t.cell(0, 1).toString(), QStringLiteral("002"));
    QCOMPARE(t.cell(0, 0).toString(), QStringLiteral("张三"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.DBF"));
    // The store keeps the table's own field order and the field the titles no longer name.
    m.saveTable(path);
    ClientDataSet stored;
    stored.loadFromFile(path);
    QCOMPARE(stored.cell(0, 0).toString(), QStringLiteral("张三"));
    QCOMPARE(stored.cell(0, 1).toString(), QStringLiteral("002"));
    QCOMPARE(stored.cell(0, 2).toString(), QStringLiteral("keep"));
}

void tst_TableSheetModel::entryRowBecomesRecord()
{
    ClientDataSet t = makeTable({textField("a"), textField("b")}, {{QStringLiteral("1"), QStringLiteral("2")}});
    TableSheetModel m;
    m.setTitles({QStringLiteral("a"), QStringLiteral("b")});
    m.setTable(&t);
    QSignalSpy changed(&m, &TableSheetModel::contentChanged);
    // One record plus the trailing entry row.
    QCOMPARE(m.rowCount(), 2);
    QVERIFY(!m.setCellText(1, 0, QString()));   // nothing to write into an entry row
    QCOMPARE(t.recordCount(), 1);
    QVERIFY(!m.setCellText(0, 0, QStringLiteral("1")));   // the same value is no change
    QCOMPARE(changed.count(), 0);
    // Appended rows do not become records: the record count stays 1 until a cell in them gets a
    // value.
    m.appendEmptyRow();
    m.appendEmptyRow();
    QCOMPARE(m.rowCount(), 4);
    QVERIFY(m.setCellText(2, 1, QStringLiteral("x")));   // makes rows 1 and 2 records
    // The refused and unchanged writes above emitted nothing; this write emits contentChanged
    // once.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(t.recordCount(), 3);
    QCOMPARE(m.rowCount(), 4);
    // The vertical header shows one-based record numbers; the row below the last record has no
    // number.
    QCOMPARE(m.headerData(2, Qt::Vertical).toInt(), 3);
    QVERIFY(!m.headerData(3, Qt::Vertical).isValid());
}

void tst_TableSheetModel::storeDropsEmptyRowsAndRefusesBadNumbers()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.DBF"));
    // "分数" is an integer field, so the sheet has to turn typed text into numbers when it stores.
    ClientDataSet t = makeTable({textField("姓名"), {QStringLiteral("分数"), FieldType::ftInteger, 0, false}},
                                {{QStringLiteral("张三"), 90}, {QVariant(), QVariant()}, {QStringLiteral("李四"), 80}});
    TableSheetModel m;
    m.setTitles({QStringLiteral("姓名"), QStringLiteral("分数")});
    m.setTable(&t);
    m.saveTable(path);
    // A good store is kept so the failed store below can be shown to leave the file untouched.
    const QByteArray good = ReadWholeFile(path);

    // An empty cell in a number field is stored as null; a text that is no number is kept
    // as typed and refused at the store with its field and row, and nothing is written.
    QVERIFY(m.setCellText(0, 1, QString()));
    QVERIFY(m.setCellText(2, 1, QStringLiteral("12a")));
    QCOMPARE(m.cellText(2, 1), QStringLiteral("12a"));
    try {
        m.saveTable(path);
        QFAIL("a non-number in a number field was stored");
    } catch (const KartovoError &e) {
        // The row is reported one-based, so sheet row 2 appears as "3".
        QVERIFY2(e.message().contains(QStringLiteral("分数")) && e.message().contains(QStringLiteral("3")),
                 qPrintable(e.message()));
    }
    QCOMPARE(ReadWholeFile(path), good);

    // Blanks around a number are dropped before it is converted: " 75 " is stored as 75.
    QVERIFY(m.setCellText(2, 1, QStringLiteral(" 75 ")));
    m.saveTable(path);
    ClientDataSet stored;
    stored.loadFromFile(path);
    QCOMPARE(stored.recordCount(), 2);   // the wholly empty row is gone
    // The cleared number cell is stored as null, not as 0.
    QVERIFY(!stored.cell(0, 1).isValid());
    QCOMPARE(stored.cell(1, 1), QVariant(75));
    QCOMPARE(t.recordCount(), 3);        // the sheet keeps showing its rows
}

void tst_TableSheetModel::rowOperationsKeepRejectedTextsInPlace()
{
    ClientDataSet t = makeTable({{QStringLiteral("n"), FieldType::ftInteger, 0, false}}, {{1}, {2}, {3}});
    TableSheetModel m;
    m.setTitles({QStringLiteral("n")});
    m.setTable(&t);
    // "x3" cannot go into the integer field, but the model still shows it in row 2.
    m.setCellText(2, 0, QStringLiteral("x3"));
    // Two rows are inserted at the top, so the rejected text moves down with its row to row 4. Six
    // rows are now shown: three records, two inserted rows and the entry row.
    m.insertEmptyRows(0, 2);
    QCOMPARE(column(m, 0), (QStringList{"", "", "1", "2", "x3", ""}));
    // Removing row 2, the record holding 1, moves "x3" up to row 3.
    m.removeRowsAt(2, 1);
    QCOMPARE(column(m, 0), (QStringList{"", "", "2", "x3", ""}));
    m.removeRowsAt(3, 2);   // the rejected text goes with its row, and so does the entry row
    QCOMPARE(column(m, 0), (QStringList{"", "", "2"}));
    QVERIFY(!m.isEmptyRow(2));
    // No rejected text is left, so checkStorable passes without throwing.
    m.checkStorable();
}

void tst_TableSheetModel::largeRowOperations()
{
    std::vector<std::vector<QVariant>> rows;
    for (int i = 0; i < 1000; ++i)
        rows.push_back({QString::number(i)});
    ClientDataSet t = makeTable({textField("v")}, rows);
    TableSheetModel m;
    m.setTitles({QStringLiteral("v")});
    m.setTable(&t);
    // The inserted rows become table records (1000 + 500 = 1500), and old record 10 moves to row
    // 510.
    m.insertEmptyRows(10, 500);
    QCOMPARE(t.recordCount(), 1500);
    QCOMPARE(m.cellText(9, 0), QStringLiteral("9"));
    QCOMPARE(m.cellText(10, 0), QString());
    QCOMPARE(m.cellText(510, 0), QStringLiteral("10"));
    // Rows 5 to 604 go: old records 5–9, the 500 inserted rows and old records 10–104 (rows
    // 510–604). Row 5 then shows old record 105, 900 records remain, and the entry row makes 901
    // rows.
    m.removeRowsAt(5, 600);
    QCOMPARE(t.recordCount(), 900);
    QCOMPARE(m.cellText(4, 0), QStringLiteral("4"));
    QCOMPARE(m.cellText(5, 0), QStringLiteral("105"));
    QCOMPARE(m.rowCount(), 901);
}

void tst_TableSheetModel::dropEmptyRows()
{
    // Row 1 is all null and row 3 all empty strings, and both count as empty. Row 2 has a value
    // only in "hidden", which is not shown.
    ClientDataSet t = makeTable({textField("a"), textField("hidden")},
                                {{QStringLiteral("1"), QVariant()}, {QVariant(), QVariant()},
                                 {QVariant(), QStringLiteral("h")}, {QString(), QString()}});
    TableSheetModel m;
    m.setTitles({QStringLiteral("a")});
    m.setTable(&t);
    // Four records, the appended row and the entry row give 6 rows.
    m.appendEmptyRow();
    QCOMPARE(m.rowCount(), 6);
    // A row whose only value sits in a field the list no longer names is not empty.
    QCOMPARE(m.dropEmptyRows(), 3);
    QCOMPARE(t.recordCount(), 2);
    QCOMPARE(t.cell(1, 1).toString(), QStringLiteral("h"));
    QCOMPARE(m.rowCount(), 3);
    QCOMPARE(m.dropEmptyRows(), 0);
}

void tst_TableSheetModel::pasteGrowsTheSheet()
{
    ClientDataSet t = makeTable({textField("a"), textField("b")}, {{QStringLiteral("1"), QStringLiteral("2")}});
    TableSheetModel m;
    m.setTitles({QStringLiteral("a"), QStringLiteral("b")});
    m.setTable(&t);
    QSignalSpy changed(&m, &TableSheetModel::contentChanged);
    // The paste starts at row 0, column 1. Cells beyond the last column are cut off, and rows
    // beyond the last record become new records. The returned rectangle covers only what was
    // written: x = 1, y = 0, one column wide and three rows high.
    const QRect area = m.pasteCells(0, 1, {{"x", "cut off"}, {"y"}, {"z"}});
    QCOMPARE(area, QRect(1, 0, 1, 3));
    // The whole paste emits contentChanged once, not once per cell.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(column(m, 1), (QStringList{"x", "y", "z"}));
    // New records get empty cells in the columns the paste did not reach.
    QCOMPARE(column(m, 0), (QStringList{"1", "", ""}));
    QCOMPARE(t.recordCount(), 3);
}

void tst_TableSheetModel::find_data()
{
    // The type values are cast to MatchType; going by the rows, 0 matches equal text, 1 the start,
    // 2 the end and 3 any part. A column of -1 searches every field.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("hit");   // x = column, y = row; (-1, -1) for none
    // The stored " 王五 " matches "王五" because blanks around the cell are ignored.
    QTest::newRow("equal ignores blanks around the cell") << 0 << -1 << "王五" << QPoint(0, 2);
    QTest::newRow("equal is case-sensitive") << 0 << -1 << "abc" << QPoint(-1, -1);
    QTest::newRow("left") << 1 << -1 << "李" << QPoint(0, 1);
    QTest::newRow("right") << 2 << -1 << "03" << QPoint(1, 2);
    // "Bc" is found inside "ABc"; letter case counts here as well.
    QTest::newRow("contains") << 3 << -1 << "Bc" << QPoint(1, 0);
    QTest::newRow("one field") << 3 << 1 << "0" << QPoint(1, 1);
}

void tst_TableSheetModel::find()
{
    QFETCH(int, type);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QPoint, hit);
    ClientDataSet t = makeTable({textField("name"), textField("no")}, {{QStringLiteral("张三"), QStringLiteral("ABc")},
                                                           {QStringLiteral("李四"), QStringLiteral("002")},
                                                           {QStringLiteral(" 王五 "), QStringLiteral("003")}});
    TableSheetModel m;
    m.setTitles({QStringLiteral("name"), QStringLiteral("no")});
    m.setTable(&t);
    int col = -1, row = -1;
    // One field searches from the row after the start, so it starts at row 0 with -1.
    QCOMPARE(m.findCell(MatchType(type), column, text, col, row), hit.x() >= 0);
    QCOMPARE(QPoint(col, row), hit);
}

void tst_TableSheetModel::findSteps()
{
    ClientDataSet t = makeTable({textField("a"), textField("b")}, {{QStringLiteral("x1"), QStringLiteral("x2")},
                                                        {QStringLiteral("y"), QStringLiteral("x3")}});
    TableSheetModel m;
    m.setTitles({QStringLiteral("a"), QStringLiteral("b")});
    m.setTable(&t);
    QList<QPoint> hits;
    int col = -1, row = -1;
    // Each call resumes after the previous hit and goes through a row's columns before moving
    // down, so "y" is skipped and three hits come back in row order.
    while (m.findCell(MatchType::Left, -1, QStringLiteral("x"), col, row))
        hits.append(QPoint(col, row));
    QCOMPARE(hits, (QList<QPoint>{{0, 0}, {1, 0}, {1, 1}}));
    // After the last hit, col and row are set back to -1, which is why the next loop needs no
    // reset.
    QCOMPARE(QPoint(col, row), QPoint(-1, -1));

    hits.clear();
    // With one field given, only column 1 is searched.
    while (m.findCell(MatchType::Left, 1, QStringLiteral("x"), col, row))
        hits.append(QPoint(col, row));
    QCOMPARE(hits, (QList<QPoint>{{1, 0}, {1, 1}}));
}

void tst_TableSheetModel::hundredThousandRows()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.DBF"));
    {
        ClientDataSet t = makeTable({textField("name"), textField("no")}, {});
        for (int i = 0; i < 100000; ++i)
            t.appendRow({QStringLiteral("name %1").arg(i), QString::number(i)});
        t.saveToFile(path);
    }
    ClientDataSet t;
    // The field order differs from the file's, and "score" is new, so the load adds an integer
    // field to all 100000 records.
    LoadTableFile(t, path, {{QStringLiteral("no"), 0, 0}, {QStringLiteral("name"), 0, 0}, {QStringLiteral("score"), 0, 2}});
    TableSheetModel m;
    m.setTitles({QStringLiteral("no"), QStringLiteral("name"), QStringLiteral("score")});
    m.setTable(&t);
    // 100000 records plus the entry row.
    QCOMPARE(m.rowCount(), 100001);
    QCOMPARE(m.data(m.index(99999, 0)).toString(), QStringLiteral("99999"));
    QCOMPARE(m.data(m.index(99999, 1)).toString(), QStringLiteral("name 99999"));
    // The added "score" field shows the integer default 0.
    QCOMPARE(m.data(m.index(99999, 2)).toString(), QStringLiteral("0"));
    QCOMPARE(m.headerData(99999, Qt::Vertical).toInt(), 100000);
}

QTEST_GUILESS_MAIN(tst_TableSheetModel)
#include "tst_TableSheetModel.moc"
