// Code 128 in one fixed code set (A, B or C), and GS1-128: the same with FNC1 after the
// start character.
#include "barcode/BarcodeInternal.h"

#include <array>
#include <vector>

namespace barcode::detail {

namespace {

// Bar and space widths of symbol values 0..105 (start A/B/C are 103..105); the stop is apart.
constexpr std::array<std::string_view, 106> kPatterns{
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};
constexpr std::string_view kStop = "2331112";
// Start A's value; adding the set offset gives 104 for start B and 105 for start C.
constexpr int kStartA = 103;
constexpr int kFnc1 = 102;
// In GS1-128 values the group separator stands for FNC1 between element strings, as
// readers transmit it.
constexpr char16_t kGroupSeparator = 0x1d;

} // namespace

BarLayout layoutCode128(int type, const QString &value, BarBuilder &out)
{
    const QString text = value.trimmed();
    const bool gs1 = type == bcCodeEAN128A || type == bcCodeEAN128B || type == bcCodeEAN128C;
    // This relies on each family's three types being consecutive in A, B, C order. For example,
    // GS1 set C gives bcCodeEAN128C − bcCodeEAN128A = 2.
    const int set = gs1 ? type - bcCodeEAN128A : type - bcCode128A; // 0 A, 1 B, 2 C

    std::vector<int> codes{kStartA + set};
    if (gs1)
        codes.push_back(kFnc1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (gs1 && c == kGroupSeparator) {
            codes.push_back(kFnc1);
            continue;
        }
        // In set A, values 0..31 map to 64..95 and 32..95 map to 0..63. So 'A' (65) becomes 33 and
        // a tab (9) becomes 73.
        if (set == 0 && c < 96) {
            codes.push_back(c < 32 ? c + 64 : c - 32);
        } else if (set == 1 && c >= 32 && c < 128) {
            codes.push_back(c - 32);
        } else if (set == 2 && c >= u'0' && c <= u'9') {
            const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
            if (!(next >= u'0' && next <= u'9'))
                fail(value, tr("%1 条码的数字必须成对出现（位数为偶数）。").arg(printedName(type)));
            codes.push_back((c - u'0') * 10 + next.digitValue());
            ++i;
        } else {
            failChar(value, text.at(i), type);
        }
    }
    // The start value counts once, and every later value is weighted by its position. For start B
    // (104) and "A" (33): 104 + 1·33 = 137, and 137 % 103 = 34. In GS1-128 the leading FNC1 gets
    // weight 1.
    int sum = codes.front();
    for (size_t i = 1; i < codes.size(); ++i)
        sum += int(i) * codes[i];
    codes.push_back(sum % 103);

    // Every value stays in 0..105: data values at most 99, FNC1 102, start up to 105, check below
    // 103. So indexing kPatterns cannot run past its end.
    for (int c : codes)
        out.add(kPatterns[c]);
    // The stop has seven elements (13 modules) and ends on a bar.
    out.add(kStop);
    return out.finish();
}

} // namespace barcode::detail
