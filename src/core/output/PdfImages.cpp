#include "PdfImages.h"

#include "document/CardObjects.h"
#include "document/Editor_U.h"

#include <QColor>
#include <QRegularExpression>

#include <algorithm>
#include <map>

bool JpegShape(const QByteArray &jpeg, int *width, int *height, int *components)
{
    const auto *d = reinterpret_cast<const uchar *>(jpeg.constData());
    const qsizetype n = jpeg.size();
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8)
        return false;
    qsizetype i = 2;
    while (i + 4 <= n) {
        if (d[i] != 0xFF)
            return false;
        const uchar marker = d[i + 1];
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        const int length = (d[i + 2] << 8) | d[i + 3];
        if (length < 2 || i + 2 + length > n)
            return false;
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            if (length < 8 || d[i + 4] != 8)
                return false;
            *height = (d[i + 5] << 8) | d[i + 6];
            *width = (d[i + 7] << 8) | d[i + 8];
            *components = d[i + 9];
            return *width > 0 && *height > 0;
        }
        if ((marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) || marker == 0xDA)
            return false;
        i += 2 + length;
    }
    return false;
}

void PdfImageLedger::note(const QImage &image, const QByteArray &original, bool alwaysNew)
{
    // A black-and-white bitmap is written as a bitmap, not as a JPEG.
    if (image.depth() == 1 && image.colorTable() == QList<QRgb>{QColor(Qt::black).rgba(), QColor(Qt::white).rgba()})
        return;
    if (!alwaysNew) {
        if (m_seen.contains(image.cacheKey()))
            return;
        m_seen.insert(image.cacheKey());
    }
    Entry e{image.width(), image.height(), {}};
    int w = 0, h = 0, c = 0;
    if (!alwaysNew && !image.hasAlphaChannel() && JpegShape(original, &w, &h, &c) && c == 3 && w == e.width && h == e.height)
        e.jpeg = original;
    m_entries.push_back(std::move(e));
}

void PdfImageLedger::notePage(const TEditor_F &page)
{
    // The same walk as the page painter's: visible objects in order, pictures that paint.
    for (const auto &obj : page.objects()) {
        if (!obj->Visible || obj->kind() != ObjectKind::Image || obj->Width <= 0 || obj->Height <= 0)
            continue;
        const auto &img = static_cast<const TRotateImage &>(*obj);
        if (img.Picture.isEmpty() || img.Picture.image().isNull() || img.Picture.image().size().isEmpty())
            continue;
        // A transparent bitmap is painted through a new picture each time.
        const bool keyed = img.Transparent && img.Picture.isBitmap();
        note(img.Picture.image(), img.Picture.format() == "jpeg" ? img.Picture.bytes() : QByteArray(), keyed);
    }
}

int PdfImageLedger::passThrough() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry &e) { return !e.jpeg.isEmpty(); }));
}

QByteArray PdfImageLedger::substitute(const QByteArray &pdf) const
{
    if (passThrough() == 0)
        return {};
    // The cross-reference table the engine writes: "xref\n0 N\n" and N lines of 20 bytes.
    const qsizetype sx = pdf.lastIndexOf("startxref");
    if (sx < 0)
        return {};
    bool ok = false;
    const qsizetype xref = pdf.mid(sx + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || xref <= 0 || xref >= sx || !pdf.mid(xref).startsWith("xref\n"))
        return {};
    const qsizetype head = pdf.indexOf('\n', xref + 5);
    const QList<QByteArray> range = pdf.mid(xref + 5, head - xref - 5).split(' ');
    const int count = range.size() == 2 ? range[1].toInt() : 0;
    const qsizetype table = head + 1;
    if (count <= 1 || table + qsizetype(count) * 20 > sx)
        return {};
    std::map<qsizetype, int> objects;   // offset -> object number
    for (int i = 1; i < count; ++i) {
        const QByteArray line = pdf.mid(table + qsizetype(i) * 20, 20);
        if (line.size() != 20 || line.at(17) != 'n')
            continue;
        objects[line.left(10).toLongLong()] = i;
    }
    if (objects.empty())
        return {};

    static const QRegularExpression width(QStringLiteral("/Width (\\d+)"));
    static const QRegularExpression height(QStringLiteral("/Height (\\d+)"));
    static const QRegularExpression length(QStringLiteral("/Length \\d+ 0 R"));
    QByteArray out = pdf.left(objects.begin()->first);
    std::vector<qsizetype> newOffset(size_t(count), -1);
    size_t picture = 0;
    int replaced = 0;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const auto next = std::next(it);
        const qsizetype end = next == objects.end() ? xref : next->first;
        QByteArray object = pdf.mid(it->first, end - it->first);
        newOffset[size_t(it->second)] = out.size();
        const qsizetype stream = object.indexOf("stream\n");
        const QByteArray dict = stream < 0 ? object : object.left(stream);
        if (dict.contains("/Subtype /Image") && dict.contains("/Filter /DCTDecode")) {
            if (picture >= m_entries.size())
                return {};
            const Entry &e = m_entries[picture++];
            const QString text = QString::fromLatin1(dict);
            const auto w = width.match(text);
            const auto h = height.match(text);
            if (!w.hasMatch() || !h.hasMatch() || w.captured(1).toInt() != e.width || h.captured(1).toInt() != e.height)
                return {};
            if (!e.jpeg.isEmpty()) {
                QString newDict = text;
                newDict.replace(length, QStringLiteral("/Length %1").arg(e.jpeg.size()));
                object = newDict.toLatin1() + "stream\n" + e.jpeg + "\nendstream\nendobj\n";
                ++replaced;
            }
        }
        out += object;
    }
    if (picture != m_entries.size() || replaced == 0)
        return {};

    const qsizetype newXref = out.size();
    out += pdf.mid(xref, table - xref);
    for (int i = 0; i < count; ++i) {
        QByteArray line = pdf.mid(table + qsizetype(i) * 20, 20);
        if (i > 0 && newOffset[size_t(i)] >= 0)
            line.replace(0, 10, QByteArray::number(newOffset[size_t(i)]).rightJustified(10, '0'));
        out += line;
    }
    const qsizetype afterTable = table + qsizetype(count) * 20;
    out += pdf.mid(afterTable, sx - afterTable);
    out += "startxref\n" + QByteArray::number(newXref) + "\n%%EOF\n";
    return out;
}
