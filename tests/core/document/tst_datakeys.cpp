// The keys by which a record decides about an object (ShowWhen, PictureMap, ColorMap) and the
// text-fitting keys: written only when set, so that content without them keeps its bytes;
// read back as written; refused when damaged; maps and the problems said where they are typed.
#include "support_fixtures.h"

#include "common/Error.h"
#include "document/ContentStream.h"
#include "document/ObjectConditions.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QTest>

namespace {

// The six keys that must be absent from every object that leaves them unset.
const QStringList kDataKeys{QStringLiteral("ShowWhen"), QStringLiteral("PictureMap"), QStringLiteral("ColorMap"),
                            QStringLiteral("ShrinkToFit"), QStringLiteral("MinFontSize"), QStringLiteral("MaxLines")};

// Writes a copy of the object alone on a page and returns its CBOR map, showing exactly which keys
// the writer emits for it. The caller's object is not changed.
QCborMap writtenObject(const CardObject &obj)
{
    TEditor_F page(QStringLiteral("p"), 200, 100, 300);
    page.addObject(obj.clone());
    return QCborValue::fromCbor(content::writePage(page)).toMap().value(QStringLiteral("objects")).toArray().at(0).toMap();
}

// Same minimal page as the one used by the content-stream tests (format name, version 1, one
// object), returned already encoded.
QByteArray pageWithObject(const QCborMap &object)
{
    QCborMap m;
    m.insert(QStringLiteral("format"), QStringLiteral("kartovo-page"));
    m.insert(QStringLiteral("version"), 1);
    m.insert(QStringLiteral("objects"), QCborArray{object});
    return QCborValue(m).toCbor();
}

} // namespace

class TestDataKeys : public QObject
{
    Q_OBJECT

private slots:
    // A page of every kind written before these keys existed (every object of the full page has
    // them unset): loading and saving it again gives the very same bytes, and no new key appears.
    void contentWithoutTheKeysKeepsItsBytes()
    {
        const QByteArray before = makeFullPage()->SaveContent();
        TEditor_F page;
        page.LoadContent(before);
        const QByteArray after = page.SaveContent();
        // Equal bytes plus the missing keys show that unset data keys add nothing to what is
        // written.
        QCOMPARE(after, before);
        for (const QCborValue &o : QCborValue::fromCbor(after).toMap().value(QStringLiteral("objects")).toArray())
            for (const QString &key : kDataKeys)
                QVERIFY2(!o.toMap().contains(key), qPrintable(key));
    }

    void everyKeyComesBackAsWritten()
    {
        TAALabel text;
        // The In comparison takes its value as entries split by '|'. An empty entry such as in
        // "a||b" is reported as a problem further down.
        text.ShowWhen = {QStringLiteral("类别"), ShowOp::In, QStringLiteral("访客|临时")};
        text.ColorMap = {QStringLiteral("部门"), {{QStringLiteral("行政部"), clRed}, {QStringLiteral("研发部"), clBlue}}};
        text.ShrinkToFit = true;
        text.MinFontSize = 6;
        text.MaxLines = 2;
        TRotateImage image;
        image.ShowWhen = {QStringLiteral("照片"), ShowOp::Empty, QString()};
        image.PictureMap = {QStringLiteral("部门"), {{QStringLiteral("行政部"), QStringLiteral("logos/a.png")}}};
        TShape shape;
        shape.ColorMap = {QStringLiteral("年级"), {{QStringLiteral("1"), RGBColor(200, 0, 0)}}};
        TLMDTechnicalLine line;
        line.ColorMap = {QStringLiteral("年级"), {{QStringLiteral("2"), clGreen}}};
        TBarCode bar;
        bar.ShowWhen = {QStringLiteral("编号"), ShowOp::NotEmpty, QString()};

        TEditor_F page(QStringLiteral("p"), 400, 300, 300);
        for (const CardObject *o : std::initializer_list<const CardObject *>{&text, &image, &shape, &line, &bar})
            page.addObject(o->clone());
        // Save, load and save again must give equal bytes, and every key must then compare equal
        // to what was set.
        const QByteArray stream = page.SaveContent();
        TEditor_F back;
        back.LoadContent(stream);
        QCOMPARE(back.SaveContent(), stream);

        const auto &t = static_cast<const TAALabel &>(*back.objectAt(0));
        QCOMPARE(t.ShowWhen, text.ShowWhen);
        QCOMPARE(t.ColorMap, text.ColorMap);
        QVERIFY(t.ShrinkToFit);
        QCOMPARE(t.MinFontSize, 6);
        QCOMPARE(t.MaxLines, 2);
        QCOMPARE(static_cast<const TRotateImage &>(*back.objectAt(1)).PictureMap, image.PictureMap);
        QCOMPARE(back.objectAt(1)->ShowWhen, image.ShowWhen);
        QCOMPARE(back.objectAt(2)->ColorMap, shape.ColorMap);
        QCOMPARE(back.objectAt(3)->ColorMap, line.ColorMap);
        QCOMPARE(back.objectAt(4)->ShowWhen, bar.ShowWhen);

        // As stored: the comparison by its text, colours as numbers.
        const QCborMap w = writtenObject(text);
        // The comparison is stored as its text ("in"), and a colour as its plain number, here the
        // value of clRed.
        QCOMPARE(w.value(QStringLiteral("ShowWhen")).toMap().value(QStringLiteral("Op")).toString(), QStringLiteral("in"));
        QCOMPARE(w.value(QStringLiteral("ColorMap")).toMap().value(QStringLiteral("Map")).toMap()
                     .value(QStringLiteral("行政部")).toInteger(), qint64(clRed));
        // An image and a barcode carry no colour map, whatever the object holds.
        TBarCode coloured;
        // The barcode is given the shape's colour map, yet the writer leaves ColorMap out for it.
        coloured.ColorMap = shape.ColorMap;
        QVERIFY(!writtenObject(coloured).contains(QStringLiteral("ColorMap")));
    }

    void damagedKeysAreRefused_data()
    {
        QTest::addColumn<QByteArray>("stream");
        // Builds a page whose one object has its class and the single damaged key.
        const auto obj = [](const char *cls, const char *key, const QCborValue &v) {
            QCborMap m;
            m.insert(QStringLiteral("class"), QLatin1String(cls));
            m.insert(QLatin1String(key), v);
            return pageWithObject(m);
        };
        const QCborMap unknownOp{{QStringLiteral("Field"), QStringLiteral("类别")}, {QStringLiteral("Op"), QStringLiteral("like")}};
        const QCborMap numberEntry{{QStringLiteral("Field"), QStringLiteral("部门")},
                                   {QStringLiteral("Map"), QCborMap{{QStringLiteral("a"), 5}}}};
        const QCborMap colourText{{QStringLiteral("Field"), QStringLiteral("部门")},
                                  {QStringLiteral("Map"), QCborMap{{QStringLiteral("a"), QStringLiteral("red")}}}};
        QTest::newRow("unknown comparison") << obj("TShape", "ShowWhen", unknownOp);
        QTest::newRow("condition not a map") << obj("TShape", "ShowWhen", QStringLiteral("类别=访客"));
        QTest::newRow("picture entry not a file name") << obj("TRotateImage", "PictureMap", numberEntry);
        QTest::newRow("colour entry not a number") << obj("TShape", "ColorMap", colourText);
        QTest::newRow("map not a map") << obj("TAALabel", "ColorMap", QCborMap{{QStringLiteral("Map"), 1}});
        QTest::newRow("smallest size below zero") << obj("TAALabel", "MinFontSize", -1);
        QTest::newRow("lines not a number") << obj("TAALabel", "MaxLines", QStringLiteral("2"));
        // ShrinkToFit must be a CBOR boolean: the integer 1 is refused, just as the text "2" is
        // refused for MaxLines.
        QTest::newRow("shrink not a flag") << obj("TAALabel", "ShrinkToFit", 1);
    }

    void damagedKeysAreRefused()
    {
        QFETCH(QByteArray, stream);
        TEditor_F page;
        QVERIFY_THROWS_EXCEPTION(KartovoError, page.LoadContent(stream));
    }

    void mapsFindTheirEntries()
    {
        const ColorValueMap map{QStringLiteral("年级"),
                                {{QStringLiteral("1"), clRed}, {QStringLiteral("二年级"), clBlue}}};
        // Entries are matched after trimming blanks, and by number where both sides are numbers,
        // so "1.0" finds the entry "1". No entry, or no record value, gives nullopt.
        QCOMPARE(MapEntryFor(map, QStringLiteral("1")), std::optional<TColor>(clRed));
        QCOMPARE(MapEntryFor(map, QStringLiteral("1.0")), std::optional<TColor>(clRed));
        QCOMPARE(MapEntryFor(map, QStringLiteral(" 二年级 ")), std::optional<TColor>(clBlue));
        QCOMPARE(MapEntryFor(map, QStringLiteral("三年级")), std::nullopt);
        QCOMPARE(MapEntryFor(map, std::nullopt), std::nullopt);
    }

    void problemsSaidWhereTyped_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("fine");
        QTest::newRow("fine") << QString() << true;
        QTest::newRow("pattern") << QStringLiteral("pattern") << false;
        QTest::newRow("in with an empty entry") << QStringLiteral("in") << false;
        QTest::newRow("contains without a value") << QStringLiteral("contains") << false;
        QTest::newRow("map without a field") << QStringLiteral("map") << false;
        QTest::newRow("field without entries") << QStringLiteral("field") << false;
    }

    // ObjectDataProblem returns empty text for a sound object and otherwise names the object.
    void problemsSaidWhereTyped()
    {
        QFETCH(QString, key);
        QFETCH(bool, fine);
        TAALabel t;
        t.Name = QStringLiteral("名字");
        t.Pattern = QStringLiteral("{姓名}");
        // The base object has a pattern and an Equal condition that are sound, and an empty colour
        // map, which counts as unset. Each row then breaks one thing.
        t.ShowWhen = {QStringLiteral("类别"), ShowOp::Equal, QStringLiteral("访客")};
        if (key == QLatin1String("pattern"))
            t.Pattern = QStringLiteral("NO.{计数:1,1}");
        else if (key == QLatin1String("in"))
            t.ShowWhen = {QStringLiteral("类别"), ShowOp::In, QStringLiteral("a||b")};
        else if (key == QLatin1String("contains"))
            t.ShowWhen = {QStringLiteral("类别"), ShowOp::Contains, QString()};
        else if (key == QLatin1String("map"))
            t.ColorMap.Map.insert(QStringLiteral("a"), clRed);
        else if (key == QLatin1String("field"))
            t.ColorMap.Field = QStringLiteral("部门");
        const QString problem = ObjectDataProblem(t);
        QVERIFY2(problem.isEmpty() == fine, qPrintable(problem));
        if (!fine)
            QVERIFY(problem.contains(QStringLiteral("名字")));
    }

    void coloursAsTyped()
    {
        // "#RRGGBB" is read as hex in either letter case, with leading blanks allowed. Plain
        // decimal text is read as the colour number, so "255" gives clRed. Short hex and colour
        // names are refused.
        QCOMPARE(ColorFromText(QStringLiteral("#FF0000")), std::optional<TColor>(clRed));
        QCOMPARE(ColorFromText(QStringLiteral(" #0000ff")), std::optional<TColor>(clBlue));
        QCOMPARE(ColorFromText(QStringLiteral("255")), std::optional<TColor>(clRed));
        QCOMPARE(ColorFromText(QStringLiteral("#FF00")), std::nullopt);
        QCOMPARE(ColorFromText(QStringLiteral("red")), std::nullopt);
        // ColorText writes upper-case "#RRGGBB", and reading that text gives the same colour back.
        QCOMPARE(ColorText(clBlue), QStringLiteral("#0000FF"));
        QCOMPARE(ColorFromText(ColorText(RGBColor(18, 52, 86))), std::optional<TColor>(RGBColor(18, 52, 86)));
    }
};

QTEST_GUILESS_MAIN(TestDataKeys)
#include "tst_datakeys.moc"
