// Symbology names, the numeric value check, and the bar layouts read back by independent
// readers (ZXing-cpp, zbarimg) or compared with what zint draws for the same value.
#include "barcode/Barcode.h"
#include "common/Error.h"
#include "support_BarcodeOracles.h"

#include <ZXing/BarcodeFormat.h>

#include <QStandardPaths>
#include <QTest>
#include <cmath>
#include <limits>
#include <set>

using namespace barcode;

namespace {

// Casts a ZXing format to int so it fits the int columns of the data tables. In readBack's
// zxingFormat column, 0 means that ZXing does not take part for that row.
int zx(ZXing::BarcodeFormat f)
{
    return int(f);
}

// Builds the characters from code point `from` to `to`, both inclusive, in order. It gives an
// empty string when from is greater than to, so ascii(1, 127) holds 127 characters.
QString ascii(int from, int to)
{
    QString s;
    for (int c = from; c <= to; ++c)
        s += QChar(c);
    return s;
}

// Every character that plain Code 39 can encode, the same order each time. Code 93 reuses the set
// because its base character set matches.
QString allCode39Chars()
{
    return QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
}

// The ASCII group separator. The GS1-128 rows put it between element strings, and they expect it
// back in the decoded text at the same place.
constexpr QChar kGS(0x1d);

} // namespace

// Qt Test runs each private slot as a test; a slot named X_data fills the rows that the slot X
// then reads with QFETCH. The readers and zint are used as independent references for the layouts
// that layoutBars produces.
class tst_Barcode : public QObject
{
    Q_OBJECT

private slots:
    // Fails the whole run at once if zbarimg or zint cannot be found on PATH. Without this, every
    // reader-based row would fail one by one with less telling messages.
    void initTestCase();

    void names_data();
    void names();
    void nameLookup();

    void checkValue_data();
    void checkValue();

    void readBack_data();
    void readBack();
    void addOnWithMainSymbol_data();
    void addOnWithMainSymbol();
    void sameAsZint_data();
    void sameAsZint();
    void postNetSameAsZint_data();
    void postNetSameAsZint();

    void elementWidths_data();
    void elementWidths();
    void symbolStructure_data();
    void symbolStructure();
    void emptyValue();

    void refused_data();
    void refused();
};

void tst_Barcode::initTestCase()
{
    // Both tools are looked up by name through QStandardPaths, which searches the executable path.
    for (const char *tool : {"zbarimg", "zint"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1 is needed (Debian packages zbar-tools, zint)").arg(tool)));
    }
}

void tst_Barcode::names_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<bool>("digitsOnly");
    // One row per bar type, holding the enum value, its type name, the printed name and whether
    // only digits are allowed. The static_assert below keeps the table as long as kBarTypeCount,
    // so adding a type without a row stops the build.
    const struct { int type; const char *name; const char *printed; bool digits; } rows[] = {
        {bcCode_2_5_interleaved, "bcCode_2_5_interleaved", "Code25 interleaved", true},
        {bcCode_2_5_industrial, "bcCode_2_5_industrial", "Code25 industrial", true},
        {bcCode_2_5_matrix, "bcCode_2_5_matrix", "Code25 matrix", true},
        {bcCode39, "bcCode39", "Code39", false},
        {bcCode39Extended, "bcCode39Extended", "Code39 Extended", false},
        {bcCode128A, "bcCode128A", "Code128A", false},
        {bcCode128B, "bcCode128B", "Code128B", false},
        {bcCode128C, "bcCode128C", "Code128C", false},
        {bcCode93, "bcCode93", "Code93", false},
        {bcCode93Extended, "bcCode93Extended", "Code93 Extended", false},
        {bcCodeMSI, "bcCodeMSI", "MSI", true},
        {bcCodePostNet, "bcCodePostNet", "PostNet", true},
        {bcCodeCodabar, "bcCodeCodabar", "Codebar", false},
        {bcCodeEAN8, "bcCodeEAN8", "EAN8", true},
        {bcCodeEAN13, "bcCodeEAN13", "EAN13", true},
        {bcCodeUPC_A, "bcCodeUPC_A", "UPC_A", true},
        {bcCodeUPC_E0, "bcCodeUPC_E0", "UPC_E0", true},
        {bcCodeUPC_E1, "bcCodeUPC_E1", "UPC_E1", true},
        {bcCodeUPC_Supp2, "bcCodeUPC_Supp2", "UPC Supp2", true},
        {bcCodeUPC_Supp5, "bcCodeUPC_Supp5", "UPC Supp5", true},
        {bcCodeEAN128A, "bcCodeEAN128A", "EAN128A", false},
        {bcCodeEAN128B, "bcCodeEAN128B", "EAN128B", false},
        {bcCodeEAN128C, "bcCodeEAN128C", "EAN128C", false},
        {bcQRCode, "bcQRCode", "QR Code", false},
        {bcDataMatrix, "bcDataMatrix", "Data Matrix", false},
        {bcPDF417, "bcPDF417", "PDF417", false},
        {bcAztec, "bcAztec", "Aztec", false},
        {bcHanXin, "bcHanXin", "Han Xin", false},
    };
    static_assert(std::size(rows) == kBarTypeCount);
    for (const auto &r : rows)
        QTest::newRow(r.name) << r.type << QString::fromLatin1(r.name) << QString::fromLatin1(r.printed) << r.digits;
}

// Checks four things for each type: the name round-trips through typeName and typeFromName, the
// printed name matches, and the digits-only flag matches.
void tst_Barcode::names()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QString, printed);
    QFETCH(bool, digitsOnly);
    QCOMPARE(typeName(type), name);
    QCOMPARE(typeFromName(name), type);
    QCOMPARE(printedName(type), printed);
    QCOMPARE(isDigitsOnly(type), digitsOnly);
}

// Pins how lookup behaves at the edges. "BCCODE39" still finds bcCode39, so the name match ignores
// letter case. A printed name or an empty string gives -1. For -1 and kBarTypeCount, just outside
// the valid range, the name functions give empty strings and isDigitsOnly gives false.
void tst_Barcode::nameLookup()
{
    QCOMPARE(typeFromName(QStringLiteral("BCCODE39")), int(bcCode39));
    QCOMPARE(typeFromName(QStringLiteral("Code39")), -1); // printed names are not type names
    QCOMPARE(typeFromName(QString()), -1);
    for (int outside : {-1, kBarTypeCount}) {
        QVERIFY(typeName(outside).isEmpty());
        QVERIFY(printedName(outside).isEmpty());
        QVERIFY(!isDigitsOnly(outside));
    }
}

// The rows cover digits-only and other types. Blanks around the digits and an empty value pass. A
// sign, an inner blank, a letter, full-width digits or a decimal point fail. Types that are not
// digits-only, such as Code 39 and Code 128B, let any of these through at this check.
void tst_Barcode::checkValue_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("digits") << int(bcCodeEAN13) << QStringLiteral("400638133393") << true;
    QTest::newRow("blanks around digits") << int(bcCodeMSI) << QStringLiteral("  123 ") << true;
    QTest::newRow("empty") << int(bcCodePostNet) << QString() << true;
    QTest::newRow("negative number") << int(bcCode_2_5_interleaved) << QStringLiteral("-42") << false;
    QTest::newRow("inner blank") << int(bcCodeEAN8) << QStringLiteral("12 34") << false;
    QTest::newRow("letter") << int(bcCodeUPC_Supp5) << QStringLiteral("1234x") << false;
    QTest::newRow("full-width digits") << int(bcCodeUPC_A) << QStringLiteral("１２３") << false;
    QTest::newRow("decimal point") << int(bcCode_2_5_matrix) << QStringLiteral("1.5") << false;
    QTest::newRow("letters, alphanumeric type") << int(bcCode39) << QStringLiteral("-42 AB") << true;
    QTest::newRow("anything, Code 128") << int(bcCode128B) << QStringLiteral("x-1") << true;
}

// A refused value throws KartovoError. The message is compared whole, and it quotes the value
// exactly as given.
void tst_Barcode::checkValue()
{
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(bool, accepted);
    QString message;
    try {
        barcode::checkValue(type, value);
    } catch (const KartovoError &e) {
        message = e.message();
    }
    // For "-42" the expected text is "-42: Barcode must be numeric."; an accepted value must leave
    // the message empty.
    QCOMPARE(message, accepted ? QString() : value + QStringLiteral(": Barcode must be numeric."));
    if (!accepted) {
        // The layout refuses the value the same way.
        QVERIFY_THROWS_EXCEPTION(KartovoError, layoutBars(type, value, csNone, 1, 2.0));
    }
}

// Each row gives a layout input (type, value, check-sum choice, wide-to-narrow ratio) and the text
// a reader must report. Two columns name which readers take part. `expected` can differ from
// `value`, because padding, added check characters, start and stop characters and trimming all
// show up in what the reader reports.
void tst_Barcode::readBack_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("checkSum");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("zxingFormat"); // 0: ZXing cannot read it
    QTest::addColumn<QString>("zbarDecoder"); // empty: zbar cannot read it (full ASCII, UPC-E1...)

    const auto row = [](const char *name, int type, const QString &value, int checkSum, double ratio,
                        const QString &expected, int zxingFormat, const char *zbar) {
        QTest::newRow(name) << type << value << checkSum << ratio << expected << zxingFormat
                            << QString::fromLatin1(zbar);
    };
    // Interleaved 2 of 5 encodes digits in pairs, so "12345" is read back as "012345". With
    // csModulo10, "1234567" weighs its digits 3,1,3... from the right: 21+6+15+4+9+2+3 = 60, so
    // the check digit is 0 and the symbol reads "12345670".
    const int itf = zx(ZXing::BarcodeFormat::ITF);
    row("ITF", bcCode_2_5_interleaved, "12345678", csNone, 2.0, "12345678", itf, "i25");
    row("ITF odd count gets a leading zero", bcCode_2_5_interleaved, "12345", csNone, 2.0, "012345", itf, "i25");
    row("ITF check digit", bcCode_2_5_interleaved, "1234567", csModulo10, 3.0, "12345670", itf, "i25");
    row("ITF blanks trimmed", bcCode_2_5_interleaved, " 87654321\t", csNone, 2.5, "87654321", itf, "i25");

    // For Code 39, csModulo10 asks for the symbology's own modulo-43 check. For "CODE39" the
    // character values are C12 + O24 + D13 + E14 + 3 + 9 = 75, and 75 mod 43 = 32, which is W. In
    // full ASCII mode, "abc" is encoded as "+A+B+C": 41·3 + 10 + 11 + 12 = 156, and 156 mod 43 =
    // 27, which is R. zbar is left out of the full ASCII rows.
    const int c39 = zx(ZXing::BarcodeFormat::Code39);
    row("Code 39 character set", bcCode39, allCode39Chars(), csNone, 2.0, allCode39Chars(), c39, "code39");
    row("Code 39 ratio 3", bcCode39, "KARTOVO-2024", csNone, 3.0, "KARTOVO-2024", c39, "code39");
    row("Code 39 modulo 43", bcCode39, "CODE39", csModulo10, 2.0, "CODE39W", c39, "code39");
    row("Code 39 full ASCII", bcCode39Extended, ascii(1, 127), csNone, 2.0, ascii(1, 127), c39, "");
    row("Code 39 full ASCII modulo 43", bcCode39Extended, "abc", csModulo10, 2.0, "abcR", c39, "");

    // Readers strip the two check characters that every Code 93 symbol carries. So the csModulo10
    // row expects the bare value: asking for a check must not add a further visible character.
    const int c93 = zx(ZXing::BarcodeFormat::Code93);
    row("Code 93 character set", bcCode93, allCode39Chars(), csNone, 2.0, allCode39Chars(), c93, "code93");
    row("Code 93 check digits not doubled", bcCode93, "TEST93", csModulo10, 2.0, "TEST93", c93, "code93");
    row("Code 93 full ASCII", bcCode93Extended, ascii(1, 127), csNone, 2.0, ascii(1, 127), c93, "");
    row("Code 93 full ASCII, readable", bcCode93Extended, "Kartovo: id#42", csNone, 2.0, "Kartovo: id#42", c93, "code93");

    const int c128 = zx(ZXing::BarcodeFormat::Code128);
    // The setA row starts with a printable "A" and then holds every Code 128 set A value, control
    // characters 0..31 included. zbar is skipped there. setB covers 33..127 and then a space and a
    // tilde.
    const QString setA = QStringLiteral("A") + ascii(0, 95);
    row("Code 128A all values", bcCode128A, setA, csNone, 2.0, setA, c128, "");
    row("Code 128A", bcCode128A, "ID-0042/X", csNone, 2.0, "ID-0042/X", c128, "code128");
    const QString setB = ascii(33, 127) + QStringLiteral(" ~");
    row("Code 128B all values", bcCode128B, setB, csNone, 2.0, setB, c128, "");
    row("Code 128B", bcCode128B, "Kartovo card 7", csNone, 2.0, "Kartovo card 7", c128, "code128");
    // Builds "00" through "99" in a row, 200 digits, so that every Code 128C value is encoded
    // once.
    QString pairs;
    for (int i = 0; i < 100; ++i)
        pairs += QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    row("Code 128C all values", bcCode128C, pairs, csNone, 2.0, pairs, c128, "code128");

    // For the GS1 rows, the text read back keeps the GS between element strings. readBack also
    // checks that ZXing reports the ]C1 identifier for these.
    row("GS1-128 A", bcCodeEAN128A, QStringLiteral("10ABC123") + kGS + QStringLiteral("21XYZ"), csNone, 2.0,
        QStringLiteral("10ABC123") + kGS + QStringLiteral("21XYZ"), c128, "");
    row("GS1-128 B", bcCodeEAN128B, "10abc-42", csNone, 2.0, "10abc-42", c128, "");
    row("GS1-128 C", bcCodeEAN128C, "0112345678901231", csNone, 2.0, "0112345678901231", c128, "code128");
    row("GS1-128 C two element strings", bcCodeEAN128C, QStringLiteral("0112345678901231") + kGS + QStringLiteral("101234"),
        csNone, 2.0, QStringLiteral("0112345678901231") + kGS + QStringLiteral("101234"), c128, "");

    // With no start or stop character given, Codabar is framed as A...B. Lowercase start and stop
    // characters come back in upper case. The modulo-16 row sums A16 + 4 + 0 + 1 + 5 + 6 + B17 =
    // 49; 49 mod 16 = 1, so the check value is 15, which is '+', placed just before the stop
    // character.
    const int cbar = zx(ZXing::BarcodeFormat::Codabar);
    row("Codabar framed A..B", bcCodeCodabar, "40156", csNone, 2.0, "A40156B", cbar, "codabar");
    row("Codabar own start/stop", bcCodeCodabar, "c123-$:/.+45d", csNone, 3.0, "C123-$:/.+45D", cbar, "codabar");
    row("Codabar modulo 16", bcCodeCodabar, "A40156B", csModulo10, 2.0, "A40156+B", cbar, "codabar");

    // The EAN-8 check weighs 3,1,3... from the left: 27+6+9+8+15+0+21 = 86, so "9638507" gets a 4.
    // A given eighth digit that is already correct is kept as it is.
    const int ean8 = zx(ZXing::BarcodeFormat::EAN8);
    row("EAN-8 check digit added", bcCodeEAN8, "9638507", csNone, 2.0, "96385074", ean8, "ean8");
    row("EAN-8 check digit given", bcCodeEAN8, "96385074", csModulo10, 2.0, "96385074", ean8, "ean8");

    const int ean13 = zx(ZXing::BarcodeFormat::EAN13);
    row("EAN-13 check digit given", bcCodeEAN13, "4006381333931", csNone, 2.0, "4006381333931", ean13, "ean13");
    // One value per first digit, so that every left-half parity pattern is read.
    const char *firstDigits[] = {"0123456789012", "1123456789011", "2123456789010", "3123456789019",
                                 "4123456789018", "5123456789017", "6123456789016", "7123456789015",
                                 "8123456789014", "9123456789013"};
    // Each row passes the first 12 digits and expects the layout to add the 13th, which is the
    // check digit listed in the array.
    for (const char *full : firstDigits) {
        const QString v = QString::fromLatin1(full);
        QTest::addRow("EAN-13 %s", full) << int(bcCodeEAN13) << v.left(12) << int(csNone) << 2.0 << v << ean13
                                         << QStringLiteral("ean13");
    }

    const int upca = zx(ZXing::BarcodeFormat::UPCA);
    row("UPC-A check digit added", bcCodeUPC_A, "03600029145", csNone, 2.0, "036000291452", upca, "ean13,upca");
    row("UPC-A check digit given", bcCodeUPC_A, "036000291452", csNone, 2.0, "036000291452", upca, "ean13,upca");

    // Values whose check digits run through 0..9 (every parity pattern) and whose last data
    // digits run through 0..9 (every way of expanding to UPC-A).
    const int upce = zx(ZXing::BarcodeFormat::UPCE);
    const char *e0[] = {"01240450", "01234921", "01235132", "01250183", "01246964",
                        "01234505", "01235346", "01255997", "01234718", "01247879"};
    // mid(1, 6) passes only the six data digits. The expected text adds the number system 0 in
    // front and the check digit at the end.
    for (const char *full : e0) {
        const QString v = QString::fromLatin1(full);
        QTest::addRow("UPC-E0 %s", full) << int(bcCodeUPC_E0) << v.mid(1, 6) << int(csNone) << 2.0 << v << upce
                                         << QStringLiteral("upce");
    }
    row("UPC-E0 number system given", bcCodeUPC_E0, "0123456", csNone, 2.0, "01234565", upce, "upce");
    row("UPC-E0 check digit given", bcCodeUPC_E0, "01234565", csNone, 2.0, "01234565", upce, "upce");
    const char *e1[] = {"11250180", "11246961", "11234502", "11235343", "11255994",
                        "11234715", "11247876", "11240457", "11234928", "11235139"};
    // The UPC-E1 rows expect number system 1 to be put in front. The empty zbar column leaves
    // these rows to ZXing alone.
    for (const char *full : e1) {
        const QString v = QString::fromLatin1(full);
        QTest::addRow("UPC-E1 %s", full) << int(bcCodeUPC_E1) << v.mid(1, 6) << int(csNone) << 2.0 << v << upce
                                         << QString();
    }
    row("UPC-E1 check digit given", bcCodeUPC_E1, "11234562", csNone, 2.0, "11234562", upce, "");

    // The add-ons on their own have no ZXing format (0) and are read only by zbar.
    // addOnWithMainSymbol reads them with ZXing, next to a main symbol.
    row("EAN-2 add-on", bcCodeUPC_Supp2, "07", csNone, 2.0, "07", 0, "ean2");
    row("EAN-5 add-on", bcCodeUPC_Supp5, "52495", csNone, 2.0, "52495", 0, "ean5");
}

// Lays out the row's value at module widths 1, 2 and 3, paints it, and hands the picture to each
// reader the row names. At every size, the reader must report exactly `expected`.
void tst_Barcode::readBack()
{
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(int, checkSum);
    QFETCH(double, ratio);
    QFETCH(QString, expected);
    QFETCH(int, zxingFormat);
    QFETCH(QString, zbarDecoder);

    // Treats bcCodeEAN128A and every type numbered above it as GS1-128. code128 adds the plain
    // range bcCode128A..bcCode128C, so that the symbology identifier is checked only for Code 128
    // rows: ]C1 for GS1 and ]C0 otherwise.
    const bool gs1 = type >= bcCodeEAN128A;
    const bool code128 = gs1 || (type >= bcCode128A && type <= bcCode128C);
    for (int modul : {1, 2, 3}) {
        const QImage image = oracle::paint(layoutBars(type, value, checkSum, modul, ratio), modul);
        if (zxingFormat) {
            oracle::ZXingOptions options;
            // ZXing reads Code 39 full ASCII only when told to, so the option follows the type
            // under test.
            options.code39Extended = type == bcCode39Extended;
            const oracle::ZXingRead read = oracle::readZXing(image, zxingFormat, options);
            QVERIFY2(read.text == expected, qPrintable(QStringLiteral("ZXing, modul %1: %2").arg(modul).arg(read.text)));
            if (code128)
                QCOMPARE(read.symbology, gs1 ? QStringLiteral("]C1") : QStringLiteral("]C0"));
        }
        if (!zbarDecoder.isEmpty()) {
            // zbar does not resolve one-pixel modules (not even in zint's own pictures), so
            // it gets that picture at twice the size.
            const QImage forZbar = modul == 1 ? image.scaled(image.size() * 2) : image;
            const QString read = oracle::readZbar(forZbar, zbarDecoder);
            QVERIFY2(read == expected, qPrintable(QStringLiteral("zbarimg, modul %1: %2").arg(modul).arg(read)));
        }
    }
}

// Both main symbols carry correct check digits. The expected ZXing text is the main value, one
// space, then the add-on digits.
void tst_Barcode::addOnWithMainSymbol_data()
{
    QTest::addColumn<int>("mainType");
    QTest::addColumn<QString>("mainValue");
    QTest::addColumn<int>("addOnType");
    QTest::addColumn<QString>("addOn");
    QTest::addColumn<int>("zxingFormat");
    QTest::addColumn<QString>("expected");
    // Both two-digit values mod 4 = 0..3, and five-digit values with every check 0..9.
    const int ean13 = zx(ZXing::BarcodeFormat::EAN13);
    const int upca = zx(ZXing::BarcodeFormat::UPCA);
    // The parity of an EAN-2 add-on follows its value mod 4. 12, 05, 42 and 99 give 0, 1, 2 and 3,
    // so every parity choice is read.
    for (const char *two : {"12", "05", "42", "99"})
        QTest::addRow("EAN-13 + %s", two) << int(bcCodeEAN13) << QStringLiteral("4006381333931") << int(bcCodeUPC_Supp2)
                                          << QString::fromLatin1(two) << ean13
                                          << QStringLiteral("4006381333931 ") + QString::fromLatin1(two);
    for (const char *five : {"00000", "00010", "00001", "00012", "00011", "00003", "00008", "00004", "00002", "00005",
                             "52495", "90000"})
        QTest::addRow("UPC-A + %s", five) << int(bcCodeUPC_A) << QStringLiteral("036000291452") << int(bcCodeUPC_Supp5)
                                          << QString::fromLatin1(five) << upca
                                          << QStringLiteral("036000291452 ") + QString::fromLatin1(five);
}

// Paints the main symbol and its add-on side by side and requires ZXing to find the add-on. A read
// without the add-on therefore fails instead of passing on the main value alone.
void tst_Barcode::addOnWithMainSymbol()
{
    QFETCH(int, mainType);
    QFETCH(QString, mainValue);
    QFETCH(int, addOnType);
    QFETCH(QString, addOn);
    QFETCH(int, zxingFormat);
    QFETCH(QString, expected);
    for (int modul : {1, 2, 3}) {
        // The add-on follows its main symbol after a gap of 9 modules.
        const QImage image = oracle::paintPair(layoutBars(mainType, mainValue, csNone, modul, 2.0),
                                               layoutBars(addOnType, addOn, csNone, modul, 2.0), 9 * modul, modul);
        oracle::ZXingOptions options;
        options.requireAddOn = true;
        const QString read = oracle::readZXing(image, zxingFormat, options).text;
        QVERIFY2(read == expected, qPrintable(QStringLiteral("ZXing, modul %1: %2").arg(modul).arg(read)));
    }
}

// Each row names the zint symbology that matches the type. withCheck passes zint's option for
// adding a check digit, so zint and layoutBars are compared with the same choice.
void tst_Barcode::sameAsZint_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("checkSum");
    QTest::addColumn<QString>("zintType");
    QTest::addColumn<QStringList>("zintOptions");
    const QStringList withCheck{QStringLiteral("--vers=1")};
    QTest::newRow("Industrial 2 of 5") << int(bcCode_2_5_industrial) << QStringLiteral("1234567890") << int(csNone)
                                       << QStringLiteral("C25IND") << QStringList();
    QTest::newRow("Industrial 2 of 5, check digit") << int(bcCode_2_5_industrial) << QStringLiteral("9876543") << int(csModulo10)
                                                    << QStringLiteral("C25IND") << withCheck;
    QTest::newRow("Matrix 2 of 5") << int(bcCode_2_5_matrix) << QStringLiteral("1234567890") << int(csNone)
                                   << QStringLiteral("C25STANDARD") << QStringList();
    QTest::newRow("Matrix 2 of 5, check digit") << int(bcCode_2_5_matrix) << QStringLiteral("9876543") << int(csModulo10)
                                                << QStringLiteral("C25STANDARD") << withCheck;
    QTest::newRow("MSI") << int(bcCodeMSI) << QStringLiteral("1234567890") << int(csNone)
                         << QStringLiteral("MSI_PLESSEY") << QStringList();
    QTest::newRow("MSI, check digit") << int(bcCodeMSI) << QStringLiteral("80523") << int(csModulo10)
                                      << QStringLiteral("MSI_PLESSEY") << withCheck;
    QTest::newRow("MSI, check digit 2") << int(bcCodeMSI) << QStringLiteral("1234567") << int(csModulo10)
                                        << QStringLiteral("MSI_PLESSEY") << withCheck;
    // The check digits of these are also confirmed by the readers; zint confirms the choice.
    QTest::newRow("Interleaved 2 of 5, check digit") << int(bcCode_2_5_interleaved) << QStringLiteral("123456") << int(csModulo10)
                                                     << QStringLiteral("C25INTER") << withCheck;
    QTest::newRow("Code 39, modulo 43") << int(bcCode39) << QStringLiteral("KARTOVO 7") << int(csModulo10)
                                        << QStringLiteral("CODE39") << withCheck;
    QTest::newRow("Codabar, modulo 16") << int(bcCodeCodabar) << QStringLiteral("A123456789-$:/.+D") << int(csModulo10)
                                        << QStringLiteral("CODABAR") << withCheck;
}

// zint must draw a single row of modules. Its element classes, narrow or wide bars and spaces, are
// the reference. The layout is drawn at ratio 2.5 and modul 1 to 3, and must give the same class
// sequence each time, so only the narrow and wide choice is compared, not exact pixel widths.
void tst_Barcode::sameAsZint()
{
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(int, checkSum);
    QFETCH(QString, zintType);
    QFETCH(QStringList, zintOptions);
    const QStringList rows = oracle::zintRows(zintType, value, zintOptions);
    QCOMPARE(rows.size(), 1);
    const QString expected = oracle::classesOfModules(rows.first());
    for (int modul : {1, 2, 3}) {
        const BarLayout layout = layoutBars(type, value, checkSum, modul, 2.5);
        QCOMPARE(oracle::classesOfLayout(layout, modul), expected);
    }
}

void tst_Barcode::postNetSameAsZint_data()
{
    QTest::addColumn<QString>("value");
    for (const char *v : {"12345", "555551237", "12345678901", "00000"})
        QTest::newRow(v) << QString::fromLatin1(v);
}

// Builds the expected pattern from zint's two rows. Each bar in the lower row becomes F where the
// upper row also has a bar, and s otherwise. The layout must give the same sequence of Full and
// Short kinds. Any other kind shows up as '?' and fails the comparison.
void tst_Barcode::postNetSameAsZint()
{
    QFETCH(QString, value);
    // zint dumps two rows: the upper part (full bars only) and the lower part (every bar).
    const QStringList rows = oracle::zintRows(QStringLiteral("POSTNET"), value);
    QCOMPARE(rows.size(), 2);
    QString expected;
    for (qsizetype i = 0; i < rows[1].size(); ++i) {
        if (rows[1][i] == u'1')
            expected += i < rows[0].size() && rows[0][i] == u'1' ? u'F' : u's';
    }
    for (int modul : {1, 2, 3}) {
        const BarLayout layout = layoutBars(bcCodePostNet, value, csNone, modul, 2.0);
        QString actual;
        for (size_t i = 0; i < layout.bars.size(); ++i) {
            const Bar &b = layout.bars[i];
            actual += b.kind == Bar::Full ? u'F' : b.kind == Bar::Short ? u's' : u'?';
            QCOMPARE(b.width, modul);
            // With bars one modul wide, on a pitch of two moduls, bar i starts at 2·i·modul. At
            // modul 3, the fourth bar (i = 3) starts at x 18.
            QCOMPARE(b.x, int(i) * 2 * modul); // evenly pitched bars, as zint draws them
        }
        QCOMPARE(actual, expected);
    }
}

// Shows how modul and ratio turn into pixel widths. The narrow width is modul, with 0 or less
// treated as 1. The wide width is modul × ratio, rounded: 3 × 2.2 = 6.6 gives 7. It stays at least
// one pixel wider than narrow: ratio 1 at modul 2 gives 3, and ratio 0.5 at modul 3 gives 4. A NaN
// ratio at modul 1 still gives 2.
void tst_Barcode::elementWidths_data()
{
    QTest::addColumn<int>("modul");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("narrow");
    QTest::addColumn<int>("wide");
    QTest::newRow("1, 2.0") << 1 << 2.0 << 1 << 2;
    QTest::newRow("2, 2.5") << 2 << 2.5 << 2 << 5;
    QTest::newRow("3, 2.2 rounds") << 3 << 2.2 << 3 << 7;
    QTest::newRow("modul 0 is 1") << 0 << 3.0 << 1 << 3;
    QTest::newRow("negative modul is 1") << -4 << 2.0 << 1 << 2;
    QTest::newRow("ratio 1 still wider") << 2 << 1.0 << 2 << 3;
    QTest::newRow("ratio below 1") << 3 << 0.5 << 3 << 4;
    QTest::newRow("ratio not a number") << 1 << std::numeric_limits<double>::quiet_NaN() << 1 << 2;
}

// Collects every bar width and every gap between neighbouring bars for the two-width symbologies.
// That set must be exactly {narrow, wide}. The layout width must end at the right edge of the last
// bar, so no trailing space is counted.
void tst_Barcode::elementWidths()
{
    QFETCH(int, modul);
    QFETCH(double, ratio);
    QFETCH(int, narrow);
    QFETCH(int, wide);
    for (int type : {bcCode_2_5_interleaved, bcCode_2_5_industrial, bcCode_2_5_matrix, bcCode39, bcCodeMSI, bcCodeCodabar}) {
        const BarLayout layout = layoutBars(type, QStringLiteral("1234"), csNone, modul, ratio);
        std::set<int> widths;
        for (size_t i = 0; i < layout.bars.size(); ++i) {
            widths.insert(layout.bars[i].width);
            if (i > 0)
                widths.insert(layout.bars[i].x - layout.bars[i - 1].x - layout.bars[i - 1].width);
        }
        QCOMPARE(widths, (std::set<int>{narrow, wide}));
        QCOMPARE(layout.width, layout.bars.back().x + layout.bars.back().width);
    }
}

// The module counts follow each symbology's structure. Code 128 "Ab" is start, A, b, check and
// stop: 4·11 + 13 = 57. Code 93 "AB" is start, A, B, two checks and stop, plus a one-module
// termination bar: 6·9 + 1 = 55. EAN-5 is a 4-module start, 5·7 for the digits and 4·2 for the
// separators: 47. UPC-A has 10 guard bars because the 4 bars of its first and last digits count as
// guards.
void tst_Barcode::symbolStructure_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("modules");
    QTest::addColumn<int>("guardBars");
    QTest::newRow("EAN-13") << int(bcCodeEAN13) << QStringLiteral("400638133393") << 95 << 6;
    QTest::newRow("UPC-A: outer digits as long as the guards") << int(bcCodeUPC_A) << QStringLiteral("03600029145") << 95 << 10;
    QTest::newRow("EAN-8") << int(bcCodeEAN8) << QStringLiteral("9638507") << 67 << 6;
    QTest::newRow("UPC-E") << int(bcCodeUPC_E0) << QStringLiteral("123456") << 51 << 5;
    QTest::newRow("EAN-2") << int(bcCodeUPC_Supp2) << QStringLiteral("12") << 20 << 0;
    QTest::newRow("EAN-5") << int(bcCodeUPC_Supp5) << QStringLiteral("12345") << 47 << 0;
    QTest::newRow("Code 128") << int(bcCode128B) << QStringLiteral("Ab") << 11 * 5 + 2 << 0;
    QTest::newRow("Code 93") << int(bcCode93) << QStringLiteral("AB") << 9 * 6 + 1 << 0;
}

// Runs at modul 1 and 3, so a width that does not scale with modul would show up.
void tst_Barcode::symbolStructure()
{
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(int, modules);
    QFETCH(int, guardBars);
    for (int modul : {1, 3}) {
        const BarLayout layout = layoutBars(type, value, csNone, modul, 2.0);
        QCOMPARE(layout.width, modules * modul);
        QCOMPARE(int(std::count_if(layout.bars.begin(), layout.bars.end(),
                                   [](const Bar &b) { return b.kind == Bar::Guard; })),
                 guardBars);
    }
}

// For every type, two-dimensional ones included, an empty or blank-only value gives an empty
// layout of width 0, even with a check digit asked for.
void tst_Barcode::emptyValue()
{
    for (int type = 0; type < kBarTypeCount; ++type) {
        for (const QString &v : {QString(), QStringLiteral("  ")}) {
            const BarLayout layout = layoutBars(type, v, csModulo10, 1, 2.0);
            QVERIFY(layout.bars.empty());
            QCOMPARE(layout.width, 0);
        }
    }
}

// detail holds a piece of the message to look for. An empty detail checks nothing further, because
// every string contains the empty string.
void tst_Barcode::refused_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("detail"); // a part of the message worth pinning down
    QTest::newRow("EAN-13 too short") << int(bcCodeEAN13) << QStringLiteral("12345") << QStringLiteral("需要 12 位");
    QTest::newRow("EAN-13 too long") << int(bcCodeEAN13) << QStringLiteral("40063813339310") << QString();
    QTest::newRow("EAN-13 wrong check digit") << int(bcCodeEAN13) << QStringLiteral("4006381333932") << QStringLiteral("应为 1");
    QTest::newRow("EAN-8 wrong length") << int(bcCodeEAN8) << QStringLiteral("123456789") << QString();
    QTest::newRow("EAN-8 wrong check digit") << int(bcCodeEAN8) << QStringLiteral("96385075") << QString();
    QTest::newRow("UPC-A wrong length") << int(bcCodeUPC_A) << QStringLiteral("0360002914") << QString();
    QTest::newRow("UPC-E0 with number system 1") << int(bcCodeUPC_E0) << QStringLiteral("1123456") << QString();
    QTest::newRow("UPC-E1 with number system 0") << int(bcCodeUPC_E1) << QStringLiteral("01234565") << QStringLiteral("必须是 1");
    QTest::newRow("UPC-E wrong check digit") << int(bcCodeUPC_E0) << QStringLiteral("01234566") << QStringLiteral("应为 5");
    QTest::newRow("UPC-E wrong length") << int(bcCodeUPC_E0) << QStringLiteral("12345") << QString();
    QTest::newRow("EAN-2 three digits") << int(bcCodeUPC_Supp2) << QStringLiteral("123") << QString();
    QTest::newRow("EAN-5 four digits") << int(bcCodeUPC_Supp5) << QStringLiteral("1234") << QString();
    QTest::newRow("Code 128C odd digit count") << int(bcCode128C) << QStringLiteral("12345") << QStringLiteral("偶数");
    QTest::newRow("Code 128C letter") << int(bcCode128C) << QStringLiteral("12a4") << QString();
    QTest::newRow("Code 128A lower case") << int(bcCode128A) << QStringLiteral("abc") << QString();
    QTest::newRow("Code 128B control character") << int(bcCode128B) << QStringLiteral("a\tb") << QStringLiteral("U+0009");
    QTest::newRow("Code 128B Chinese") << int(bcCode128B) << QStringLiteral("证件") << QString();
    QTest::newRow("GS1-128 C odd digit count") << int(bcCodeEAN128C) << QStringLiteral("011") << QString();
    QTest::newRow("Code 93 lower case") << int(bcCode93) << QStringLiteral("abc") << QString();
    QTest::newRow("Code 93 full ASCII beyond ASCII") << int(bcCode93Extended) << QStringLiteral("caf\u00e9") << QString();
    QTest::newRow("Code 39 lower case") << int(bcCode39) << QStringLiteral("abc") << QString();
    QTest::newRow("Code 39 asterisk") << int(bcCode39) << QStringLiteral("A*B") << QString();
    QTest::newRow("Code 39 full ASCII beyond ASCII") << int(bcCode39Extended) << QStringLiteral("证件") << QString();
    QTest::newRow("Codabar start character inside") << int(bcCodeCodabar) << QStringLiteral("12A34") << QString();
    QTest::newRow("Codabar start without stop") << int(bcCodeCodabar) << QStringLiteral("A1234") << QString();
    QTest::newRow("Codabar letter") << int(bcCodeCodabar) << QStringLiteral("12X4") << QString();
    QTest::newRow("unknown type") << int(kBarTypeCount) << QStringLiteral("1") << QString();
}

// Each value must make layoutBars throw. For known types, the message must start with the value
// and ": " and go on for at least two more characters. The unknown type is checked only for a
// non-empty message.
void tst_Barcode::refused()
{
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(QString, detail);
    QString message;
    try {
        layoutBars(type, value, csNone, 1, 2.0);
    } catch (const KartovoError &e) {
        message = e.message();
    }
    QVERIFY2(!message.isEmpty(), "no error");
    // kBarTypeCount is the only row outside the valid range, so it is the only one that skips the
    // prefix check.
    if (type < kBarTypeCount)
        QVERIFY2(message.startsWith(value + QStringLiteral(": ")) && message.size() > value.size() + 3, qPrintable(message));
    QVERIFY2(message.contains(detail), qPrintable(message));
}

QTEST_GUILESS_MAIN(tst_Barcode)
#include "tst_Barcode.moc"
