// EAN-13, EAN-8, UPC-A, UPC-E (number systems 0 and 1) and the 2- and 5-digit add-ons.
//
// Accepted values: EAN-13 12 digits, or 13 with the check digit; EAN-8 7 or 8; UPC-A 11 or
// 12; UPC-E 6 digits (the number system comes from the type), 7 (number system first) or 8
// (number system first, check digit last). A given check digit must be the right one. The
// add-ons take exactly 2 or 5 digits. The check digit is always computed, so the
// modulo-10 option adds nothing here.
#include "barcode/BarcodeInternal.h"

#include <array>

namespace barcode::detail {

namespace {

// Set A (odd parity) widths, space first. Set B (even parity) is the same read backwards,
// also space first; set C (right half) is set A bar first.
constexpr std::array<std::string_view, 10> kSetA{
    "3211", "2221", "2122", "1411", "1132", "1231", "1114", "1312", "1213", "3112"};

enum class Parity { A, B, C };

void digit(BarBuilder &out, int d, Parity parity, Bar::Kind kind = Bar::Full)
{
    const std::string_view a = kSetA[d];
    if (parity == Parity::B) {
        const char rev[4] = {a[3], a[2], a[1], a[0]};
        out.add(std::string_view(rev, 4), false, kind);
    } else {
        out.add(a, parity == Parity::C, kind);
    }
}

Parity parityOf(char c)
{
    return c == 'A' ? Parity::A : Parity::B;
}

// Takes the digits of value with their check digit: dataLength digits get it appended,
// one more must end with it.
QString withCheckDigit(const QString &value, const QString &digits, int dataLength, int type)
{
    if (digits.size() == dataLength)
        return digits + digitChar(mod10Weighted31(digits));
    if (digits.size() != dataLength + 1)
        fail(value, tr("%1 条码需要 %2 位数字（或连同校验位 %3 位）。")
                        .arg(printedName(type)).arg(dataLength).arg(dataLength + 1));
    const QChar expected = digitChar(mod10Weighted31(digits.left(dataLength)));
    if (digits.back() != expected)
        fail(value, tr("校验位错误，应为 %1。").arg(expected));
    return digits;
}

void layoutEan13(const QString &d, bool upcA, BarBuilder &out)
{
    // The first digit is carried by the parity of the left half.
    static constexpr std::array<std::string_view, 10> parities{
        "AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB", "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
    const std::string_view parity = parities[d.at(0).digitValue()];
    // UPC-A draws the bars of its number system and check digits as long as the guards.
    const auto kindAt = [&](int i) { return upcA && (i == 1 || i == 12) ? Bar::Guard : Bar::Full; };
    out.add("111", true, Bar::Guard);
    for (int i = 1; i <= 6; ++i)
        digit(out, d.at(i).digitValue(), parityOf(parity[i - 1]), kindAt(i));
    out.add("11111", false, Bar::Guard);
    for (int i = 7; i <= 12; ++i)
        digit(out, d.at(i).digitValue(), Parity::C, kindAt(i));
    out.add("111", true, Bar::Guard);
}

void layoutEan8(const QString &d, BarBuilder &out)
{
    out.add("111", true, Bar::Guard);
    for (int i = 0; i < 4; ++i)
        digit(out, d.at(i).digitValue(), Parity::A);
    out.add("11111", false, Bar::Guard);
    for (int i = 4; i < 8; ++i)
        digit(out, d.at(i).digitValue(), Parity::C);
    out.add("111", true, Bar::Guard);
}

void layoutUpcE(const QString &value, const QString &digits, int numberSystem, int type, BarBuilder &out)
{
    QString data = digits;
    if (data.size() == 7 || data.size() == 8) {
        if (data.at(0).digitValue() != numberSystem)
            fail(value, tr("%1 条码的数制位必须是 %2。").arg(printedName(type)).arg(numberSystem));
        data.remove(0, 1);
    } else if (data.size() != 6) {
        fail(value, tr("%1 条码需要 6 位数字（或连同数制位 7 位，再连同校验位 8 位）。").arg(printedName(type)));
    }
    const QString body = data.left(6);
    // The check digit is that of the UPC-A number the six digits stand for.
    const auto e = [&](int i) { return body.mid(i, 1); };
    QString upcA = digitChar(numberSystem);
    switch (body.at(5).digitValue()) {
    case 0: case 1: case 2: upcA += e(0) + e(1) + e(5) + "0000" + e(2) + e(3) + e(4); break;
    case 3: upcA += e(0) + e(1) + e(2) + "00000" + e(3) + e(4); break;
    case 4: upcA += e(0) + e(1) + e(2) + e(3) + "00000" + e(4); break;
    default: upcA += body.left(5) + "0000" + e(5); break;
    }
    const int check = mod10Weighted31(upcA);
    if (data.size() == 7 && data.at(6).digitValue() != check)
        fail(value, tr("校验位错误，应为 %1。").arg(check));

    // The check digit and number system are carried by the parity of the six digits.
    static constexpr std::array<std::string_view, 10> parities{
        "BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA", "BAABBA", "BAAABB", "BABABA", "BABAAB", "BAABAB"};
    const std::string_view parity = parities[check];
    out.add("111", true, Bar::Guard);
    for (int i = 0; i < 6; ++i) {
        Parity p = parityOf(parity[i]);
        if (numberSystem == 1)
            p = p == Parity::A ? Parity::B : Parity::A;
        digit(out, body.at(i).digitValue(), p);
    }
    out.add("111111", false, Bar::Guard);
}

void layoutAddOn(const QString &value, const QString &d, int length, int type, BarBuilder &out)
{
    if (d.size() != length)
        fail(value, tr("%1 条码需要 %2 位数字。").arg(printedName(type)).arg(length));
    std::string_view parity;
    if (length == 2) {
        static constexpr std::array<std::string_view, 4> parities{"AA", "AB", "BA", "BB"};
        parity = parities[d.toInt() % 4];
    } else {
        static constexpr std::array<std::string_view, 10> parities{
            "BBAAA", "BABAA", "BAABA", "BAAAB", "ABBAA", "AABBA", "AAABB", "ABABA", "ABAAB", "AABAB"};
        int sum = 0;
        for (int i = 0; i < 5; ++i)
            sum += d.at(i).digitValue() * (i % 2 ? 9 : 3);
        parity = parities[sum % 10];
    }
    out.add("112");
    for (int i = 0; i < length; ++i) {
        if (i)
            out.add("11", false);
        digit(out, d.at(i).digitValue(), parityOf(parity[i]));
    }
}

} // namespace

BarLayout layoutEanUpc(int type, const QString &value, BarBuilder &out)
{
    const QString digits = value.trimmed();
    switch (type) {
    case bcCodeEAN13: layoutEan13(withCheckDigit(value, digits, 12, type), false, out); break;
    case bcCodeUPC_A: layoutEan13(QStringLiteral("0") + withCheckDigit(value, digits, 11, type), true, out); break;
    case bcCodeEAN8: layoutEan8(withCheckDigit(value, digits, 7, type), out); break;
    case bcCodeUPC_E0: layoutUpcE(value, digits, 0, type, out); break;
    case bcCodeUPC_E1: layoutUpcE(value, digits, 1, type, out); break;
    case bcCodeUPC_Supp2: layoutAddOn(value, digits, 2, type, out); break;
    case bcCodeUPC_Supp5: layoutAddOn(value, digits, 5, type, out); break;
    default: break;
    }
    return out.finish();
}

} // namespace barcode::detail
