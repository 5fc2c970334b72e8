/*
 * Records, while the pages are painted, one entry for each picture object the PDF engine is
 * expected to write, with the photo's original JPEG bytes where they can stand in for the engine's
 * encoding. Later it matches the DCT image streams in the finished file to those entries by file
 * order and swaps in the bytes. note() drops repeated cache keys and pictures not worth passing
 * through. substitute() checks every match before it changes anything, so a mismatch leaves the
 * file untouched. JpegShape reads the frame header that decides whether bytes qualify.
 */
#include "PdfImages.h"

#include "document/CardObjects.h"
#include "document/Editor_U.h"

#include <QColor>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <map>

// Walks the segments after the start-of-image marker: each is 0xFF, a marker byte and a big-endian
// length that counts its own two bytes, so a length of 17 at i = 2 puts the next marker at 21.
bool JpegShape(const QByteArray &jpeg, int *width, int *height, int *components)
{
    const auto *d = reinterpret_cast<const uchar *>(jpeg.constData());
    const qsizetype n = jpeg.size();
    // A JPEG must open with the start-of-image marker FF D8.
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8)
        return false;
    qsizetype i = 2;
    while (i + 4 <= n) {
        if (d[i] != 0xFF)
            return false;
        const uchar marker = d[i + 1];
        // Runs of 0xFF are fill bytes and are skipped one at a time.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        const int length = (d[i + 2] << 8) | d[i + 3];
        // The whole segment must lie inside the data, or the header fields read below could run
        // past the end.
        if (length < 2 || i + 2 + length > n)
            return false;
        // SOF0, SOF1 and SOF2 carry precision, then height before width, then the component count;
        // a length of at least 8 keeps d[i + 9] inside the segment.
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            if (length < 8 || d[i + 4] != 8)
                return false;
            *height = (d[i + 5] << 8) | d[i + 6];
            *width = (d[i + 7] << 8) | d[i + 8];
            *components = d[i + 9];
            return *width > 0 && *height > 0;
        }
        // Any other frame type (lossless, hierarchical, arithmetic) or a start of scan before any
        // frame ends the search; C4, C8 and CC are table or reserved markers and are stepped over.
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
    // Original bytes are kept only for a 3-component JPEG whose frame matches the decoded size and
    // that has no alpha: a 4000×3000 RGB file decoded whole passes, one decoded at 2000×1500 or a
    // grayscale file keeps the engine's encoding.
    if (!alwaysNew && !image.hasAlphaChannel() && JpegShape(original, &w, &h, &c) && c == 3 && w == e.width && h == e.height)
        e.jpeg = original;
    m_entries.push_back(std::move(e));
}

void PdfImageLedger::notePage(const TEditor_F &page)
{
    // The same walk as the page painter's: visible objects in order, pictures that paint.
    for (int i = 0; i < page.objectCount(); ++i) {
        const CardObject *obj = page.objectAt(i);
        if (!obj->Visible || obj->kind() != ObjectKind::Image || obj->Width <= 0 || obj->Height <= 0)
            continue;
        const auto &img = static_cast<const TRotateImage &>(*obj);
        if (img.Picture.isEmpty() || img.Picture.image().isNull() || img.Picture.image().size().isEmpty())
            continue;
        // A transparent bitmap is painted through a new picture each time.
        const bool keyed = img.Transparent && img.Picture.isBitmap();
        // Only pictures in JPEG format offer their bytes; others pass an empty array, which
        // JpegShape rejects.
        note(img.Picture.image(), img.Picture.format() == "jpeg" ? img.Picture.bytes() : QByteArray(), keyed);
    }
}

int PdfImageLedger::passThrough() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry &e) { return !e.jpeg.isEmpty(); }));
}

// Collects every replacement first and touches the file only after all objects and entries have
// matched.
int PdfImageLedger::substitute(QPDF &pdf) const
{
    if (passThrough() == 0)
        return 0;
    // The engine writes each picture object as it meets the picture, so the objects in the
    // order of their places in the file are the ledger's entries in order.
    std::map<qpdf_offset_t, QPDFObjGen> byOffset;
    // Only uncompressed objects (xref type 1) have file offsets; the map orders them by offset.
    for (const auto &[id, entry] : pdf.getXRefTable()) {
        if (entry.getType() == 1)
            byOffset.emplace(entry.getOffset(), id);
    }
    std::vector<std::pair<QPDFObjectHandle, const Entry *>> replace;
    size_t picture = 0;
    for (const auto &[offset, id] : byOffset) {
        QPDFObjectHandle object = pdf.getObject(id);
        if (!object.isStream())
            continue;
        QPDFObjectHandle dict = object.getDict();
        // Only DCT-encoded image streams count as pictures; every other object is skipped.
        if (!dict.getKey("/Subtype").isNameAndEquals("/Image") || !dict.getKey("/Filter").isNameAndEquals("/DCTDecode"))
            continue;
        // More pictures in the file than entries: nothing is replaced.
        if (picture >= m_entries.size())
            return 0;
        const Entry &e = m_entries[picture++];
        QPDFObjectHandle width = dict.getKey("/Width");
        QPDFObjectHandle height = dict.getKey("/Height");
        if (!width.isInteger() || !height.isInteger() || width.getIntValue() != e.width || height.getIntValue() != e.height)
            return 0;
        if (!e.jpeg.isEmpty())
            replace.emplace_back(object, &e);
    }
    // Fewer pictures than entries means the order cannot be trusted either.
    if (picture != m_entries.size())
        return 0;
    for (auto &[object, e] : replace) {
        // The photo's bytes are shared, not copied, until the writer takes them as they are.
        const QByteArray jpeg = e->jpeg;
        // The new data is the JPEG itself with the DCTDecode filter and no decode parameters.
        object.replaceStreamData(
            [jpeg](Pipeline *out) {
                out->write(reinterpret_cast<const unsigned char *>(jpeg.constData()), size_t(jpeg.size()));
                out->finish();
            },
            QPDFObjectHandle::newName("/DCTDecode"), QPDFObjectHandle::newNull());
    }
    return int(replace.size());
}
