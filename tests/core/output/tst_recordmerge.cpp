// Record merge: what each kind of bound object takes from a record, and what is left alone.
#include "support_output.h"

#include "document/ContentStream.h"
#include "output/CardBatch.h"
#include "output/RecordMerge.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each slot builds its own page and table, runs the merge and reads the objects back; only the
// temporary folder is shared, so files written in one slot stay there for the later ones.
class TestRecordMerge : public QObject
{
    Q_OBJECT

private slots:
    void textAndBarcode_data();
    void textAndBarcode();
    void pictures_data();
    void pictures();
    void shapesAndLinesArePassedOver();
    void oneFailureEndsOnlyItsObject();
    void mergesTheCurrentRecordWithoutMovingIt();
    void everyCardStartsFromTheDesignedPage();
    void composedValues();

private:
    // One folder for the whole run: pictures_data writes red.jpg and notes.jpg here, and the other
    // slots name their files inside it.
    QTemporaryDir m_dir;
};

// Each row gives the object kind ("text", "barcode" for Code 128B, "ean13"), the object's binding,
// the table's single field name and type, the record's value, and the text expected after the
// merge.
void TestRecordMerge::textAndBarcode_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("binding");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<int>("fieldType");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    // Field types travel as int because the column is declared as int; the slot turns them back
    // with FieldType(fieldType).
    const int str = int(FieldType::ftString), num = int(FieldType::ftInteger), flt = int(FieldType::ftFloat);
    // The designed caption is "设计", the designed barcode "0".
    QTest::newRow("text") << "text" << "姓名" << "姓名" << str << QVariant("张三") << "张三";
    // Binding and field name differ only in letter case, in either direction, and the value is
    // still merged.
    QTest::newRow("binding in capitals") << "text" << "NAME" << "name" << str << QVariant("a") << "a";
    QTest::newRow("field in capitals") << "text" << "name" << "NaMe" << str << QVariant("b") << "b";
    // The binding names a field the table lacks, so the designed caption stays.
    QTest::newRow("field missing") << "text" << "住址" << "姓名" << str << QVariant("x") << "设计";
    // A null value leaves the design alone, while an empty string (next row) does replace it.
    QTest::newRow("null keeps the object") << "text" << "姓名" << "姓名" << str << QVariant() << "设计";
    QTest::newRow("empty text is a value") << "text" << "姓名" << "姓名" << str << QVariant("") << "";
    QTest::newRow("no trimming") << "text" << "姓名" << "姓名" << str << QVariant("  a b  ") << "  a b  ";
    // Non-string fields come out as text: -42 gives "-42", 2.5 gives "2.5".
    QTest::newRow("number as text") << "text" << "号" << "号" << num << QVariant(-42) << "-42";
    QTest::newRow("float as text") << "text" << "号" << "号" << flt << QVariant(2.5) << "2.5";
    QTest::newRow("barcode from number") << "barcode" << "编号" << "编号" << num << QVariant(20240917) << "20240917";
    // "ABC" cannot be an EAN-13, so the barcode refuses it and keeps the designed "0".
    QTest::newRow("barcode refuses") << "ean13" << "编号" << "编号" << str << QVariant("ABC") << "0";
    QTest::newRow("barcode null") << "barcode" << "编号" << "编号" << str << QVariant() << "0";
}

void TestRecordMerge::textAndBarcode()
{
    QFETCH(QString, kind);
    QFETCH(QString, binding);
    QFETCH(QString, fieldName);
    QFETCH(int, fieldType);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);

    // A bare 100 x 60 page that holds only the one object under test.
    TEditor_F page(QStringLiteral("p"), 100, 60, 300);
    CardObject *obj;
    if (kind == QLatin1String("text")) {
        auto label = std::make_unique<TAALabel>();
        label->Caption = QStringLiteral("设计");
        // addObject takes the object and returns a pointer to it, which is kept to read the result
        // after the merge.
        obj = page.addObject(std::move(label));
    } else {
        auto bar = std::make_unique<TBarCode>();
        bar->BarType = kind == QLatin1String("ean13") ? barcode::bcCodeEAN13 : barcode::bcCode128B;
        bar->SetBarCode(QStringLiteral("0"));
        obj = page.addObject(std::move(bar));
    }
    obj->Hint = binding;
    // One column and one row: the merge takes the current record, which is that row.
    ClientDataSet table = makeTable({{fieldName, FieldType(fieldType)}}, {{value}});

    FillPageFromRecord(page, table);

    // Texts are read back through Caption, barcodes through BarCode().
    const QString got = kind == QLatin1String("text") ? static_cast<TAALabel *>(obj)->Caption
                                                      : static_cast<TBarCode *>(obj)->BarCode();
    QCOMPARE(got, expected);
}

void TestRecordMerge::pictures_data()
{
    // An empty name gives the folder's own path, which exists but is not a picture file.
    QTest::addColumn<QString>("file");     // relative to the temporary folder
    QTest::addColumn<bool>("replaced");

    // The files are written in the data function so that every row sees them; the QVERIFY stops
    // the setup if the folder could not be made.
    QVERIFY(m_dir.isValid());
    writePhoto(m_dir.filePath(QStringLiteral("red.jpg")), Qt::red);
    QFile text(m_dir.filePath(QStringLiteral("notes.jpg")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();

    QTest::newRow("picture") << "red.jpg" << true;
    QTest::newRow("missing file") << "absent.jpg" << false;
    QTest::newRow("not a picture") << "notes.jpg" << false;
    QTest::newRow("folder") << "" << false;
}

void TestRecordMerge::pictures()
{
    QFETCH(QString, file);
    QFETCH(bool, replaced);

    auto page = makeCardPage();
    auto *image = static_cast<TRotateImage *>(page->objectAt(2));
    // Kept so that a refused file can be shown to leave the designed bytes as they were.
    const QByteArray designed = image->Picture.bytes();
    const QString path = m_dir.filePath(file);
    ClientDataSet table = makeTable({{QStringLiteral("照片"), FieldType::ftString}}, {{path}});

    FillPageFromRecord(*page, table);

    if (replaced) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A replaced picture holds the file's exact bytes, and its decoded image averages to red.
        QCOMPARE(image->Picture.bytes(), f.readAll());
        QVERIFY(nearColor(averageColor(image->Picture.image(), image->Picture.image().rect()), Qt::red));
    } else {
        QCOMPARE(image->Picture.bytes(), designed);
        // After a failure the designed picture still decodes to an image.
        QVERIFY(!image->Picture.image().isNull());
    }
    QCOMPARE(image->bounds(), kPhotoRect);   // the merge touches nothing but the picture
}

void TestRecordMerge::shapesAndLinesArePassedOver()
{
    TEditor_F page(QStringLiteral("p"), 100, 60, 300);
    // A shape and a line are bound to fields the table has, yet the merge must not touch them.
    page.addObject(std::make_unique<TShape>())->Hint = QStringLiteral("姓名");
    page.addObject(std::make_unique<TLMDTechnicalLine>())->Hint = QStringLiteral("照片");
    // The whole page is written out before and after, so a change to any object shows up as a byte
    // difference.
    const QByteArray before = content::writePage(page);
    ClientDataSet table = makeTable({{QStringLiteral("姓名"), FieldType::ftString}, {QStringLiteral("照片"), FieldType::ftString}},
                                    {{QStringLiteral("张三"), m_dir.filePath(QStringLiteral("red.jpg"))}});

    FillPageFromRecord(page, table);

    QCOMPARE(content::writePage(page), before);
}

void TestRecordMerge::oneFailureEndsOnlyItsObject()
{
    // Refused barcode, missing picture and a missing field come first; the text after them
    // is still filled.
    TEditor_F page(QStringLiteral("p"), 100, 60, 300);
    auto bar = std::make_unique<TBarCode>();
    bar->BarType = barcode::bcCodeEAN13;
    bar->Hint = QStringLiteral("值");
    page.addObject(std::move(bar));
    page.addObject(std::make_unique<TRotateImage>())->Hint = QStringLiteral("值");
    page.addObject(std::make_unique<TAALabel>())->Hint = QStringLiteral("无此字段");
    auto *label = static_cast<TAALabel *>(page.addObject(std::make_unique<TAALabel>()));
    label->Hint = QStringLiteral("值");
    // The single value "X/none.jpg" is not an EAN-13 and names no file, so the barcode and the
    // picture both fail, and the label bound to "无此字段" finds no field.
    ClientDataSet table = makeTable({{QStringLiteral("值"), FieldType::ftString}}, {{QStringLiteral("X/none.jpg")}});

    FillPageFromRecord(page, table);

    QCOMPARE(label->Caption, QStringLiteral("X/none.jpg"));
    // The barcode was built without SetBarCode; the refusal leaves it empty.
    QCOMPARE(static_cast<TBarCode *>(page.objectAt(0))->BarCode(), QString());
    // The image was built without a picture, and the missing file leaves it empty.
    QVERIFY(static_cast<TRotateImage *>(page.objectAt(1))->Picture.isEmpty());
}

void TestRecordMerge::mergesTheCurrentRecordWithoutMovingIt()
{
    TEditor_F page(QStringLiteral("p"), 100, 60, 300);
    auto *label = static_cast<TAALabel *>(page.addObject(std::make_unique<TAALabel>()));
    label->Hint = QStringLiteral("姓名");
    ClientDataSet table = makeTable({{QStringLiteral("姓名"), FieldType::ftString}},
                                    {{QStringLiteral("甲")}, {QStringLiteral("乙")}, {QStringLiteral("丙")}});
    // recNo counts from 0 here: 1 selects "乙".
    table.setRecNo(1);

    FillPageFromRecord(page, table);

    QCOMPARE(label->Caption, QStringLiteral("乙"));
    // The merge reads the current record without moving the cursor.
    QCOMPARE(table.recNo(), 1);
}

void TestRecordMerge::everyCardStartsFromTheDesignedPage()
{
    // Record 2 has a null name and a missing photo after record 1 had both.
    const QString red = writePhoto(m_dir.filePath(QStringLiteral("red.jpg")), Qt::red);
    ClientDataSet table = makeTable({{QStringLiteral("姓名"), FieldType::ftString}, {QStringLiteral("照片"), FieldType::ftString}},
                                    {{QStringLiteral("甲"), red}, {QVariant(), m_dir.filePath(QStringLiteral("absent.jpg"))}});
    auto designed = makeCardPage();
    const CardTemplate card(*designed);
    // The bound fields of both records are read up front; FillCard then builds a separate page for
    // each row index from the template.
    const RecordTexts texts(table, 0, 2, card.boundFields());

    auto first = FillCard(card, texts, 0);
    auto second = FillCard(card, texts, 1);
    QCOMPARE(static_cast<TAALabel *>(first->objectAt(0))->Caption, QStringLiteral("甲"));
    // Record 2's null name gives the designed "设计" and not record 1's "甲", so each card starts
    // from a copy of the design.
    QCOMPARE(static_cast<TAALabel *>(second->objectAt(0))->Caption, QStringLiteral("设计"));
    QCOMPARE(static_cast<TRotateImage *>(second->objectAt(2))->Picture.bytes(),
             static_cast<TRotateImage *>(designed->objectAt(2))->Picture.bytes());
    // Filling cards leaves the template's own page exactly as designed.
    QCOMPARE(content::writePage(card.page()), content::writePage(*designed));

    // The rule itself leaves a null alone: merged into one page, record 2 keeps record 1's.
    table.first();
    // Merged twice into the same page, the null name of record 2 leaves "甲" in place.
    FillPageFromRecord(*designed, table);
    table.next();
    FillPageFromRecord(*designed, table);
    QCOMPARE(static_cast<TAALabel *>(designed->objectAt(0))->Caption, QStringLiteral("甲"));
}

// Patterns through the batch path: the fields they name are read with the record, a binding
// wins over a pattern, a null field gives an empty text.
void TestRecordMerge::composedValues()
{
    TEditor_F designed(QStringLiteral("p"), 300, 200, 300);
    auto *both = static_cast<TAALabel *>(designed.addObject(std::make_unique<TAALabel>()));
    // A pattern alone naming two fields; in the second record 部门 is null and its braces give
    // nothing: "李四（）".
    both->Pattern = QStringLiteral("{姓名}（{部门}）");
    auto *bound = static_cast<TAALabel *>(designed.addObject(std::make_unique<TAALabel>()));
    // This label has both a binding and a pattern; the binding wins, so it shows 1001 and not the
    // name.
    bound->Hint = QStringLiteral("工号");
    bound->Pattern = QStringLiteral("{姓名}");
    auto bar = std::make_unique<TBarCode>();
    bar->BarType = barcode::bcQRCode;
    // A barcode with only a pattern, mixing a string field and an integer field.
    bar->Pattern = QStringLiteral("{姓名} {工号}");
    designed.addObject(std::move(bar));
    ClientDataSet table = makeTable({{QStringLiteral("姓名"), FieldType::ftString}, {QStringLiteral("部门"), FieldType::ftString},
                                     {QStringLiteral("工号"), FieldType::ftInteger}},
                                    {{QStringLiteral("张三"), QStringLiteral("研发部"), 1001},
                                     {QStringLiteral("李四"), QVariant(), 1002}});
    const CardTemplate card(designed);
    // boundFields takes names from bindings and patterns alike, each name once, in order of first
    // use: 姓名 appears three times but is listed once.
    QCOMPARE(card.boundFields(), (QStringList{QStringLiteral("姓名"), QStringLiteral("部门"), QStringLiteral("工号")}));
    const RecordTexts texts(table, 0, 2, card.boundFields());

    // Indexed by row, then by object: the two labels, then the barcode.
    const QString expected[2][3] = {{QStringLiteral("张三（研发部）"), QStringLiteral("1001"), QStringLiteral("张三 1001")},
                                        {QStringLiteral("李四（）"), QStringLiteral("1002"), QStringLiteral("李四 1002")}};
    for (int row = 0; row < 2; ++row) {
        const auto page = FillCard(card, texts, row);
        QCOMPARE(static_cast<TAALabel *>(page->objectAt(0))->Caption, expected[row][0]);
        QCOMPARE(static_cast<TAALabel *>(page->objectAt(1))->Caption, expected[row][1]);
        QCOMPARE(static_cast<TBarCode *>(page->objectAt(2))->BarCode(), expected[row][2]);
    }
}

QTEST_MAIN(TestRecordMerge)
#include "tst_recordmerge.moc"
