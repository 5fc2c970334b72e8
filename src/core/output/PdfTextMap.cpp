#include "PdfTextMap.h"

#include "render/PagePainter.h"

#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QRawFont>
#include <QString>

#include <cstring>
#include <mutex>

namespace {

// Kangxi radicals decompose to their ideographs (NFKC). Most supplement radicals have no
// decomposition; the CJK font the cards use says which ideograph draws the same glyph.
QHash<char16_t, char16_t> buildTable()
{
    QHash<char16_t, char16_t> table;
    for (char16_t c = 0x2F00; c <= 0x2FD5; ++c) {
        const QString n = QString(QChar(c)).normalized(QString::NormalizationForm_KC);
        if (n.size() == 1 && n.at(0).unicode() != c)
            table.insert(c, n.at(0).unicode());
    }
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return table;
    render::installFontSubstitutions();
    for (const char *family : {"Noto Sans CJK SC", "Noto Serif CJK SC"}) {
        const QRawFont raw = QRawFont::fromFont(QFont(QString::fromLatin1(family)));
        if (!raw.isValid())
            continue;
        QHash<quint32, char16_t> radicalOfGlyph;
        for (char16_t c = 0x2E80; c <= 0x2EFF; ++c) {
            if (table.contains(c) || !raw.supportsCharacter(QChar(c)))
                continue;
            const QList<quint32> g = raw.glyphIndexesForString(QString(QChar(c)));
            if (g.size() == 1 && g.front() != 0)
                radicalOfGlyph.insert(g.front(), c);
        }
        if (radicalOfGlyph.isEmpty())
            continue;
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

// Rewrites the 4-digit destination code at pdf[at + 1 .. at + 4] ("<XXXX>" starts at at).
bool fixCode(QByteArray &pdf, qsizetype at)
{
    if (at + 5 >= pdf.size() || pdf.at(at) != '<' || pdf.at(at + 5) != '>')
        return false;
    int code = 0;
    for (int i = 1; i <= 4; ++i) {
        const int v = hexValue(pdf.at(at + i));
        if (v < 0)
            return false;
        code = code * 16 + v;
    }
    unsigned fixed = IdeographForRadical(char16_t(code));
    if (fixed == unsigned(code))
        return false;
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 4; i >= 1; --i) {
        pdf[at + i] = digits[fixed & 0xF];
        fixed >>= 4;
    }
    return true;
}

// The destinations of one map: "<src> <dst>" in bfchar, "<lo> <hi> <dst>" or
// "<lo> <hi> [<dst> ...]" in bfrange. A range with a single destination counts up from it,
// so that one is rewritten only when it covers a single code.
int fixMap(QByteArray &pdf, qsizetype from, qsizetype to)
{
    int changed = 0;
    qsizetype pos = from;
    while (pos < to) {
        qsizetype lineEnd = pdf.indexOf('\n', pos);
        if (lineEnd < 0 || lineEnd > to)
            lineEnd = to;
        std::vector<qsizetype> codes;
        bool array = false;
        for (qsizetype i = pos; i < lineEnd; ++i) {
            if (pdf.at(i) == '[')
                array = true;
            if (pdf.at(i) == '<')
                codes.push_back(i);
        }
        if (array) {
            for (size_t k = 2; k < codes.size(); ++k)
                changed += fixCode(pdf, codes[k]);
        } else if (codes.size() == 2) {
            changed += fixCode(pdf, codes[1]);
        } else if (codes.size() == 3 && pdf.mid(codes[0], 6) == pdf.mid(codes[1], 6)) {
            changed += fixCode(pdf, codes[2]);
        }
        pos = lineEnd + 1;
    }
    return changed;
}

} // namespace

char16_t IdeographForRadical(char16_t code)
{
    if (code < 0x2E80 || code > 0x2FDF)
        return code;
    return radicalTable().value(code, code);
}

int FixPdfTextMaps(QByteArray &pdf)
{
    int changed = 0;
    static const QByteArray ucs("/Ordering (UCS)");
    qsizetype pos = 0;
    while ((pos = pdf.indexOf(ucs, pos)) >= 0) {
        const qsizetype end = pdf.indexOf("endcmap", pos);
        if (end < 0)
            break;
        qsizetype block = pos;
        while ((block = pdf.indexOf("begin", block)) >= 0 && block < end) {
            const bool isChar = pdf.mid(block, 11) == "beginbfchar";
            const bool isRange = pdf.mid(block, 12) == "beginbfrange";
            const qsizetype stop = pdf.indexOf(isChar ? "endbfchar" : "endbfrange", block);
            if ((isChar || isRange) && stop > 0 && stop < end) {
                changed += fixMap(pdf, pdf.indexOf('\n', block) + 1, stop);
                block = stop;
            } else {
                block += 5;
            }
        }
        pos = end;
    }
    return changed;
}
