// Symbology names, the numeric value check, the layout entry point and the encoders of the
// two-width and postal symbologies (2 of 5, Code 39, Code 93, MSI, POSTNET, Codabar).
#include "barcode/Barcode.h"
#include "barcode/BarcodeInternal.h"
#include "barcode/MatrixCode.h"
#include "common/Error.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <cmath>

namespace barcode {
namespace detail {

// Translates in the "barcode" context, the same context under which the display names in kTypes
// are marked, so both are found in one catalogue.
QString tr(const char *text)
{
    return QCoreApplication::translate("barcode", text);
}

// Always throws. The message starts with the value exactly as the caller passed it, untrimmed,
// which is why the encoders receive value alongside the trimmed text.
void fail(const QString &value, const QString &reason)
{
    throw KartovoError(QStringLiteral("%1: %2").arg(value, reason));
}

// Like fail, never returns, which is why the encoders carry on straight after it as if the
// character had been accepted.
void failChar(const QString &value, QChar c, int type)
{
    // Control characters are named by their code; they would not show in a message box.
    const QString shown = c.isPrint() ? QString(c)
                                      : QStringLiteral("U+%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0')).toUpper();
    // Code 7 shows as U+0007 and code 27 as U+001B: the hex is padded to four digits and the whole
    // string is upper-cased.
    fail(value, tr("字符“%1”不能用 %2 条码表示。").arg(shown, printedName(type)));
}

// Only bars are stored; a space just advances the pen, so gaps are implied by the x offsets of the
// bars on either side.
void BarBuilder::element(bool isBar, int pixels, Bar::Kind kind)
{
    if (isBar)
        m_layout.bars.push_back(Bar{m_x, pixels, kind});
    m_x += pixels;
}

// Elements alternate bar and space from startWithBar, and the alternation restarts at each call.
// That is why the encoders insert explicit space() calls between characters whose patterns end on
// a bar.
void BarBuilder::add(std::string_view pattern, bool startWithBar, Bar::Kind kind)
{
    bool isBar = startWithBar;
    for (char c : pattern) {
        // n is one narrow element, w one wide element, and a digit counts modules: with modul 2,
        // "131112" gives a 2-pixel bar, 6-pixel space, 2-pixel bar, 2-pixel space, 2-pixel bar and
        // 4-pixel space.
        const int pixels = c == 'n' ? m_modul : c == 'w' ? m_wide : (c - '0') * m_modul;
        element(isBar, pixels, kind);
        isBar = !isBar;
    }
}

// A bar a whole number of modules wide; kind lets POSTNET mark its half-height bars.
void BarBuilder::bar(int modules, Bar::Kind kind)
{
    element(true, modules * m_modul, kind);
}

// Spaces are never stored, so the kind passed along has no effect.
void BarBuilder::space(int modules)
{
    element(false, modules * m_modul, Bar::Full);
}

// The builder's layout is moved out, so finish is meant to be called once, at the end.
BarLayout BarBuilder::finish()
{
    // Trailing spaces belong to the quiet zone, not to the symbol.
    m_layout.width = m_layout.bars.empty() ? 0 : m_layout.bars.back().x + m_layout.bars.back().width;
    return std::move(m_layout);
}

// Weights alternate 3,1 starting from the rightmost digit (4 - 3 = 1, 4 - 1 = 3). For "123": 3·3 +
// 1·2 + 3·1 = 14, so the check digit is 6; the outer % 10 turns a sum already divisible by ten
// into 0 rather than 10.
int mod10Weighted31(const QString &digits)
{
    int sum = 0;
    int weight = 3;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += weight * digits.at(i).digitValue();
        weight = 4 - weight;
    }
    return (10 - sum % 10) % 10;
}

// Doubling starts at the rightmost digit because the check digit will be appended to its right.
// For "12": 2 doubled is 4, plus 1 makes 5, so the check digit is 5 and "125" sums to 10.
int mod10Luhn(const QString &digits)
{
    int sum = 0;
    bool doubled = true;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        int d = digits.at(i).digitValue();
        if (doubled) {
            d *= 2;
            // Subtracting 9 equals adding the two digits of the doubled value, e.g. 7·2 = 14 gives
            // 1 + 4 = 5.
            if (d > 9)
                d -= 9;
        }
        sum += d;
        doubled = !doubled;
    }
    return (10 - sum % 10) % 10;
}

} // namespace detail

using namespace detail;

namespace {

// One row per symbology: name is the stored identifier matched by typeFromName, printed is the
// text shown with the code and used in error messages, and digitsOnly drives checkValue.
struct TypeInfo
{
    const char *name;
    const char *printed;
    const char *display; // through tr()
    bool digitsOnly;
};

// Indexed directly by type, so row i must describe BarType value i and the rows must follow the
// enum's order.
constexpr std::array<TypeInfo, kBarTypeCount> kTypes{{
    {"bcCode_2_5_interleaved", "Code25 interleaved", QT_TRANSLATE_NOOP("barcode", "Interleaved 2 of 5"), true},
    {"bcCode_2_5_industrial", "Code25 industrial", QT_TRANSLATE_NOOP("barcode", "Industrial 2 of 5"), true},
    {"bcCode_2_5_matrix", "Code25 matrix", QT_TRANSLATE_NOOP("barcode", "Matrix 2 of 5"), true},
    {"bcCode39", "Code39", QT_TRANSLATE_NOOP("barcode", "Code 39"), false},
    {"bcCode39Extended", "Code39 Extended", QT_TRANSLATE_NOOP("barcode", "Code 39 全 ASCII"), false},
    {"bcCode128A", "Code128A", QT_TRANSLATE_NOOP("barcode", "Code 128 A"), false},
    {"bcCode128B", "Code128B", QT_TRANSLATE_NOOP("barcode", "Code 128 B"), false},
    {"bcCode128C", "Code128C", QT_TRANSLATE_NOOP("barcode", "Code 128 C"), false},
    {"bcCode93", "Code93", QT_TRANSLATE_NOOP("barcode", "Code 93"), false},
    {"bcCode93Extended", "Code93 Extended", QT_TRANSLATE_NOOP("barcode", "Code 93 全 ASCII"), false},
    {"bcCodeMSI", "MSI", QT_TRANSLATE_NOOP("barcode", "MSI"), true},
    {"bcCodePostNet", "PostNet", QT_TRANSLATE_NOOP("barcode", "POSTNET"), true},
    {"bcCodeCodabar", "Codebar", QT_TRANSLATE_NOOP("barcode", "Codabar"), false},
    {"bcCodeEAN8", "EAN8", QT_TRANSLATE_NOOP("barcode", "EAN-8"), true},
    {"bcCodeEAN13", "EAN13", QT_TRANSLATE_NOOP("barcode", "EAN-13"), true},
    {"bcCodeUPC_A", "UPC_A", QT_TRANSLATE_NOOP("barcode", "UPC-A"), true},
    {"bcCodeUPC_E0", "UPC_E0", QT_TRANSLATE_NOOP("barcode", "UPC-E（数制 0）"), true},
    {"bcCodeUPC_E1", "UPC_E1", QT_TRANSLATE_NOOP("barcode", "UPC-E（数制 1）"), true},
    {"bcCodeUPC_Supp2", "UPC Supp2", QT_TRANSLATE_NOOP("barcode", "UPC 两位附加码"), true},
    {"bcCodeUPC_Supp5", "UPC Supp5", QT_TRANSLATE_NOOP("barcode", "UPC 五位附加码"), true},
    {"bcCodeEAN128A", "EAN128A", QT_TRANSLATE_NOOP("barcode", "GS1-128 A"), false},
    {"bcCodeEAN128B", "EAN128B", QT_TRANSLATE_NOOP("barcode", "GS1-128 B"), false},
    {"bcCodeEAN128C", "EAN128C", QT_TRANSLATE_NOOP("barcode", "GS1-128 C"), false},
    {"bcQRCode", "QR Code", QT_TRANSLATE_NOOP("barcode", "QR 码"), false},
    {"bcDataMatrix", "Data Matrix", QT_TRANSLATE_NOOP("barcode", "Data Matrix"), false},
    {"bcPDF417", "PDF417", QT_TRANSLATE_NOOP("barcode", "PDF417"), false},
    {"bcAztec", "Aztec", QT_TRANSLATE_NOOP("barcode", "Aztec 码"), false},
    {"bcHanXin", "Han Xin", QT_TRANSLATE_NOOP("barcode", "汉信码"), false},
}};

// Every public lookup checks the range first, so an unknown type yields an empty name or false
// rather than an out-of-bounds read.
bool validType(int type)
{
    return type >= 0 && type < kBarTypeCount;
}

// Only ASCII 0-9 count, not other Unicode digits. An empty string counts as all digits, so an
// empty value passes the numeric check.
bool allDigits(const QString &s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The 2 of 5 digit patterns: which of five elements are wide.
constexpr std::array<std::string_view, 10> kTwoOfFive{
    "nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw", "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};

void layoutInterleaved(const QString &digits, BarBuilder &out)
{
    // Digits are paired: the first of a pair is carried by the bars, the second by the spaces.
    // An odd count gets a leading zero, which leaves the value (and its check digit) unchanged.
    const QString d = digits.size() % 2 ? QStringLiteral("0") + digits : digits;
    // The start is narrow bar, space, bar, space; the stop "wnn" is a wide bar, narrow space and
    // narrow bar.
    out.add("nnnn");
    for (qsizetype i = 0; i < d.size(); i += 2) {
        const std::string_view a = kTwoOfFive[d.at(i).digitValue()];
        const std::string_view b = kTwoOfFive[d.at(i + 1).digitValue()];
        // Bars and spaces interleave element by element: "12" pairs "wnnnw" with "nnwwn" into
        // "wnnnnwnwwn", ten elements from bar to space, so the next pair starts on a bar again.
        char pair[10];
        for (int k = 0; k < 5; ++k) {
            pair[2 * k] = a[k];
            pair[2 * k + 1] = b[k];
        }
        out.add(std::string_view(pair, 10));
    }
    out.add("wnn");
}

void layoutIndustrial(const QString &digits, BarBuilder &out)
{
    // Only the bars carry information; every space is narrow.
    out.add("wnwnnn");
    for (QChar c : digits) {
        for (char e : kTwoOfFive[c.digitValue()]) {
            // Each bar gets its own narrow space, so every digit adds ten elements ending on a
            // space.
            const char el[2] = {e, 'n'};
            out.add(std::string_view(el, 2));
        }
    }
    out.add("wnnnw");
}

void layoutMatrix(const QString &digits, BarBuilder &out)
{
    // Three bars and two spaces per digit, then a narrow gap.
    out.add("wnnnnn");
    for (QChar c : digits) {
        out.add(kTwoOfFive[c.digitValue()]);
        // Each digit pattern has five elements ending on a bar; the space keeps the next digit
        // starting with a bar.
        out.space(1);
    }
    out.add("wnnnn");
}

// Code 39: the 40 characters other than $ / + % have two wide bars (the 2 of 5 pattern of
// their position in a group of ten) and one wide space, which names the group.
constexpr std::string_view kCode39Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

// Bars sit at the even positions of the nine elements, taken from the 2 of 5 pattern of the place
// after the character's place in its group; the group picks the one wide space. For 'A' (group 1,
// place 0) the bars come from "wnnnw" and space index 2 is widened, giving "wnnnnwnnw". '*' (group
// 3, place 9) uses pattern 0 and widens the first space.
std::string code39Pattern(char c)
{
    static constexpr std::string_view groups[4] = {"1234567890", "ABCDEFGHIJ", "KLMNOPQRST",
                                                   "UVWXYZ-. *"};
    static constexpr int wideSpace[4] = {1, 2, 3, 0};
    for (int g = 0; g < 4; ++g) {
        const auto pos = groups[g].find(c);
        if (pos == std::string_view::npos)
            continue;
        const std::string_view bars = kTwoOfFive[(pos + 1) % 10];
        std::string p(9, 'n');
        for (int k = 0; k < 5; ++k)
            p[2 * k] = bars[k];
        p[2 * wideSpace[g] + 1] = 'w';
        return p;
    }
    // These four characters have three wide spaces and no wide bar. Any other character not found
    // above gets the '%' pattern, so callers pass only characters of kCode39Chars or '*'.
    switch (c) {
    case '$': return "nwnwnwnnn";
    case '/': return "nwnwnnnwn";
    case '+': return "nwnnnwnwn";
    default: return "nnnwnwnwn"; // '%'
    }
}

// Full ASCII: each character 0..127 as one or two characters of the base set. The shift
// characters are $ % / + in Code 39; Code 93 has its own four shift characters, written here
// as the same ASCII letters and mapped to them by the Code 93 encoder.
QString fullAsciiPair(char16_t c, bool code93)
{
    // ASCII 33..44 map in order to /A../L, e.g. '!' to "/A" and ',' to "/L".
    static constexpr char punct33[] = "ABCDEFGHIJKL"; // ! " # $ % & ' ( ) * + ,
    if (c == 0)
        return QStringLiteral("%U");
    // Codes 1..26 become $A..$Z, e.g. tab (9) becomes "$I".
    if (c <= 26)
        return QStringLiteral("$") + QChar(u'A' + c - 1);
    if (c <= 31)
        return QStringLiteral("%") + QChar(u'A' + c - 27);
    if (c == u' ' || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
        return QString(QChar(c));
    // This comes before the 33..44 range so that in Code 93 '$', '%' and '+' stay single
    // characters, while Code 39 writes them as /D, /E and /K.
    if (code93 && (c == u'$' || c == u'%' || c == u'/' || c == u'+'))
        return QString(QChar(c));
    if (c >= 33 && c <= 44)
        return QStringLiteral("/") + QChar(punct33[c - 33]);
    if (c == u'/')
        return QStringLiteral("/O");
    if (c == u':')
        return QStringLiteral("/Z");
    // ';' .. '?' (59..63) become %F..%J, '[' .. '_' below become %K..%O, and '{' .. DEL become
    // %P..%T.
    if (c >= u';' && c <= u'?')
        return QStringLiteral("%") + QChar(u'F' + c - u';');
    if (c == u'@')
        return QStringLiteral("%V");
    if (c >= u'[' && c <= u'_')
        return QStringLiteral("%") + QChar(u'K' + c - u'[');
    if (c == u'`')
        return QStringLiteral("%W");
    if (c >= u'a' && c <= u'z')
        return QStringLiteral("+") + QChar(u'A' + c - u'a');
    if (c >= u'{' && c <= 127)
        return QStringLiteral("%") + QChar(u'P' + c - u'{');
    // Every code 0..127 is matched above, so the empty result only marks codes beyond ASCII.
    return {};
}

// For example "a1" becomes "+A1". The first character that cannot be expanded throws through
// failChar.
QString expandFullAscii(const QString &value, const QString &text, int type, bool code93)
{
    QString out;
    for (QChar c : text) {
        const QString pair = c.unicode() < 128 ? fullAsciiPair(c.unicode(), code93) : QString();
        if (pair.isEmpty())
            failChar(value, c, type);
        out += pair;
    }
    return out;
}

void layoutCode39(const QString &value, const QString &text, bool extended, bool check,
                  int type, BarBuilder &out)
{
    // In the extended type the check character is computed over the expanded text, shift
    // characters included.
    const QString data = extended ? expandFullAscii(value, text, type, false) : text;
    std::string chars;
    int sum = 0;
    for (QChar c : data) {
        // The < 128 test keeps a wider character from being narrowed by the char cast into one
        // that happens to be in the set. '*' is not in kCode39Chars, so a value holding it is
        // refused.
        const auto pos = c.unicode() < 128 ? kCode39Chars.find(char(c.unicode())) : std::string_view::npos;
        if (pos == std::string_view::npos)
            failChar(value, c, type);
        chars += char(c.unicode());
        sum += int(pos);
    }
    // Positions are summed modulo 43: "AB" sums 10 + 11 = 21, which adds 'L'.
    if (check)
        chars += kCode39Chars[sum % 43];
    out.add(code39Pattern('*'));
    for (char c : chars) {
        // Each character pattern ends on a bar, so a narrow space separates it from the previous
        // one. None follows the stop, so finish ends the width at the stop's last bar.
        out.space(1);
        out.add(code39Pattern(c));
    }
    out.space(1);
    out.add(code39Pattern('*'));
}

void layoutCode93(const QString &value, const QString &text, bool extended, int type,
                  BarBuilder &out)
{
    // Values 0..42 are the Code 39 characters in the same order, 43..46 the shifts ($) (%) (/) (+).
    static constexpr std::array<std::string_view, 47> patterns{
        "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211",
        "141111", "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212",
        "112311", "122112", "132111", "111123", "111222", "111321", "121122", "131121", "212112",
        "212211", "211122", "211221", "221121", "222111", "112122", "112221", "122121", "123111",
        "121131", "311112", "311211", "321111", "112131", "113121", "211131", "121221", "312111",
        "311121", "122211"};
    // Holds the values 0..46 in symbol order; the two check values are appended after the data.
    std::vector<int> codes;
    if (extended) {
        for (QChar c : text) {
            const QString pair = c.unicode() < 128 ? fullAsciiPair(c.unicode(), true) : QString();
            if (pair.isEmpty())
                failChar(value, c, type);
            if (pair.size() == 2) {
                static constexpr std::string_view shifts = "$%/+";
                // The shift's place in "$%/+" gives 43..46; the second character of a pair is
                // always in the base set.
                codes.push_back(43 + int(shifts.find(char(pair.at(0).unicode()))));
                codes.push_back(int(kCode39Chars.find(char(pair.at(1).unicode()))));
            } else {
                codes.push_back(int(kCode39Chars.find(char(pair.at(0).unicode()))));
            }
        }
    } else {
        for (QChar c : text) {
            const auto pos = c.unicode() < 128 ? kCode39Chars.find(char(c.unicode())) : std::string_view::npos;
            if (pos == std::string_view::npos)
                failChar(value, c, type);
            codes.push_back(int(pos));
        }
    }
    // Two check characters, C (weights 1..20 from the right) and K (1..15, C included).
    for (int maxWeight : {20, 15}) {
        int sum = 0;
        for (size_t i = 0; i < codes.size(); ++i)
            sum += int((codes.size() - 1 - i) % maxWeight + 1) * codes[i];
        codes.push_back(sum % 47);
    }
    out.add("111141");
    for (int c : codes)
        out.add(patterns[c]);
    out.add("111141");
    // The stop pattern is followed by a single-module termination bar.
    out.bar(1);
}

void layoutMsi(const QString &digits, BarBuilder &out)
{
    // Each digit as four bits, most significant first: 1 = wide bar and narrow space,
    // 0 = narrow bar and wide space.
    out.add("wn");
    for (QChar c : digits) {
        const int d = c.digitValue();
        // Digit 5 (0101) becomes "nw", "wn", "nw", "wn".
        for (int bit = 3; bit >= 0; --bit)
            out.add((d >> bit) & 1 ? "wn" : "nw");
    }
    out.add("nwn");
}

void layoutPostNet(const QString &digits, BarBuilder &out)
{
    // Weights 7 4 2 1 0: each digit has two full bars among five. The check digit brings the
    // digit sum to a multiple of ten and is part of every POSTNET symbol.
    static constexpr std::array<std::string_view, 10> tall{
        "11000", "00011", "00101", "00110", "01001", "01010", "01100", "10001", "10010", "10100"};
    int sum = 0;
    for (QChar c : digits)
        sum += c.digitValue();
    // Digits "12345" sum to 15, so 5 is appended; six digits give 30 bars between the two frame
    // bars.
    const QString all = digits + digitChar((10 - sum % 10) % 10);
    out.bar(1);
    for (QChar c : all) {
        for (char t : tall[c.digitValue()]) {
            // Each of the five bars of a digit is preceded by a one-module space; a 0 in the
            // pattern makes a short bar.
            out.space(1);
            out.bar(1, t == '1' ? Bar::Full : Bar::Short);
        }
    }
    out.space(1);
    out.bar(1);
}

void layoutCodabar(const QString &value, const QString &text, bool check, int type,
                   BarBuilder &out)
{
    static constexpr std::string_view chars = "0123456789-$:/.+ABCD";
    static constexpr std::array<std::string_view, 20> patterns{
        "nnnnnww", "nnnnwwn", "nnnwnnw", "wwnnnnn", "nnwnnwn", "wnnnnwn", "nwnnnnw",
        "nwnnwnn", "nwwnnnn", "wnnwnnn", "nnnwwnn", "nnwwnnn", "wnnnwnw", "wnwnnnw",
        "wnwnwnn", "nnwnwnw", "nnwwnwn", "nwnwnnw", "nnnwnww", "nnnwwwn"};
    auto codeOf = [&](QChar c) {
        // Upper-casing lets lowercase a..d serve as start and stop characters; the < 128 test
        // keeps the char cast from mapping a wider character onto the set.
        const QChar u = c.toUpper();
        return u.unicode() < 128 ? chars.find(char(u.unicode())) : std::string_view::npos;
    };
    std::vector<int> codes;
    for (QChar c : text) {
        const auto pos = codeOf(c);
        if (pos == std::string_view::npos)
            failChar(value, c, type);
        codes.push_back(int(pos));
    }
    // A value may name its own start and stop characters (A..D at both ends); without them
    // it is framed with A and B. A..D anywhere else cannot be encoded.
    const auto isStartStop = [](int code) { return code >= 16; };
    // Codes 16..19 are A..D. A value of a single A..D is not framed and so fails the test below.
    const bool framed = codes.size() >= 2 && isStartStop(codes.front()) && isStartStop(codes.back());
    const size_t first = framed ? 1 : 0;
    const size_t last = framed ? codes.size() - 1 : codes.size();
    for (size_t i = first; i < last; ++i) {
        if (isStartStop(codes[i]))
            fail(value, tr("Codebar 的起始符和终止符（A、B、C、D）只能成对出现在首尾。"));
    }
    if (!framed) {
        codes.insert(codes.begin(), 16);
        codes.push_back(17);
    }
    if (check) {
        // Modulo 16 over all characters, start and stop included, placed before the stop.
        int sum = 0;
        for (int c : codes)
            sum += c;
        // Unframed "12" becomes A 1 2 B, with codes 16 + 1 + 2 + 17 = 36. Then (16 - 4) % 16 = 12,
        // so ':' goes in before the stop B.
        codes.insert(codes.end() - 1, (16 - sum % 16) % 16);
    }
    for (size_t i = 0; i < codes.size(); ++i) {
        // Every pattern has seven elements ending on a bar, so a narrow space separates
        // neighbouring characters.
        if (i)
            out.space(1);
        out.add(patterns[codes[i]]);
    }
}

} // namespace

QString typeName(int type)
{
    return validType(type) ? QString::fromLatin1(kTypes[type].name) : QString();
}

// Case-insensitive linear scan over the stored names; returns -1 for no match.
int typeFromName(const QString &name)
{
    for (int i = 0; i < kBarTypeCount; ++i) {
        if (name.compare(QLatin1String(kTypes[i].name), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString printedName(int type)
{
    return validType(type) ? QString::fromLatin1(kTypes[type].printed) : QString();
}

QString displayName(int type)
{
    return validType(type) ? tr(kTypes[type].display) : QString();
}

bool isDigitsOnly(int type)
{
    return validType(type) && kTypes[type].digitsOnly;
}

// Relies on the two-dimensional types being numbered last, from kLinearTypeCount up.
bool isMatrix(int type)
{
    return type >= kLinearTypeCount && type < kBarTypeCount;
}

// value is what gets stored: an ordinal level for QR Code, Han Xin and PDF417, and a percentage
// for Aztec.
std::vector<EcLevelChoice> ecLevelChoices(int type)
{
    std::vector<EcLevelChoice> out;
    switch (type) {
    case bcQRCode:
        out = {{1, QStringLiteral("L (7%)")}, {2, QStringLiteral("M (15%)")}, {3, QStringLiteral("Q (25%)")},
               {4, QStringLiteral("H (30%)")}};
        break;
    case bcHanXin:
        out = {{1, QStringLiteral("L1 (8%)")}, {2, QStringLiteral("L2 (15%)")}, {3, QStringLiteral("L3 (23%)")},
               {4, QStringLiteral("L4 (30%)")}};
        break;
    case bcAztec:
        for (int percent : {10, 23, 36, 50})
            out.push_back({percent, QStringLiteral("%1%").arg(percent)});
        break;
    case bcPDF417:
        for (int level = 0; level <= 8; ++level)
            out.push_back({level, QString::number(level)});
        break;
    default:
        break;
    }
    return out;
}

// Runs the real encoder and discards its result, so the message is exactly the one encoding would
// throw; linear types are tried with modul 1 and ratio 2. Only KartovoError is caught.
QString valueError(int type, const QString &value, const EncodeOptions &options)
{
    try {
        if (isMatrix(type))
            encodeMatrix(type, value, options.ecLevel, options.encoding);
        else
            layoutBars(type, value, options.checkSum, 1, 2.0);
    } catch (const KartovoError &e) {
        return e.message();
    }
    return QString();
}

void checkValue(int type, const QString &value)
{
    // Surrounding whitespace is allowed, since the value is trimmed first, while the message
    // quotes the value untrimmed.
    if (isDigitsOnly(type) && !allDigits(value.trimmed()))
        fail(value, tr("Barcode must be numeric."));
}

BarLayout layoutBars(int type, const QString &value, int checkSum, int modul, double ratio)
{
    // Order matters: the numeric check runs before the empty test, and the empty test before the
    // two-dimensional refusal, so an empty two-dimensional value gives an empty layout.
    if (!validType(type))
        throw KartovoError(tr("未知的条码类型 %1。").arg(type));
    checkValue(type, value);
    const QString text = value.trimmed();
    if (text.isEmpty())
        return {};
    if (isMatrix(type))
        fail(value, tr("%1 是二维码，没有条的排列。").arg(printedName(type)));

    const int m = std::clamp(modul, 1, kMaxModul);
    const double r = std::isfinite(ratio) ? std::clamp(ratio, 1.0, kMaxRatio) : 2.0;
    // The wide element is at least one pixel wider than the narrow one: modul 3 with ratio 1.2
    // gives round(3.6) = 4, and modul 1 with ratio 1.0 gives 2 instead of 1.
    BarBuilder out(m, std::max(m + 1, int(std::lround(m * r))));
    // Only csModulo10 adds a check; any other checkSum value counts as none.
    const bool check = checkSum == csModulo10;
    const auto withMod10 = [&](const QString &digits) {
        return check ? digits + digitChar(mod10Weighted31(digits)) : digits;
    };

    switch (type) {
    case bcCode_2_5_interleaved: layoutInterleaved(withMod10(text), out); break;
    case bcCode_2_5_industrial: layoutIndustrial(withMod10(text), out); break;
    case bcCode_2_5_matrix: layoutMatrix(withMod10(text), out); break;
    case bcCode39: layoutCode39(value, text, false, check, type, out); break;
    case bcCode39Extended: layoutCode39(value, text, true, check, type, out); break;
    case bcCode93: layoutCode93(value, text, false, type, out); break;
    case bcCode93Extended: layoutCode93(value, text, true, type, out); break;
    // MSI takes the Luhn digit, not the 3,1-weighted one used by the 2 of 5 codes.
    case bcCodeMSI: layoutMsi(check ? text + digitChar(mod10Luhn(text)) : text, out); break;
    case bcCodePostNet: layoutPostNet(text, out); break;
    case bcCodeCodabar: layoutCodabar(value, text, check, type, out); break;
    case bcCode128A:
    case bcCode128B:
    case bcCode128C:
    case bcCodeEAN128A:
    case bcCodeEAN128B:
    // These encoders get the untrimmed value and return their own layout, so the finish below runs
    // only for the encoders in this file.
    case bcCodeEAN128C: return layoutCode128(type, value, out);
    // Invalid and two-dimensional types have thrown above, so this case receives only EAN-8
    // through the UPC add-ons.
    default: return layoutEanUpc(type, value, out);
    }
    return out.finish();
}

} // namespace barcode
