// The page content stream and the object-list stream of the clipboard.
#include "support_fixtures.h"

#include "common/Error.h"
#include "document/ContentStream.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QLoggingCategory>
#include <QTest>

namespace {

QByteArray cbor(const QCborMap &map)
{
    // Encodes the map as a single CBOR value, in the form LoadContent and readObjects take.
    return QCborValue(map).toCbor();
}

// The smallest page the reader takes: format name, version 1 and an objects array holding just the
// given object. The damaged-stream rows start from this and change one thing.
QCborMap pageWith(const QCborMap &object)
{
    QCborMap m;
    m.insert(QStringLiteral("format"), QStringLiteral("kartovo-page"));
    m.insert(QStringLiteral("version"), 1);
    m.insert(QStringLiteral("objects"), QCborArray{object});
    return m;
}

// With the default empty key the object carries its class alone, so every property is left to the
// class defaults. Otherwise it carries exactly one property.
QCborMap object(const QString &cls, const QString &key = QString(), const QCborValue &value = {})
{
    QCborMap m;
    m.insert(QStringLiteral("class"), cls);
    if (!key.isEmpty())
        m.insert(key, value);
    return m;
}

} // namespace

class TestContentStream : public QObject
{
    Q_OBJECT

private slots:
    // Loading then saving must give every property back, and saving the loaded copy must give the
    // very same bytes.
    void roundTripKeepsEveryProperty()
    {
        const std::unique_ptr<TEditor_F> page = makeFullPage();
        const QByteArray first = page->SaveContent();

        // The copy starts with another caption, size, resolution and two shapes. A load that
        // appended objects or kept page values would therefore fail comparePages.
        TEditor_F copy(QStringLiteral("old"), 10, 10, 72);
        copy.addObject(std::make_unique<TShape>());
        copy.addObject(std::make_unique<TShape>());
        copy.LoadContent(first);
        comparePages(*page, copy);
        // Returning here keeps a property mismatch from also being reported as a byte mismatch.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(copy.SaveContent(), first);
    }

    void objectListForTheClipboard()
    {
        const std::unique_ptr<TEditor_F> page = makeFullPage();
        // Objects are written in the order given (third, then first) and read back in that order,
        // as owned objects.
        const QByteArray bytes = content::writeObjects({page->objectAt(2), page->objectAt(0)});
        const auto objects = content::readObjects(bytes);
        QCOMPARE(objects.size(), size_t(2));
        compareObjects(*page->objectAt(2), *objects[0]);
        compareObjects(*page->objectAt(0), *objects[1]);

        // An object list is not a page, and a page is not an object list.
        TEditor_F target;
        // Each stream is refused by the other reader, so clipboard data cannot be loaded as a
        // page, nor a page pasted as objects.
        QVERIFY_THROWS_EXCEPTION(KartovoError, target.LoadContent(bytes));
        QVERIFY_THROWS_EXCEPTION(KartovoError, content::readObjects(page->SaveContent()));
    }

    void missingPropertiesTakeClassDefaults()
    {
        TEditor_F page;
        page.LoadContent(cbor(pageWith(object(QStringLiteral("TBarCode")))));
        QCOMPARE(page.objectCount(), 1);
        // The cast is safe only because the stream's one object is of class TBarCode.
        const auto *bar = static_cast<const TBarCode *>(page.objectAt(0));
        QCOMPARE(bar->BarType, int(barcode::bcCode39));
        // Class defaults, not insertion defaults, fill the missing keys: bounds 0,0,185,41,
        // clBtnFace and a raised bevel. A Name is also made up, since the stream gives none.
        QCOMPARE(bar->bounds(), QRect(0, 0, 185, 41));
        QCOMPARE(bar->Color, clBtnFace);
        QCOMPARE(bar->BevelOuter, int(bvRaised));
        QVERIFY(!bar->Name.isEmpty());
    }

    // A stream written before composed values and two-dimensional codes: the new properties
    // take their defaults, and writing it again gives the same bytes.
    void streamWithoutNewKeysLoadsUnchanged()
    {
        // The font is a nested map with all eight keys, while the text effect is written further
        // down as flat dotted keys such as "Effect.FontEffect.Alpha".
        QCborMap font;
        for (const auto &[k, v] : std::initializer_list<std::pair<const char *, QCborValue>>{
                 {"Name", QStringLiteral("Tahoma")}, {"Size", 8}, {"Bold", false}, {"Italic", false},
                 {"Underline", false}, {"StrikeOut", false}, {"Color", 0}, {"Charset", 1}})
            font.insert(QLatin1String(k), v);
        // Builds an object map with its class, a Name of the class name plus "1", the common
        // geometry keys and then the keys of its own class.
        const auto withKeys = [&](const char *cls, std::initializer_list<std::pair<const char *, QCborValue>> keys) {
            QCborMap m;
            m.insert(QStringLiteral("class"), QLatin1String(cls));
            m.insert(QStringLiteral("Name"), QLatin1String(cls) + QStringLiteral("1"));
            for (const auto &[k, v] : std::initializer_list<std::pair<const char *, QCborValue>>{
                     {"Left", 1}, {"Top", 2}, {"Width", 300}, {"Height", 60},
                     {"Visible", true}, {"Tag", 0}, {"Hint", QStringLiteral("编号")}})
                m.insert(QLatin1String(k), v);
            for (const auto &[k, v] : keys)
                m.insert(QLatin1String(k), v);
            return m;
        };
        const QCborMap bar = withKeys("TBarCode", {
            {"BarType", int(barcode::bcCode128B)}, {"BarCode", QStringLiteral("AB-12")}, {"BarHeight", 0},
            {"CheckSum", 0}, {"ColorBar", 0}, {"ColorSpc", 0xFFFFFF}, {"Modul", 2}, {"Ratio", 2.0},
            {"TextShow", 1}, {"TextPosition", 5}, {"TextColor", 0xFFFFFF}, {"Font", font},
            {"Orientation", 0}, {"Alignment", 2}, {"AutoWidth", false}, {"Color", 0xFFFFFF}, {"BevelOuter", 0}});
        const QCborMap text = withKeys("TAALabel", {
            {"Caption", QStringLiteral("张三")}, {"Font", font}, {"AutoSize", true}, {"Effect.Transparent", false},
            {"Effect.BackColor", 0}, {"Effect.FontEffect.Alpha", 100}, {"Effect.FontEffect.Angle", 0},
            {"Effect.FontEffect.HorzMirror", false}, {"Effect.FontEffect.VertMirror", false}});
        QCborMap old;
        for (const auto &[k, v] : std::initializer_list<std::pair<const char *, QCborValue>>{
                 {"format", QStringLiteral("kartovo-page")}, {"version", 1}, {"Caption", QStringLiteral("正面")},
                 {"Width", 400}, {"Height", 300}, {"Left", 0}, {"Top", 0}, {"Color", 0xFFFFFF}, {"Tag", 300},
                 {"objects", QCborArray{bar, text}}})
            old.insert(QLatin1String(k), v);
        const QByteArray stream = cbor(old);

        TEditor_F page;
        page.LoadContent(stream);
        const auto *b = static_cast<const TBarCode *>(page.objectAt(0));
        QCOMPARE(b->ECLevel, barcode::kEcDefault);
        QCOMPARE(b->Encoding, int(barcode::veUtf8));
        QVERIFY(b->Pattern.isEmpty() && page.objectAt(1)->Pattern.isEmpty());
        // The bytes match only if the writer emits no key for the three new properties left at
        // their defaults, and writes everything else exactly as it was built here.
        QCOMPARE(content::writePage(page), stream);
    }

    // Keys added after the first version are written only when they differ from their
    // default (old content keeps its bytes), and every other value must come back as written.
    void keysOfLaterVersionsRoundTrip_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("isDefault");
        // The row name joins class, key and value, so a failing row shows which value broke.
        // isDefault says whether the value is the property's default, in which case the key must
        // not be written.
        const auto row = [](const char *cls, const char *key, const QVariant &value, bool isDefault) {
            QTest::addRow("%s %s=%s", cls, key, qPrintable(value.toString()))
                << QString::fromLatin1(cls) << QString::fromLatin1(key) << value << isDefault;
        };
        row("TAALabel", "Pattern", QString(), true);
        row("TAALabel", "Pattern", QStringLiteral("{姓名}同学"), false);
        row("TBarCode", "Pattern", QString(), true);
        row("TBarCode", "Pattern", QStringLiteral("NO.{编号}"), false);
        for (int mode : {int(fmStretch), int(fmFitInside), int(fmFillCentre), int(fmFillFace)})
            row("TRotateImage", "FitMode", mode, mode == fmStretch);
        for (int level : {barcode::kEcDefault, 0, 1, 3})
            row("TBarCode", "ECLevel", level, level == barcode::kEcDefault);
        row("TBarCode", "Encoding", int(barcode::veUtf8), true);
        row("TBarCode", "Encoding", int(barcode::veGb18030), false);
    }

    void keysOfLaterVersionsRoundTrip()
    {
        QFETCH(QString, cls);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(bool, isDefault);
        // Setting and getting are chosen by key, not by class. The casts hold only because the
        // rows pair FitMode with TRotateImage alone, and ECLevel or Encoding with TBarCode alone.
        // Any key other than the first three is taken as Encoding.
        const auto set = [&](CardObject &o) {
            if (key == QLatin1String("Pattern"))
                o.Pattern = value.toString();
            else if (key == QLatin1String("FitMode"))
                static_cast<TRotateImage &>(o).FitMode = value.toInt();
            else if (key == QLatin1String("ECLevel"))
                static_cast<TBarCode &>(o).ECLevel = value.toInt();
            else
                static_cast<TBarCode &>(o).Encoding = value.toInt();
        };
        const auto get = [&](const CardObject &o) -> QVariant {
            if (key == QLatin1String("Pattern"))
                return o.Pattern;
            if (key == QLatin1String("FitMode"))
                return static_cast<const TRotateImage &>(o).FitMode;
            if (key == QLatin1String("ECLevel"))
                return static_cast<const TBarCode &>(o).ECLevel;
            return static_cast<const TBarCode &>(o).Encoding;
        };
        std::unique_ptr<CardObject> obj;
        // A class other than TAALabel or TBarCode gets a TRotateImage, which is all the rows need.
        if (cls == QLatin1String("TAALabel"))
            obj = std::make_unique<TAALabel>();
        else if (cls == QLatin1String("TBarCode"))
            obj = std::make_unique<TBarCode>();
        else
            obj = std::make_unique<TRotateImage>();
        set(*obj);
        TEditor_F page(QStringLiteral("p"), 200, 100, 72);
        page.addObject(std::move(obj));
        const QByteArray stream = content::writePage(page);

        // Reads the raw CBOR back to see which keys the writer put in the first (and only) object.
        const QCborMap written = QCborValue::fromCbor(stream).toMap().value(QStringLiteral("objects")).toArray().at(0).toMap();
        QCOMPARE(written.value(QStringLiteral("class")).toString(), cls);
        QCOMPARE(written.contains(key), !isDefault);

        // A fresh page takes what was written, default or not.
        TEditor_F back;
        back.LoadContent(stream);
        // The property is compared as a QVariant, so get must return the same type as the row's
        // value: QString for Pattern, int for the others.
        QCOMPARE(get(*back.objectAt(0)), value);
    }

    void damagedStreamIsRefused_data()
    {
        QTest::addColumn<QByteArray>("stream");
        // Only the truncated and trailing-bytes rows use this full page. All other rows change a
        // single thing in a minimal page.
        const QByteArray good = makeFullPage()->SaveContent();
        QCborMap newer = pageWith(object(QStringLiteral("TShape")));
        newer.insert(QStringLiteral("version"), 99);
        QCborMap noFormat = pageWith(object(QStringLiteral("TShape")));
        noFormat.remove(QStringLiteral("format"));
        QCborMap versionZero = pageWith(object(QStringLiteral("TShape")));
        versionZero.insert(QStringLiteral("version"), 0);
        // A font map carrying just Charset -1, so the refusal is about the charset and not the
        // other font keys.
        const QCborMap charsetBelowZero{{QStringLiteral("Charset"), -1}};

        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated") << good.left(good.size() / 2);
        QTest::newRow("not cbor") << QByteArray("\xff\xff\x01 plain text", 13);
        // One extra zero byte after a valid page is refused, so the reader requires the stream to
        // end with its one value.
        QTest::newRow("trailing bytes") << good + QByteArray(1, '\0');
        QTest::newRow("not a map") << QCborValue(QCborArray{1, 2}).toCbor();
        QTest::newRow("no format name") << cbor(noFormat);
        QTest::newRow("newer version") << cbor(newer);
        // Version 0 and version 99 are both refused, one below and one above what the reader
        // takes.
        QTest::newRow("version 0") << cbor(versionZero);
        QTest::newRow("text where a number belongs")
            << cbor(pageWith(object(QStringLiteral("TShape"), QStringLiteral("Width"), QStringLiteral("wide"))));
        QTest::newRow("enumeration out of range")
            << cbor(pageWith(object(QStringLiteral("TShape"), QStringLiteral("Shape"), 9)));
        QTest::newRow("enumeration below range")
            << cbor(pageWith(object(QStringLiteral("TShape"), QStringLiteral("Shape"), -1)));
        QTest::newRow("pen width below zero")
            << cbor(pageWith(object(QStringLiteral("TShape"), QStringLiteral("Pen.Width"), -1)));
        QTest::newRow("font charset below zero")
            << cbor(pageWith(object(QStringLiteral("TAALabel"), QStringLiteral("Font"), charsetBelowZero)));
        QTest::newRow("colour out of range")
            << cbor(pageWith(object(QStringLiteral("TShape"), QStringLiteral("Pen.Color"), -1)));
        QTest::newRow("picture bytes not a picture")
            << cbor(pageWith(object(QStringLiteral("TRotateImage"), QStringLiteral("Picture"), QByteArray("JFIF?"))));
        QTest::newRow("barcode type beyond the last")
            << cbor(pageWith(object(QStringLiteral("TBarCode"), QStringLiteral("BarType"), barcode::kBarTypeCount)));
        QTest::newRow("error level out of range")
            << cbor(pageWith(object(QStringLiteral("TBarCode"), QStringLiteral("ECLevel"), -2)));
        QTest::newRow("encoding out of range")
            << cbor(pageWith(object(QStringLiteral("TBarCode"), QStringLiteral("Encoding"), 2)));
        QTest::newRow("pattern not text")
            << cbor(pageWith(object(QStringLiteral("TAALabel"), QStringLiteral("Pattern"), 7)));
        // The objects array is replaced so that it holds a number where a map belongs.
        QCborMap notMap = pageWith(QCborMap());
        notMap.insert(QStringLiteral("objects"), QCborArray{42});
        QTest::newRow("object not a map") << cbor(notMap);
    }

    void damagedStreamIsRefused()
    {
        QFETCH(QByteArray, stream);
        // The page starts with known caption, width, resolution and one label. After each refused
        // stream these are checked, so loading must check the whole stream before changing the
        // page.
        TEditor_F page(QStringLiteral("kept"), 100, 50, 300);
        page.addObject(std::make_unique<TAALabel>());
        QVERIFY_THROWS_EXCEPTION(KartovoError, page.LoadContent(stream));
        // Nothing of the failed stream reached the surface.
        QCOMPARE(page.Caption, QStringLiteral("kept"));
        QCOMPARE(page.Width, 100);
        QCOMPARE(page.objectCount(), 1);
    }

    // Flipped bytes anywhere in a stream either still read or raise KartovoError.
    void corruptedBytesNeverCrash()
    {
        const QByteArray good = makeFullPage()->SaveContent();
        // Damaged JPEG data inside the pictures would otherwise log decoder warnings on most
        // rounds. The filter is cleared again after the loop.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.jpeg=false")); // damaged photos
        // A fixed seed makes every run flip the same bytes, so a failing round can be repeated.
        quint32 seed = 12345;
        // A linear congruential generator. Each round flips 1 to 3 bytes at positions next() %
        // size and sets each one to the top 8 bits of the next number.
        auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        int refused = 0;
        for (int round = 0; round < 400; ++round) {
            QByteArray bad = good;
            for (int flips = 1 + int(next() % 3); flips > 0; --flips)
                bad[int(next() % quint32(bad.size()))] = char(next() >> 24);
            TEditor_F page;
            try {
                // Any exception other than KartovoError, or a crash, escapes and fails the test.
                // Loads that still succeed are allowed.
                page.LoadContent(bad);
            } catch (const KartovoError &) {
                ++refused;
            }
        }
        QLoggingCategory::setFilterRules(QString());
        // Requiring at least one refusal in 400 rounds shows that the damage really reaches the
        // reader's checks.
        QVERIFY(refused > 0);
    }

    void unknownObjectKindIsNamed()
    {
        TEditor_F page;
        try {
            page.LoadContent(cbor(pageWith(object(QStringLiteral("TDBGrid")))));
            QFAIL("an unknown kind was accepted");
        } catch (const KartovoError &e) {
            // QVERIFY2 prints the actual message when the class name is missing from it.
            QVERIFY2(e.message().contains(QStringLiteral("TDBGrid")), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestContentStream)
#include "tst_contentstream.moc"
