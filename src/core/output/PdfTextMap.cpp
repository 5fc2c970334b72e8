/*
 * Builds, once per process, a table from CJK radicals to the ideographs that share their glyph. It
 * then rewrites the destination codes of ToUnicode CMaps through it. FixPdfTextMaps(QByteArray&)
 * finds each CMap with UCS ordering and each bfchar or bfrange block inside it, then hands the
 * lines to fixMap, which hands each destination to fixCode. Codes are rewritten in place at the
 * same width, so positions found earlier in the text stay valid. The QPDF overload decodes each
 * distinct ToUnicode stream, runs the text fix and stores the result back.
 */
#include "PdfTextMap.h"

#include "render/PagePainter.h"

#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QRawFont>
#include <QString>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <mutex>
#include <set>

namespace {

// Kangxi radicals decompose to their ideographs (NFKC). Most supplement radicals have no
// decomposition; the CJK font the cards use says which ideograph draws the same glyph.
QHash<char16_t, char16_t> buildTable()
{
    QHash<char16_t, char16_t> table;
    // Kangxi radicals (U+2F00..U+2FD5); only single-character NFKC results that differ from the
    // radical go in.
    for (char16_t c = 0x2F00; c <= 0x2FD5; ++c) {
        const QString n = QString(QChar(c)).normalized(QString::NormalizationForm_KC);
        if (n.size() == 1 && n.at(0).unicode() != c)
            table.insert(c, n.at(0).unicode());
    }
    // Without a GUI application no fonts can be opened, and the table holds only the NFKC entries.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return table;
    render::installFontSubstitutions();
    for (const char *family : {"Noto Sans CJK SC", "Noto Serif CJK SC"}) {
        const QRawFont raw = QRawFont::fromFont(QFont(QString::fromLatin1(family)));
        if (!raw.isValid())
            continue;
        QHash<quint32, char16_t> radicalOfGlyph;
        // Radicals of the CJK Radicals Supplement already in the table are left alone, so the
        // first font's choice stands; glyph 0 is the missing glyph and is never matched.
        for (char16_t c = 0x2E80; c <= 0x2EFF; ++c) {
            if (table.contains(c) || !raw.supportsCharacter(QChar(c)))
                continue;
            const QList<quint32> g = raw.glyphIndexesForString(QString(QChar(c)));
            if (g.size() == 1 && g.front() != 0)
                radicalOfGlyph.insert(g.front(), c);
        }
        if (radicalOfGlyph.isEmpty())
            continue;
        // Scans the CJK Unified Ideographs upward; erasing a glyph once matched keeps the lowest
        // ideograph for it, and the loop stops once every glyph is matched.
        for (char16_t u = 0x4E00; u <= 0x9FFF && !radicalOfGlyph.isEmpty(); ++u) {
            const QList<quint32> g = raw.glyphIndexesForString(QString(QChar(u)));
            if (g.size() == 1) {
                const auto it = radicalOfGlyph.find(g.front());
                if (it != radicalOfGlyph.end()) {
                    table.insert(*it, u);
                    radicalOfGlyph.erase(it);
                }
            }
        }
    }
    return table;
}

const QHash<char16_t, char16_t> &radicalTable()
{
    static std::once_flag once;
    static QHash<char16_t, char16_t> table;
    // call_once builds the table on first use, also when several threads ask at once.
    std::call_once(once, [] { table = buildTable(); });
    return table;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Rewrites the 4-digit destination code at cmap[at + 1 .. at + 4] ("<XXXX>" starts at at).
bool fixCode(QByteArray &cmap, qsizetype at)
{
    // Exactly four hex digits between the brackets, as in "<2F29>" with '>' at at + 5; wider codes
    // such as surrogate pairs are left as they are.
    if (at + 5 >= cmap.size() || cmap.at(at) != '<' || cmap.at(at + 5) != '>')
        return false;
    int code = 0;
    for (int i = 1; i <= 4; ++i) {
        const int v = hexValue(cmap.at(at + i));
        if (v < 0)
            return false;
        code = code * 16 + v;
    }
    unsigned fixed = IdeographForRadical(char16_t(code));
    if (fixed == unsigned(code))
        return false;
    static const char digits[] = "0123456789ABCDEF";
    // Writes uppercase digits from the last position back, lowest nibble first, at the same width.
    for (int i = 4; i >= 1; --i) {
        cmap[at + i] = digits[fixed & 0xF];
        fixed >>= 4;
    }
    return true;
}

// The destinations of one map: "<src> <dst>" in bfchar, "<lo> <hi> <dst>" or
// "<lo> <hi> [<dst> ...]" in bfrange. A range with a single destination counts up from it,
// so that one is rewritten only when it covers a single code.
int fixMap(QByteArray &cmap, qsizetype from, qsizetype to)
{
    int changed = 0;
    qsizetype pos = from;
    while (pos < to) {
        // A line without a newline before to ends at to.
        qsizetype lineEnd = cmap.indexOf('\n', pos);
        if (lineEnd < 0 || lineEnd > to)
            lineEnd = to;
        std::vector<qsizetype> codes;
        bool array = false;
        for (qsizetype i = pos; i < lineEnd; ++i) {
            if (cmap.at(i) == '[')
                array = true;
            if (cmap.at(i) == '<')
                codes.push_back(i);
        }
        if (array) {
            // In the array form the first two codes are the low and high source codes; every later
            // one is a destination.
            for (size_t k = 2; k < codes.size(); ++k)
                changed += fixCode(cmap, codes[k]);
        } else if (codes.size() == 2) {
            changed += fixCode(cmap, codes[1]);
        } else if (codes.size() == 3 && cmap.mid(codes[0], 6) == cmap.mid(codes[1], 6)) {
            changed += fixCode(cmap, codes[2]);
        }
        pos = lineEnd + 1;
    }
    return changed;
}

} // namespace

char16_t IdeographForRadical(char16_t code)
{
    // Codes outside the radical ranges are answered without building the table.
    if (code < 0x2E80 || code > 0x2FDF)
        return code;
    return radicalTable().value(code, code);
}

int FixPdfTextMaps(QByteArray &cmap)
{
    int changed = 0;
    static const QByteArray ucs("/Ordering (UCS)");
    qsizetype pos = 0;
    while ((pos = cmap.indexOf(ucs, pos)) >= 0) {
        const qsizetype end = cmap.indexOf("endcmap", pos);
        if (end < 0)
            break;
        qsizetype block = pos;
        // Other begin keywords inside the CMap (begincmap, begincodespacerange) are stepped over
        // five characters at a time.
        while ((block = cmap.indexOf("begin", block)) >= 0 && block < end) {
            const bool isChar = cmap.mid(block, 11) == "beginbfchar";
            const bool isRange = cmap.mid(block, 12) == "beginbfrange";
            const qsizetype stop = cmap.indexOf(isChar ? "endbfchar" : "endbfrange", block);
            if ((isChar || isRange) && stop > 0 && stop < end) {
                // The entries start on the line after the begin keyword.
                changed += fixMap(cmap, cmap.indexOf('\n', block) + 1, stop);
                block = stop;
            } else {
                block += 5;
            }
        }
        // The search for the next CMap resumes at this one's endcmap.
        pos = end;
    }
    return changed;
}

int FixPdfTextMaps(QPDF &pdf)
{
    int changed = 0;
    std::set<QPDFObjGen> seen;
    for (QPDFObjectHandle object : pdf.getAllObjects()) {
        if (!object.isDictionary())
            continue;
        QPDFObjectHandle map = object.getKey("/ToUnicode");
        // A map shared by several fonts is fixed once; rewriting it again would count its codes
        // twice.
        if (!map.isStream() || !seen.insert(map.getObjGen()).second)
            continue;
        const std::shared_ptr<Buffer> data = map.getStreamData(qpdf_dl_generalized);
        QByteArray text(reinterpret_cast<const char *>(data->getBuffer()), qsizetype(data->getSize()));
        const int fixed = FixPdfTextMaps(text);
        if (fixed == 0)
            continue;
        // The fixed text is stored without a filter, replacing the decoded data it was read from.
        map.replaceStreamData(text.toStdString(), QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        changed += fixed;
    }
    return changed;
}
