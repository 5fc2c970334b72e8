// The template file: its three datasets, a round trip through a real file, and the
// template-to-table folder mapping.
#include "support_fixtures.h"

#include "common/Error.h"
#include "document/TemplateFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Renders field definitions as "name:kind size". Kind is s, i or f for string, integer and float,
// and b for any other type. The size is shown only when nonzero, so sName as a 100-character
// string gives "sName:s100".
QString describe(const ClientDataSet &ds)
{
    QStringList parts;
    for (const FieldDef &d : ds.fieldDefs()) {
        const char *type = d.type == FieldType::ftString ? "s"
            : d.type == FieldType::ftInteger             ? "i"
            : d.type == FieldType::ftFloat               ? "f"
                                                         : "b";
        parts << QStringLiteral("%1:%2%3").arg(d.name, QLatin1String(type),
                                               d.size ? QString::number(d.size) : QString());
    }
    return parts.join(QLatin1Char(' '));
}

// Builds a template that uses both lists: three fields and two pages. The front sets every layout
// value, including a negative top margin and a zero right margin.
TemplateFile sampleTemplate()
{
    TemplateFile t;
    t.sName = QStringLiteral("学生证");
    t.sMemo = QStringLiteral("正反两面");
    t.fWidth = 85.6;
    t.fHeight = 54;
    t.hasFieldList = true;
    t.fields = {{QStringLiteral("姓名"), 20, 0}, {QStringLiteral("照片"), 255, 1}, {QStringLiteral("编号"), 10, 2}};
    t.hasPageList = true;
    PageRecord front;
    front.sName = QStringLiteral("正面");
    // The front's content is a fully built page, so the round trip also carries real page bytes.
    front.bContext = makeFullPage()->SaveContent();
    front.iWidth = 1011;
    front.iHeight = 638;
    front.fMarginLeft = 10.5;
    front.fMarginRight = 0;
    front.iRowCount = 5;
    front.iColCount = 2;
    front.fReportWidth = 85.6;
    front.fReportHeight = 54;
    front.fMarginTop = -3;
    front.fMarginBottom = 1;
    front.fColumnGap = 2.5;
    front.fRowGap = 0.1;
    PageRecord back; // never saved: no content, layout fields null
    back.sName = QStringLiteral("背面");
    back.iWidth = 1011;
    back.iHeight = 638;
    t.pages = {front, back};
    return t;
}

} // namespace

class TestTemplateFile : public QObject
{
    Q_OBJECT

private slots:
    // Expected fields in definition order. The string sizes are 100 for the template's name and
    // memo and 20 for page and field names.
    void datasetDefinitions_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("fields");
        QTest::newRow("cdsTemplate") << "template"
            << "sName:s100 sMemo:s100 bDBStruct:b bPage:b fWidth:f fHeight:f iResolution:i";
        QTest::newRow("cdsPage") << "page"
            << "sName:s20 bContext:b iWidth:i iHeight:i fMarginLeft:f fMarginRight:f iRowCount:i "
               "iColCount:i fReportWidth:f fReportHeight:f fMarginTop:f fMarginBottom:f "
               "fColumnGap:f fRowGap:f";
        QTest::newRow("cdsFieldList") << "fields" << "sName:s20 iSize:i iControlType:i";
    }

    void datasetDefinitions()
    {
        QFETCH(QString, which);
        QFETCH(QString, fields);
        const ClientDataSet ds = which == QLatin1String("template") ? CreateTemplateDataSet()
            : which == QLatin1String("page")                        ? CreatePageDataSet()
                                                                    : CreateFieldListDataSet();
        QCOMPARE(describe(ds), fields);
        // Each creator returns an open dataset with no records.
        QVERIFY(ds.active());
        QVERIFY(ds.isEmpty());
    }

    void roundTripThroughAFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("学生证.tml"));
        const TemplateFile t = sampleTemplate();
        WriteTemplateFile(path, t);

        const TemplateFile back = ReadTemplateFile(path);
        // The read-back template must equal the written one, including the unset resolution and
        // the back page's null layout values.
        QVERIFY(back == t);
        QVERIFY(!back.iResolution.has_value());
        // An unset resolution reads as 72 through resolution().
        QCOMPARE(back.resolution(), 72);
        QVERIFY(!back.pages[1].fMarginLeft.has_value());

        // The stored page content is the page itself.
        TEditor_F page;
        page.LoadContent(back.pages[0].bContext);
        comparePages(*makeFullPage(), page);

        // The file is one template record with the lists nested as blobs.
        ClientDataSet raw;
        // Read as a plain dataset, the file is a single record whose bPage blob is itself a
        // dataset of both pages in order.
        raw.loadFromFile(path);
        QCOMPARE(raw.recordCount(), 1);
        // fieldByName finds iResolution under a capitalised spelling, and the field is null rather
        // than 0 because no resolution was set.
        QVERIFY(raw.fieldByName(QStringLiteral("IRESOLUTION")).isNull());
        ClientDataSet pages;
        pages.loadFromBytes(raw.fieldByName(QStringLiteral("bPage")).asBytes());
        QCOMPARE(pages.recordCount(), 2);
        QCOMPARE(pages.fieldByName(QStringLiteral("sName")).asString(), QStringLiteral("正面"));
    }

    // No page list and an empty page list open differently, so the file keeps them apart.
    void pageListAbsentOrEmpty()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.tml"));
        TemplateFile t;
        t.sName = QStringLiteral("x");
        t.fWidth = 210;
        t.fHeight = 297;
        t.iResolution = 300;
        WriteTemplateFile(path, t);
        TemplateFile back = ReadTemplateFile(path);
        QVERIFY(!back.hasPageList);
        QVERIFY(!back.hasFieldList);
        // A resolution that was set (300) is returned instead of 72.
        QCOMPARE(back.resolution(), 300);

        // With hasPageList set but no pages, the file stores an empty list, which reads back as
        // present and empty.
        t.hasPageList = true;
        WriteTemplateFile(path, t);
        back = ReadTemplateFile(path);
        QVERIFY(back.hasPageList);
        QVERIFY(back.pages.empty());
    }

    void unreadableFilesAreRefused()
    {
        QTemporaryDir dir;
        // Three inputs are each refused with KartovoError: a missing file, a file holding another
        // dataset (the field list), and a template dataset with no record.
        QVERIFY_THROWS_EXCEPTION(KartovoError, ReadTemplateFile(dir.filePath(QStringLiteral("none.tml"))));

        ClientDataSet fields = CreateFieldListDataSet();
        const QString other = dir.filePath(QStringLiteral("fields.tml"));
        fields.saveToFile(other);
        QVERIFY_THROWS_EXCEPTION(KartovoError, ReadTemplateFile(other));

        ClientDataSet empty = CreateTemplateDataSet();
        const QString noRecord = dir.filePath(QStringLiteral("empty.tml"));
        empty.saveToFile(noRecord);
        QVERIFY_THROWS_EXCEPTION(KartovoError, ReadTemplateFile(noRecord));
    }

    // Paths are relative to the temporary root. The first folder, "template" in any letter case,
    // maps to "table". Sub-folders are kept, and the file name loses its last ".tml", in any case,
    // to become the final folder.
    void tableFolder_data()
    {
        QTest::addColumn<QString>("templatePath");
        QTest::addColumn<QString>("tableFolder");
        QTest::newRow("root of the tree") << "template/x.tml" << "table/x/";
        QTest::newRow("nested") << "template/A/B/x.tml" << "table/A/B/x/";
        QTest::newRow("letter case") << "Template/A/x.TML" << "table/A/x/";
        // A folder that already exists on disk keeps its own spelling: Table/staff is used for
        // template/Staff.
        QTest::newRow("existing folders keep their spelling") << "template/Staff/x.tml" << "Table/staff/x/";
        // Folder names are names, never cut: a folder ending in "tml" stays inside the tree.
        QTest::newRow("folders ending in tml") << "template/...tml/...tml/x.tml" << "table/...tml/...tml/x/";
        QTest::newRow("a folder named like a template") << "template/a.tml/x.tml" << "table/a.tml/x/";
        QTest::newRow("only the last extension") << "template/A/x.v2.tml" << "table/A/x.v2/";
    }

    void tableFolder()
    {
        QFETCH(QString, templatePath);
        QFETCH(QString, tableFolder);
        QTemporaryDir dir;
        // Only the row that expects Table/staff needs its folders created beforehand.
        if (tableFolder.startsWith(QLatin1String("Table")))
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Table/staff")));
        const QString root = dir.path() + QLatin1Char('/');
        QCOMPARE(TableFolderFor(root + templatePath, root), root + tableFolder);
    }

    // The tree itself is no template: its table folder would be "table" or beyond.
    void tableFolderOutsideIsRefused()
    {
        // Both paths name the template folder itself, since "template/a/.." resolves back to it.
        // That folder has no template file to map, so TableFolderFor throws.
        QTemporaryDir dir;
        const QString root = dir.path() + QLatin1Char('/');
        QVERIFY_THROWS_EXCEPTION(KartovoError, TableFolderFor(root + QStringLiteral("template"), root));
        QVERIFY_THROWS_EXCEPTION(KartovoError, TableFolderFor(root + QStringLiteral("template/a/.."), root));
    }
};

QTEST_GUILESS_MAIN(TestTemplateFile)
#include "tst_templatefile.moc"
