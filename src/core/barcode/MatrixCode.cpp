// libzint behind the MatrixSymbol: options from the object's properties, the module bits out
// of zint's symbol, and zint's failures as our own messages.
#include "barcode/MatrixCode.h"
#include "barcode/BarcodeInternal.h"

#include <zint.h>

#include <QStringEncoder>
#include <QStringView>

#include <algorithm>
#include <memory>
#include <new>
#include <numeric>

namespace barcode {

using namespace detail;

namespace {

struct ZintDeleter
{
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

// Longer inputs are refused before they reach the library; every symbology's capacity is
// far below it.
constexpr qsizetype kMaxInputBytes = 100000;

// A value as a message shows it: short, on one line.
QString shownValue(const QString &value)
{
    constexpr qsizetype kShown = 24;
    QString s = value.size() > kShown ? value.left(kShown) + QChar(0x2026) : value;
    for (QChar &c : s) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    return s;
}

[[noreturn]] void refuse(const QString &value, const QString &reason)
{
    fail(shownValue(value), reason);
}

int zintSymbology(int type)
{
    switch (type) {
    case bcQRCode: return BARCODE_QRCODE;
    case bcDataMatrix: return BARCODE_DATAMATRIX;
    case bcPDF417: return BARCODE_PDF417;
    case bcAztec: return BARCODE_AZTEC;
    case bcHanXin: return BARCODE_HANXIN;
    default: return 0;
    }
}

// The standard's minimum quiet zone; Aztec needs none, but a little space helps the finder.
int quietZone(int type)
{
    switch (type) {
    case bcQRCode: return 4;
    case bcHanXin: return 3;
    default: return 2;
    }
}

// zint's option_1 for an ECLevel, or -1 for zint's default; false when out of range.
bool zintErrorLevel(int type, int ecLevel, int *option)
{
    *option = -1;
    if (ecLevel == kEcDefault || type == bcDataMatrix)
        return true;
    switch (type) {
    case bcQRCode:
    case bcHanXin:
        *option = ecLevel;
        return ecLevel >= 1 && ecLevel <= 4;
    case bcPDF417:
        *option = ecLevel;
        return ecLevel >= 0 && ecLevel <= 8;
    case bcAztec:
        // zint's levels 1..4 are at least 10, 23, 36 and 50 % error-correction words.
        *option = ecLevel <= 10 ? 1 : ecLevel <= 23 ? 2 : ecLevel <= 36 ? 3 : 4;
        return ecLevel >= 1 && ecLevel <= 50;
    default:
        return false;
    }
}

bool isAscii(const QString &s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

int MatrixSymbol::heightModules() const
{
    return std::accumulate(rowHeights.begin(), rowHeights.end(), 0);
}

MatrixSymbol encodeMatrix(int type, const QString &value, int ecLevel, int encoding)
{
    if (!isMatrix(type))
        refuse(value, tr("%1 不是二维码。").arg(printedName(type)));
    if (value.isEmpty())
        return {};
    const QString name = printedName(type);
    int option1 = -1;
    if (!zintErrorLevel(type, ecLevel, &option1))
        refuse(value, tr("纠错等级 %1 不适用于 %2。").arg(ecLevel).arg(name));
    if (!QStringView(value).isValidUtf16())
        refuse(value, tr("内容含有无效的字符。"));
    // UTF-8 goes under ECI 26. GB 18030 goes under ECI 29, which ZXing (the reader of most
    // phone apps) reads as GB 18030 and GB 2312 readers as GB 2312, its subset; ECI 32, the
    // registered number, is unknown to those readers. Han Xin readers know ECI 32, and there
    // it lets zint use the compact Chinese modes.
    QByteArray data;
    int inputMode = UNICODE_MODE;
    int eci = 0;
    if (isAscii(value)) {
        data = value.toLatin1();
    } else if (encoding == veGb18030 && type != bcHanXin) {
        QStringEncoder gb18030("GB18030");
        data = gb18030.encode(value);
        if (!gb18030.isValid() || gb18030.hasError())
            refuse(value, tr("内容含有无效的字符。"));
        inputMode = DATA_MODE;
        eci = 29;
    } else {
        data = value.toUtf8();
        eci = encoding == veGb18030 ? 32 : 26;
    }
    if (data.size() > kMaxInputBytes)
        refuse(value, tr("内容太长，%1 容纳不下。").arg(name));

    const std::unique_ptr<zint_symbol, ZintDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        throw std::bad_alloc();
    symbol->symbology = zintSymbology(type);
    symbol->input_mode = inputMode;
    symbol->eci = eci;
    symbol->option_1 = option1;
    const int result = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                                       int(data.size()));
    if (result >= ZINT_ERROR) {
        switch (result) {
        case ZINT_ERROR_TOO_LONG:
            refuse(value, tr("内容太长，%1 容纳不下。").arg(name));
        case ZINT_ERROR_INVALID_DATA:
            refuse(value, tr("%1 不能表示这些内容。").arg(name));
        default:
            refuse(value, tr("%1 无法编码（%2）。").arg(name, QString::fromLatin1(symbol->errtxt)));
        }
    }

    MatrixSymbol out;
    out.rows = symbol->rows;
    out.columns = symbol->width;
    out.quietModules = quietZone(type);
    out.modules.resize(size_t(out.rows) * size_t(out.columns));
    out.rowHeights.resize(size_t(out.rows), 1);
    for (int r = 0; r < out.rows; ++r) {
        // PDF417 rows carry no height of their own in zint's symbol; the standard's least is 3X.
        if (type == bcPDF417)
            out.rowHeights[size_t(r)] = std::max(3, int(symbol->row_height[r] + 0.5f));
        for (int c = 0; c < out.columns; ++c)
            out.modules[size_t(r) * size_t(out.columns) + size_t(c)]
                = (symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1;
    }
    return out;
}

} // namespace barcode
