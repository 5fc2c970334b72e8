// The two-dimensional symbologies: capacity limits read back by ZXing-cpp (Han Xin, which
// ZXing cannot read, compared module for module with what the zint tool draws), error
// levels, value encodings and the refusals the inspector shows.
#include "barcode/Barcode.h"
#include "barcode/MatrixCode.h"
#include "common/Error.h"
#include "support_BarcodeOracles.h"

#include <ZXing/BarcodeFormat.h>

#include <QTest>

#include <algorithm>

using namespace barcode;

namespace {

// Returned as an int because that is the form oracle::readZXing takes here. Han Xin and every
// linear type fall to 0. checkReadsBack and errorLevels divert Han Xin to zint before this is
// reached.
int zxingFormat(int type)
{
    switch (type) {
    case bcQRCode: return int(ZXing::BarcodeFormat::QRCode);
    case bcDataMatrix: return int(ZXing::BarcodeFormat::DataMatrix);
    case bcPDF417: return int(ZXing::BarcodeFormat::PDF417);
    case bcAztec: return int(ZXing::BarcodeFormat::Aztec);
    default: return 0;
    }
}

// Builds the zint options meant to draw the same Han Xin symbol that encodeMatrix makes. A
// --secure option is added only for a level other than kEcDefault. An --eci option is added only
// when the value holds a character above ASCII: 32 for veGb18030 and 26 for any other encoding.
QStringList zintArgs(int ecLevel, const QString &value, int encoding)
{
    QStringList args;
    if (ecLevel != kEcDefault)
        args << QStringLiteral("--secure=%1").arg(ecLevel);
    // For example, " a{b}  \t~ " has every code below 0x80 and gets no --eci, while "汉" is above
    // and gets --eci=26 under UTF-8.
    const bool ascii = std::all_of(value.begin(), value.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii)
        args << QStringLiteral("--eci=%1").arg(encoding == veGb18030 ? 32 : 26);
    return args;
}

// Checks an encoded symbol against an independent reader: ZXing reads it back, or for Han
// Xin the zint tool draws the same modules.
void checkReadsBack(int type, const QString &value, int ecLevel, int encoding, const MatrixSymbol &symbol)
{
    // ZXing cannot read Han Xin, so the modules are compared row for row with zint's drawing of
    // the same value, level and encoding.
    if (type == bcHanXin) {
        QCOMPARE(oracle::matrixRows(symbol), oracle::zintRows(QStringLiteral("HANXIN"), value, zintArgs(ecLevel, value, encoding)));
        return;
    }
    const oracle::ZXingRead read = oracle::readZXing(oracle::paintMatrix(symbol, 3), zxingFormat(type));
    // The read text must equal the value exactly, so any change to spaces, tabs or line breaks
    // fails.
    QCOMPARE(read.text, value);
}

} // namespace

// Each slot ending in _data fills the rows that QtTest hands, one at a time, to the slot of the
// same name without the suffix.
class tst_MatrixCode : public QObject
{
    Q_OBJECT

private slots:
    void largestValue_data();
    void largestValue();
    void encodings_data();
    void encodings();
    void errorLevels_data();
    void errorLevels();
    void refusals_data();
    void refusals();
    void readableNames();
};

// The largest value of a kind each symbology holds, and one character more. The digit counts
// are the standards' capacities of the largest symbol (QR 40-L 7089, 40-H 3057; Data Matrix
// 144 x 144 3116; Han Xin 84 at L1 7827); PDF417 and Aztec are at zint's default error level,
// which grows with the data. Chinese text is UTF-8 (3 bytes a character) or GB 18030 (2).
void tst_MatrixCode::largestValue_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("ecLevel");
    QTest::addColumn<int>("encoding");
    // ecLevel and encoding default to kEcDefault and veUtf8, so most rows give only the type, unit
    // and count.
    const auto row = [](const char *name, int type, const char *unit, int count, int ecLevel = kEcDefault,
                        int encoding = veUtf8) {
        QTest::newRow(name) << type << QString::fromUtf8(unit) << count << ecLevel << encoding;
    };
    // 7089 digits must fit at the default level, yet 88 shows level 4 allows only 3057.
    row("QR digits", bcQRCode, "1", 7089);
    row("QR digits at level H", bcQRCode, "1", 3057, 4);
    // At 3 bytes a character, 984 characters make 2952 bytes; the GB 18030 row's 1476 characters
    // at 2 bytes make the same 2952.
    row("QR Chinese", bcQRCode, "汉", 984);
    row("QR Chinese in GB 18030", bcQRCode, "汉", 1476, kEcDefault, veGb18030);
    row("Data Matrix digits", bcDataMatrix, "1", 3116);
    row("Data Matrix Chinese", bcDataMatrix, "汉", 518);
    row("PDF417 digits", bcPDF417, "1", 2528);
    row("PDF417 Chinese", bcPDF417, "汉", 344);
    row("Aztec digits", bcAztec, "1", 3835);
    // 50 is the highest Aztec percentage accepted; refusals_data shows 51 refused.
    row("Aztec digits at 50%", bcAztec, "1", 2485, 50);
    row("Aztec Chinese", bcAztec, "汉", 637);
    row("Han Xin digits", bcHanXin, "1", 7827);
    row("Han Xin Chinese", bcHanXin, "汉", 1086);
}

void tst_MatrixCode::largestValue()
{
    QFETCH(int, type);
    QFETCH(QString, unit);
    QFETCH(int, count);
    QFETCH(int, ecLevel);
    QFETCH(int, encoding);
    // For example, "1" repeated 7089 times is the largest QR value at the default level.
    const QString largest = unit.repeated(count);
    const MatrixSymbol symbol = encodeMatrix(type, largest, ecLevel, encoding);
    checkReadsBack(type, largest, ecLevel, encoding, symbol);

    // One unit more must be refused with the same level and encoding the encoder was given.
    const QString refusal = valueError(type, largest + unit, {csNone, ecLevel, encoding});
    QVERIFY2(refusal.contains(QStringLiteral("容纳不下")), qPrintable(refusal));
    // The message shows the start of the value, not all of it.
    QVERIFY2(refusal.size() < 80, qPrintable(refusal));
}

void tst_MatrixCode::encodings_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("encoding");
    const QString chinese = QStringLiteral("王小明（研发部）No.1234 ½ €");
    const QString vcard = QStringLiteral("BEGIN:VCARD\nVERSION:3.0\nFN:王小明\nEND:VCARD\n");
    // Covers each type constant from bcQRCode through bcHanXin, three rows each, with printedName
    // making the row tags unique.
    for (int type = bcQRCode; type <= bcHanXin; ++type) {
        const QByteArray name = printedName(type).toUtf8();
        QTest::newRow(name + " UTF-8") << type << chinese << int(veUtf8);
        QTest::newRow(name + " GB 18030") << type << chinese << int(veGb18030);
        // Doubled spaces, a tab and braces must survive, so the encoder may not trim or collapse
        // whitespace.
        QTest::newRow(name + " ASCII, kept as typed") << type << QStringLiteral(" a{b}  \t~ ") << int(veUtf8);
    }
    // Checks that the "\n" breaks of a multi-line vCard come back unchanged.
    QTest::newRow("QR vCard with its line breaks") << int(bcQRCode) << vcard << int(veUtf8);
}

void tst_MatrixCode::encodings()
{
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(int, encoding);
    // Every row encodes at the default level.
    checkReadsBack(type, value, kEcDefault, encoding, encodeMatrix(type, value, kEcDefault, encoding));
}

void tst_MatrixCode::errorLevels_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("ecLevel");
    QTest::addColumn<QString>("zxingLevel"); // empty: not checked
    QTest::newRow("QR L") << int(bcQRCode) << 1 << QStringLiteral("L");
    QTest::newRow("QR H") << int(bcQRCode) << 4 << QStringLiteral("H");
    // ZXing reports PDF417 levels as the digit itself, so 0 and 6 are checked directly.
    QTest::newRow("PDF417 level 0") << int(bcPDF417) << 0 << QStringLiteral("0");
    QTest::newRow("PDF417 level 6") << int(bcPDF417) << 6 << QStringLiteral("6");
    QTest::newRow("Aztec 36%") << int(bcAztec) << 36 << QString();
    QTest::newRow("Han Xin L3") << int(bcHanXin) << 3 << QString();
    // Data Matrix has no level to set, so level 3 must draw exactly the default symbol.
    QTest::newRow("Data Matrix ignores the level") << int(bcDataMatrix) << 3 << QString();
}

void tst_MatrixCode::errorLevels()
{
    QFETCH(int, type);
    QFETCH(int, ecLevel);
    QFETCH(QString, zxingLevel);
    // Mixed Chinese and ASCII, so every row passes through the non-ASCII handling.
    const QString value = QStringLiteral("工号 A-1001");
    const MatrixSymbol symbol = encodeMatrix(type, value, ecLevel);
    // Encoded with no level, as the reference for the Data Matrix case.
    const MatrixSymbol plain = encodeMatrix(type, value);
    if (type == bcDataMatrix) {
        QCOMPARE(symbol.modules, plain.modules);
        return;
    }
    // veUtf8 here builds zint's options, so the match holds only if encodeMatrix's default
    // encoding draws as UTF-8 does.
    if (type == bcHanXin) {
        checkReadsBack(type, value, ecLevel, veUtf8, symbol);
        return;
    }
    const oracle::ZXingRead read = oracle::readZXing(oracle::paintMatrix(symbol, 3), zxingFormat(type));
    QCOMPARE(read.text, value);
    // Only the start of ZXing's level text is compared. Rows with an empty zxingLevel check the
    // text alone.
    if (!zxingLevel.isEmpty())
        QVERIFY2(read.ecLevel.startsWith(zxingLevel), qPrintable(read.ecLevel));
}

void tst_MatrixCode::refusals_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("ecLevel");
    QTest::addColumn<QString>("detail");
    const QString v = QStringLiteral("1001");
    // Each level is just outside what its symbology accepts, and the refusal must name the level.
    QTest::newRow("QR level 5") << int(bcQRCode) << v << 5 << QStringLiteral("纠错等级 5");
    QTest::newRow("Han Xin level 0") << int(bcHanXin) << v << 0 << QStringLiteral("纠错等级 0");
    QTest::newRow("PDF417 level 9") << int(bcPDF417) << v << 9 << QStringLiteral("纠错等级 9");
    QTest::newRow("Aztec 51%") << int(bcAztec) << v << 51 << QStringLiteral("纠错等级 51");
    // A lone high surrogate is not valid UTF-16, so it is refused as an invalid character before
    // any level or capacity check.
    QTest::newRow("half a surrogate pair") << int(bcQRCode) << QString(QChar(0xD800)) << int(kEcDefault)
                                           << QStringLiteral("无效的字符");
    // A linear type passed to encodeMatrix must be refused as not a two-dimensional code.
    QTest::newRow("a linear type") << int(bcCode128B) << v << int(kEcDefault) << QStringLiteral("不是二维码");
}

void tst_MatrixCode::refusals()
{
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(int, ecLevel);
    QFETCH(QString, detail);
    // Stays empty if nothing is thrown, and then the startsWith check below fails, since value +
    // ": " is never empty.
    QString message;
    try {
        encodeMatrix(type, value, ecLevel);
    } catch (const KartovoError &e) {
        message = e.message();
    }
    // The message must begin with the value and ": ", then carry the row's detail.
    QVERIFY2(message.startsWith(value + QStringLiteral(": ")) && message.contains(detail), qPrintable(message));
    // valueError must give the same text as the thrown error, so the inspector shows what encoding
    // would report. Only matrix types are compared.
    if (isMatrix(type))
        QCOMPARE(valueError(type, value, {csNone, ecLevel, veUtf8}), message);
}

void tst_MatrixCode::readableNames()
{
    QStringList names;
    // Walks each type constant from 0 to kBarTypeCount - 1.
    for (int type = 0; type < kBarTypeCount; ++type) {
        QVERIFY(!displayName(type).isEmpty());
        // A name already seen means two types share a display name.
        QVERIFY2(!names.contains(displayName(type)), qPrintable(displayName(type)));
        names << displayName(type);
        // Holds the type order: every type at or after bcQRCode is two-dimensional, and none
        // before it is.
        QCOMPARE(isMatrix(type), type >= bcQRCode);
        // An empty value is no fault for any type.
        QCOMPARE(valueError(type, QString()), QString());
    }
    QCOMPARE(displayName(bcCode128A), QStringLiteral("Code 128 A"));
    QCOMPARE(displayName(bcQRCode), QStringLiteral("QR 码"));
    QCOMPARE(displayName(bcHanXin), QStringLiteral("汉信码"));
    // One past the last type has no name rather than a fault.
    QVERIFY(displayName(kBarTypeCount).isEmpty());
    // An empty value encodes to an empty symbol, with no error thrown.
    QVERIFY(encodeMatrix(bcQRCode, QString()).isEmpty());
    // The error levels the inspector offers are the ones the encoder takes.
    for (int type = bcQRCode; type <= bcHanXin; ++type) {
        // Each level the inspector lists for a type must pass valueError on the value "1".
        for (const EcLevelChoice &c : ecLevelChoices(type))
            QCOMPARE(valueError(type, QStringLiteral("1"), {csNone, c.value, veUtf8}), QString());
    }
    // Data Matrix, which ignores levels, and a linear type offer no level choices.
    QVERIFY(ecLevelChoices(bcDataMatrix).empty() && ecLevelChoices(bcCode39).empty());
    // A non-empty value can still be refused for a linear type, as "12" is for EAN-13.
    QCOMPARE(valueError(bcCodeEAN13, QStringLiteral("12")).isEmpty(), false);
}

QTEST_GUILESS_MAIN(tst_MatrixCode)
#include "tst_MatrixCode.moc"
