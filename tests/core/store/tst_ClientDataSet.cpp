// The dataset in memory: fields by name, cursor movement, editing and locate.
#include "store/ClientDataSet.h"
#include "common/Error.h"

#include <QtTest>

#include <cstdint>
#include <limits>

namespace {

// Builds an active dataset with fields sName (string of size 20, required), iSize, iControlType
// and fWidth, plus one row per name with iSize 20+i, iControlType i%3 and fWidth null; {a, b, c}
// gives sizes 20, 21, 22 and types 0, 1, 2.
ClientDataSet fieldList(const QStringList &names)
{
    ClientDataSet ds;
    ds.addFieldDef(QStringLiteral("sName"), FieldType::ftString, 20, true);
    ds.addFieldDef(QStringLiteral("iSize"), FieldType::ftInteger);
    ds.addFieldDef(QStringLiteral("iControlType"), FieldType::ftInteger);
    ds.addFieldDef(QStringLiteral("fWidth"), FieldType::ftFloat);
    // Field definitions must all come before createDataSet, because addFieldDef throws once the
    // dataset is active.
    ds.createDataSet();
    for (int i = 0; i < names.size(); ++i)
        ds.appendRow({names.at(i), 20 + i, i % 3, QVariant()});
    return ds;
}

// Collects sName from the first record until eof; next at the last record sets eof without moving,
// so the cursor ends on the last record.
QStringList walk(ClientDataSet &ds)
{
    QStringList seen;
    for (ds.first(); !ds.eof(); ds.next())
        seen << ds.fieldByName(QStringLiteral("sName")).asString();
    return seen;
}

} // namespace

class TestClientDataSet : public QObject
{
    Q_OBJECT

private slots:
    // Field names match without regard to case; fieldByName throws KartovoError naming the missing
    // field, while findField returns empty and fieldIndex returns -1 for the same name.
    void fieldsByName()
    {
        ClientDataSet ds = fieldList({QStringLiteral("姓名")});
        ds.first();
        QCOMPARE(ds.fieldByName(QStringLiteral("SNAME")).index(), 0);
        QCOMPARE(ds.fieldByName(QStringLiteral("icontroltype")).name(), QStringLiteral("iControlType"));
        QCOMPARE(ds.fieldIndex(QStringLiteral("fwidth")), 3);
        QVERIFY(!ds.findField(QStringLiteral("sPhoto")));
        QCOMPARE(ds.fieldIndex(QStringLiteral("sPhoto")), -1);
        try {
            ds.fieldByName(QStringLiteral("sPhoto"));
            QFAIL("found");
        } catch (const KartovoError &e) {
            QVERIFY(e.message().contains(QStringLiteral("sPhoto")));
        }
        // There are four fields, numbered 0 to 3, so index 4 throws.
        QVERIFY_THROWS_EXCEPTION(KartovoError, ds.field(4));
        // Definitions are fixed while the dataset is active; names are unique in any case.
        QVERIFY_THROWS_EXCEPTION(KartovoError, ds.addFieldDef(QStringLiteral("sOther"), FieldType::ftString, 10));
        ds.close();
        // After close, definitions can be added again, but a name that differs only in case from
        // an existing one is refused.
        QVERIFY_THROWS_EXCEPTION(KartovoError, ds.addFieldDef(QStringLiteral("SNAME"), FieldType::ftString, 10));
        ds.open();
        QCOMPARE(ds.recordCount(), 1);   // close and open lose nothing
    }

    // A null float reads as empty text and as zero; setAsString parses numbers, accepts
    // surrounding spaces (" 42 " gives 42) and throws on text that is not a number; a string field
    // converts to an integer only when its text is a number.
    void nullsAndConversions()
    {
        ClientDataSet ds = fieldList({QStringLiteral("a")});
        ds.first();
        Field width = ds.fieldByName(QStringLiteral("fWidth"));
        QVERIFY(width.isNull());
        QCOMPARE(width.asString(), QString());
        QCOMPARE(width.asFloat(), 0.0);
        QCOMPARE(width.asInteger(), 0);
        width.setAsString(QStringLiteral("85.6"));
        QCOMPARE(width.asFloat(), 85.6);
        QCOMPARE(width.asString(), QStringLiteral("85.6"));
        width.setAsString(QString());   // empty text stores null in a number field
        QVERIFY(width.isNull());
        QVERIFY_THROWS_EXCEPTION(KartovoError, width.setAsString(QStringLiteral("abc")));
        ds.fieldByName(QStringLiteral("iSize")).setAsString(QStringLiteral(" 42 "));
        QCOMPARE(ds.fieldByName(QStringLiteral("iSize")).asInteger(), 42);
        ds.fieldByName(QStringLiteral("sName")).setAsString(QStringLiteral("x1"));
        QVERIFY_THROWS_EXCEPTION(KartovoError, ds.fieldByName(QStringLiteral("sName")).asInteger());
        ds.fieldByName(QStringLiteral("sName")).setAsString(QStringLiteral("12"));
        QCOMPARE(ds.fieldByName(QStringLiteral("sName")).asInteger(), 12);
        // post writes the buffered edits into the row, so cell(0, 1) then holds 42.
        ds.post();
        QCOMPARE(ds.cell(0, 1).toInt(), 42);
    }

    // An integer field holds 32 bits: a value beyond them is refused, never wrapped.
    void integerField_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("stored");   // invalid: refused, the cell keeps its value
        // The 32-bit bounds are held as qlonglong so that adding or taking one does not overflow:
        // 2147483647 + 1 gives 2147483648.
        const qlonglong largest = std::numeric_limits<std::int32_t>::max();
        const qlonglong smallest = std::numeric_limits<std::int32_t>::min();
        QTest::newRow("largest") << QVariant(largest) << QVariant(int(largest));
        QTest::newRow("smallest") << QVariant(smallest) << QVariant(int(smallest));
        QTest::newRow("one above the largest") << QVariant(largest + 1) << QVariant();
        QTest::newRow("one below the smallest") << QVariant(smallest - 1) << QVariant();
        QTest::newRow("2^32, 0 when wrapped") << QVariant(qlonglong(1) << 32) << QVariant();
        QTest::newRow("text above the largest") << QVariant(QStringLiteral("2147483648")) << QVariant();
        // 41.5 is stored as the int 42.
        QTest::newRow("float rounded") << QVariant(41.5) << QVariant(42);
        QTest::newRow("float above the largest") << QVariant(3e9) << QVariant();
        QTest::newRow("float below the smallest") << QVariant(-3e9) << QVariant();
        QTest::newRow("infinite float") << QVariant(std::numeric_limits<double>::infinity()) << QVariant();
    }
    // An accepted value is stored as an int QVariant; a refused one throws from setCell and from
    // appendRow alike, so row 0 keeps iSize 20 and no row is added.
    void integerField()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, stored);
        ClientDataSet ds = fieldList({QStringLiteral("a")});
        if (stored.isValid()) {
            ds.setCell(0, 1, value);
            QCOMPARE(ds.cell(0, 1).typeId(), QMetaType::Int);
            QCOMPARE(ds.cell(0, 1).toInt(), stored.toInt());
        } else {
            QVERIFY_THROWS_EXCEPTION(KartovoError, ds.setCell(0, 1, value));
            // The value sits in the second position of the list, which is iSize.
            QVERIFY_THROWS_EXCEPTION(KartovoError, ds.appendRow({QStringLiteral("b"), value}));
            QCOMPARE(ds.cell(0, 1).toInt(), 20);
            QCOMPARE(ds.recordCount(), 1);
        }
    }

    // recNo counts from 0; prior on the first record sets bof without moving, and moveBy returns
    // the distance actually moved, stopping at either end.
    void traversal()
    {
        ClientDataSet ds = fieldList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        QCOMPARE(walk(ds), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        QVERIFY(ds.eof());
        QCOMPARE(ds.recNo(), 2);
        ds.first();
        QVERIFY(ds.bof());
        ds.prior();
        QVERIFY(ds.bof());
        QCOMPARE(ds.recNo(), 0);
        // From index 0, moveBy(5) moves 2 to index 2 and sets eof; moveBy(-1) then returns -1 and
        // clears both flags; moveBy(-5) from index 1 moves only one step to index 0 and sets bof.
        QCOMPARE(ds.moveBy(5), 2);   // clamped at the last record
        QVERIFY(ds.eof());
        QCOMPARE(ds.moveBy(-1), -1);
        QVERIFY(!ds.eof() && !ds.bof());
        QCOMPARE(ds.moveBy(-5), -1);
        QVERIFY(ds.bof());
        ds.last();
        QVERIFY(ds.eof());
        QCOMPARE(ds.fieldByName(QStringLiteral("sName")).asString(), QStringLiteral("c"));

        // With no rows, eof and bof are both set, recNo is -1, moveBy moves nothing and every
        // field reads as null.
        ClientDataSet empty = fieldList({});
        QVERIFY(walk(empty).isEmpty());
        QVERIFY(empty.eof() && empty.bof());
        QCOMPARE(empty.recNo(), -1);
        QCOMPARE(empty.moveBy(1), 0);
        QVERIFY(empty.fieldByName(QStringLiteral("sName")).isNull());
    }

    // After post, the cursor is on the appended record, index 2; insert places the new record at
    // the cursor's index 1, which pushes b to 2.
    void appendInsertEditPost()
    {
        ClientDataSet ds = fieldList({QStringLiteral("a"), QStringLiteral("b")});
        ds.first();
        ds.append();   // at the end wherever the cursor is
        QCOMPARE(ds.state(), ClientDataSet::State::Insert);
        ds.fieldByName(QStringLiteral("sName")).setAsString(QStringLiteral("z"));
        ds.post();
        QCOMPARE(ds.recNo(), 2);
        ds.first();
        ds.next();
        ds.insert();   // before the current record
        ds.fieldByName(QStringLiteral("sName")).setAsString(QStringLiteral("new"));
        ds.post();
        QCOMPARE(walk(ds), (QStringList{QStringLiteral("a"), QStringLiteral("new"), QStringLiteral("b"), QStringLiteral("z")}));

        // Setting a field edits the record; moving on posts it; cancel drops the change.
        ds.first();
        // Setting a field in browse state switches to Edit by itself, and the row keeps "a" until
        // next posts the change.
        ds.fieldByName(QStringLiteral("sName")).setAsString(QStringLiteral("A"));
        QCOMPARE(ds.state(), ClientDataSet::State::Edit);
        QCOMPARE(ds.cell(0, 0).toString(), QStringLiteral("a"));   // not posted yet
        ds.next();
        QCOMPARE(ds.cell(0, 0).toString(), QStringLiteral("A"));
        ds.edit();
        ds.fieldByName(QStringLiteral("sName")).setAsString(QStringLiteral("dropped"));
        ds.cancel();
        QCOMPARE(ds.fieldByName(QStringLiteral("sName")).asString(), QStringLiteral("new"));

        // A required field left empty refuses the post and keeps the record in insert state.
        ds.append();
        QVERIFY_THROWS_EXCEPTION(KartovoError, ds.post());
        QCOMPARE(ds.state(), ClientDataSet::State::Insert);
        ds.cancel();
        // The refused and then cancelled append added nothing, so the four records remain.
        QCOMPARE(ds.recordCount(), 4);
    }

    // Deleting leaves the cursor on the record that took the deleted one's place, or on the new
    // last record when the last was deleted; deleting from an empty dataset throws.
    void deleteAndEmpty()
    {
        ClientDataSet ds = fieldList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        ds.first();
        ds.next();
        ds.deleteRecord();
        QCOMPARE(ds.fieldByName(QStringLiteral("sName")).asString(), QStringLiteral("c"));
        ds.deleteRecord();   // the last one: the cursor goes to the new last record
        QCOMPARE(ds.fieldByName(QStringLiteral("sName")).asString(), QStringLiteral("a"));
        ds.deleteRecord();
        QVERIFY(ds.isEmpty());
        QVERIFY(ds.eof());
        QVERIFY_THROWS_EXCEPTION(KartovoError, ds.deleteRecord());

        // emptyDataSet removes the rows but keeps all four field definitions and leaves the
        // dataset active.
        ClientDataSet full = fieldList({QStringLiteral("a"), QStringLiteral("b")});
        full.emptyDataSet();
        QCOMPARE(full.recordCount(), 0);
        QCOMPARE(full.fieldCount(), 4);
        QVERIFY(full.active());
    }

    // The data searched is sName 第一页/第二页/abc/d, iSize 20-23, iControlType 0/1/2/0 and fWidth
    // null/2.5/1.5/0.5; values must match exactly and with case, field names match in any case,
    // text is converted for an integer field, and null matches null.
    void locate_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("row");   // -1: not found, the cursor stays
        QTest::newRow("exact") << "sName" << QVariant(QStringLiteral("第二页")) << 1;
        QTest::newRow("case-sensitive") << "sName" << QVariant(QStringLiteral("ABC")) << -1;
        QTest::newRow("case of the field name free") << "SNAME" << QVariant(QStringLiteral("abc")) << 2;
        QTest::newRow("no prefix match") << "sName" << QVariant(QStringLiteral("第二")) << -1;
        QTest::newRow("integer") << "iSize" << QVariant(23) << 3;
        QTest::newRow("integer as text") << "iSize" << QVariant(QStringLiteral("21")) << 1;
        // Rows 0 and 3 both hold 0; the search runs from the top, so row 0 is found.
        QTest::newRow("first of equal values") << "iControlType" << QVariant(0) << 0;
        QTest::newRow("null") << "fWidth" << QVariant() << 0;
        QTest::newRow("float") << "fWidth" << QVariant(1.5) << 2;
    }
    void locate()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(int, row);
        ClientDataSet ds = fieldList({QStringLiteral("第一页"), QStringLiteral("第二页"), QStringLiteral("abc"), QStringLiteral("d")});
        ds.setCell(2, 3, 1.5);
        ds.setCell(1, 3, 2.5);
        ds.setCell(3, 3, 0.5);
        // Starting on the last record shows both that a failed locate leaves the cursor at 3 and
        // that a found match at 0 comes from searching from the start.
        ds.last();
        QCOMPARE(ds.locate(field, value), row >= 0);
        QCOMPARE(ds.recNo(), row >= 0 ? row : 3);
    }

    void locateUnknownFieldFails()
    {
        ClientDataSet ds = fieldList({QStringLiteral("a")});
        // An unknown field name throws instead of returning false.
        QVERIFY_THROWS_EXCEPTION(KartovoError, ds.locate(QStringLiteral("sMissing"), QStringLiteral("a")));
    }
};

// The macro supplies main() and runs the slots without a GUI application; the moc include provides
// the meta-object code for the Q_OBJECT class in this file.
QTEST_GUILESS_MAIN(TestClientDataSet)
#include "tst_ClientDataSet.moc"
