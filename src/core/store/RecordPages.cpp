#include "RecordPages.h"

#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <thread>

namespace dataset_codec {
namespace {

constexpr std::uint32_t kPageSize = 4096;
// A table leaf keeps a record on the page when its payload is at most the usable size less
// 35 bytes; larger ones continue on overflow pages, which are not written here.
constexpr std::uint32_t kMaxLocalPayload = kPageSize - 35;
constexpr std::uint32_t kLeafHeader = 8;
constexpr std::uint32_t kInteriorHeader = 12;
constexpr std::uint8_t kLeafTable = 0x0D;
constexpr std::uint8_t kInteriorTable = 0x05;
constexpr size_t kRecordsForTwoThreads = 20000;

int varintLength(std::uint64_t v)
{
    int n = 1;
    while (v > 0x7F && n < 9) {
        v >>= 7;
        ++n;
    }
    return n;
}

// SQLite's variable-length integer for values below 2^56: seven bits a byte, high bit set on
// every byte but the last, most significant first.
char *putVarint(char *p, std::uint64_t v)
{
    char tmp[9];
    int n = 0;
    do {
        tmp[n++] = char((v & 0x7F) | 0x80);
        v >>= 7;
    } while (v);
    tmp[0] = char(tmp[0] & 0x7F);
    while (n)
        *p++ = tmp[--n];
    return p;
}

void put16(char *p, std::uint32_t v)
{
    p[0] = char(v >> 8);
    p[1] = char(v);
}

void put32(char *p, std::uint32_t v)
{
    p[0] = char(v >> 24);
    p[1] = char(v >> 16);
    p[2] = char(v >> 8);
    p[3] = char(v);
}

// The smallest integer serial type holding v, and its byte count.
std::pair<int, int> integerType(std::int64_t v)
{
    if (v >= -128 && v <= 127)
        return {1, 1};
    if (v >= -32768 && v <= 32767)
        return {2, 2};
    if (v >= -8388608 && v <= 8388607)
        return {3, 3};
    if (v >= INT32_MIN && v <= INT32_MAX)
        return {4, 4};
    return {6, 8};
}

// One column's value as stored: its serial type and body bytes.
struct Column
{
    std::uint64_t type = 0;
    qsizetype offset = 0;   // into the row's body buffer
    qsizetype length = 0;
};

} // namespace

// Every record as a leaf cell (payload length, rowid, record), one after the other.
class CellWriter
{
public:
    explicit CellWriter(const std::vector<FieldDef> &defs) : m_defs(defs), m_columns(defs.size()) {}

    // False when the record does not fit on a page.
    bool add(std::int64_t rowid, const std::vector<QVariant> &row)
    {
        m_body.resize(0);   // keeps its buffer for the next record
        std::uint64_t headerBytes = 0;
        for (size_t i = 0; i < m_defs.size(); ++i) {
            Column &c = m_columns[i];
            c.offset = m_body.size();
            const QVariant *v = i < row.size() ? &row[i] : nullptr;
            if (!v || !v->isValid()) {
                c.type = 0;
            } else {
                switch (m_defs[i].type) {
                case FieldType::ftString: {
                    const QString converted = v->typeId() == QMetaType::QString ? QString() : v->toString();
                    const QStringView text = v->typeId() == QMetaType::QString
                                                 ? QStringView(*static_cast<const QString *>(v->constData()))
                                                 : QStringView(converted);
                    const qsizetype start = m_body.size();
                    m_body.resize(start + m_utf8.requiredSpace(text.size()));
                    char *end = m_utf8.appendToBuffer(m_body.data() + start, text);
                    m_body.resize(end - m_body.constData());
                    c.type = std::uint64_t(m_body.size() - start) * 2 + 13;
                    break;
                }
                case FieldType::ftInteger: {
                    const std::int64_t n = v->toInt();
                    const auto [type, bytes] = integerType(n);
                    c.type = std::uint64_t(type);
                    for (int b = bytes - 1; b >= 0; --b)
                        m_body.append(char(std::uint64_t(n) >> (8 * b)));
                    break;
                }
                case FieldType::ftFloat: {
                    const double d = v->toDouble();
                    std::uint64_t bits;
                    std::memcpy(&bits, &d, sizeof bits);
                    c.type = 7;
                    for (int b = 7; b >= 0; --b)
                        m_body.append(char(bits >> (8 * b)));
                    break;
                }
                case FieldType::ftBlob: {
                    const QByteArray bytes = v->typeId() == QMetaType::QByteArray
                                                 ? *static_cast<const QByteArray *>(v->constData())
                                                 : v->toByteArray();
                    m_body.append(bytes);
                    c.type = std::uint64_t(bytes.size()) * 2 + 12;
                    break;
                }
                }
            }
            c.length = m_body.size() - c.offset;
            headerBytes += std::uint64_t(varintLength(c.type));
        }
        // The header's length counts its own varint.
        std::uint64_t header = headerBytes + 1;
        if (varintLength(header) > 1)
            header = headerBytes + std::uint64_t(varintLength(headerBytes + 2));
        const std::uint64_t payload = header + std::uint64_t(m_body.size());
        if (payload > kMaxLocalPayload)
            return false;

        const qsizetype start = m_cells.size();
        m_cells.resize(start + varintLength(payload) + varintLength(std::uint64_t(rowid)) + qsizetype(payload));
        char *p = m_cells.data() + start;
        p = putVarint(p, payload);
        p = putVarint(p, std::uint64_t(rowid));
        p = putVarint(p, header);
        for (const Column &c : m_columns)
            p = putVarint(p, c.type);
        if (!m_body.isEmpty())
            std::memcpy(p, m_body.constData(), size_t(m_body.size()));
        m_offsets.push_back(std::uint32_t(start));
        return true;
    }

    const QByteArray &cells() const { return m_cells; }
    const std::vector<std::uint32_t> &offsets() const { return m_offsets; }
    std::uint32_t cellLength(size_t i) const
    {
        const std::uint32_t end = i + 1 < m_offsets.size() ? m_offsets[i + 1] : std::uint32_t(m_cells.size());
        return end - m_offsets[i];
    }
    void reserve(size_t records) { m_offsets.reserve(records); }
    size_t count() const { return m_offsets.size(); }
    void truncate(size_t records)
    {
        if (records >= m_offsets.size())
            return;
        m_cells.resize(m_offsets[records]);
        m_offsets.resize(records);
    }

private:
    const std::vector<FieldDef> &m_defs;
    std::vector<Column> m_columns;
    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    QByteArray m_body;
    QByteArray m_cells;
    std::vector<std::uint32_t> m_offsets;
};

namespace {

// A page written into the image: its number and the largest rowid below it.
struct Node
{
    std::uint32_t page;
    std::int64_t maxRowid;
};

class PageWriter
{
public:
    PageWriter(QByteArray &image, std::uint32_t rootPage)
        : m_image(image), m_root(rootPage), m_next(std::uint32_t(image.size() / kPageSize) + 1) {}

    // A fresh zeroed page: the root when last is set, else the next page at the end.
    std::pair<std::uint32_t, char *> page(bool last)
    {
        std::uint32_t number = m_root;
        if (!last) {
            number = m_next++;
            m_image.resize(qsizetype(number) * kPageSize);
        }
        char *p = m_image.data() + qsizetype(number - 1) * kPageSize;
        std::memset(p, 0, kPageSize);
        return {number, p};
    }

private:
    QByteArray &m_image;
    std::uint32_t m_root;
    std::uint32_t m_next;
};

// Writes a page's header and cell pointers once its cells lie at the page's end.
void finishPage(char *page, std::uint8_t kind, std::uint32_t cellCount, std::uint32_t contentStart)
{
    page[0] = char(kind);
    put16(page + 1, 0);   // no free blocks
    put16(page + 3, cellCount);
    put16(page + 5, contentStart);
    page[7] = 0;          // no fragmented bytes
}

// The cells of all parts, in order.
class CellCursor
{
public:
    explicit CellCursor(const std::vector<const CellWriter *> &parts) : m_parts(parts) { skipEmpty(); }
    bool atEnd() const { return m_part >= m_parts.size(); }
    std::uint32_t length() const { return m_parts[m_part]->cellLength(m_index); }
    const char *data() const { return m_parts[m_part]->cells().constData() + m_parts[m_part]->offsets()[m_index]; }
    void next()
    {
        ++m_index;
        skipEmpty();
    }

private:
    void skipEmpty()
    {
        while (m_part < m_parts.size() && m_index >= m_parts[m_part]->offsets().size()) {
            ++m_part;
            m_index = 0;
        }
    }
    const std::vector<const CellWriter *> &m_parts;
    size_t m_part = 0;
    size_t m_index = 0;
};

std::vector<Node> writeLeaves(PageWriter &pages, const std::vector<const CellWriter *> &parts, size_t count)
{
    // Which records go on which leaf: as many as fit, in order.
    std::vector<size_t> perLeaf;
    for (CellCursor c(parts); !c.atEnd();) {
        std::uint32_t used = kLeafHeader;
        size_t n = 0;
        for (; !c.atEnd() && used + 2 + c.length() <= kPageSize; c.next(), ++n)
            used += 2 + c.length();
        perLeaf.push_back(n);
    }
    std::vector<Node> nodes;
    nodes.reserve(perLeaf.size());
    CellCursor c(parts);
    size_t done = 0;
    for (const size_t n : perLeaf) {
        const auto [number, page] = pages.page(perLeaf.size() == 1);
        std::uint32_t content = kPageSize;
        char *pointer = page + kLeafHeader;
        for (size_t i = 0; i < n; ++i, c.next()) {
            const std::uint32_t length = c.length();
            content -= length;
            std::memcpy(page + content, c.data(), length);
            put16(pointer, content);
            pointer += 2;
        }
        finishPage(page, kLeafTable, std::uint32_t(n), content);
        done += n;
        nodes.push_back({number, std::int64_t(done)});   // rowids are the 1-based positions
    }
    Q_ASSERT(done == count);
    return nodes;
}

// One level of interior pages over children; children are spread evenly, so that every
// page has at least two.
std::vector<Node> writeInterior(PageWriter &pages, const std::vector<Node> &children)
{
    // Each cell: a two-byte pointer, a four-byte child page, the key as a varint (nine bytes
    // at most).
    constexpr size_t kPerPage = (kPageSize - kInteriorHeader) / (2 + 4 + 9);
    const size_t count = children.size();
    const size_t pageCount = (count + kPerPage - 1) / kPerPage;
    std::vector<Node> nodes;
    size_t next = 0;
    for (size_t k = 0; k < pageCount; ++k) {
        const size_t take = count / pageCount + (k < count % pageCount ? 1 : 0);
        const auto [number, page] = pages.page(pageCount == 1);
        std::uint32_t content = kPageSize;
        char *pointer = page + kInteriorHeader;
        // Every child but the last is a cell keyed by its largest rowid; the last is the
        // page's right-most pointer.
        for (size_t i = next; i + 1 < next + take; ++i) {
            char cell[13];
            put32(cell, children[i].page);
            const char *end = putVarint(cell + 4, std::uint64_t(children[i].maxRowid));
            const std::uint32_t length = std::uint32_t(end - cell);
            content -= length;
            std::memcpy(page + content, cell, length);
            put16(pointer, content);
            pointer += 2;
        }
        const Node &last = children[next + take - 1];
        finishPage(page, kInteriorTable, std::uint32_t(take - 1), content);
        put32(page + 8, last.page);
        nodes.push_back({number, last.maxRowid});
        next += take;
    }
    return nodes;
}

} // namespace

RecordCells::RecordCells(std::vector<FieldDef> defs)
    : m_defs(std::move(defs)), m_writer(std::make_unique<CellWriter>(m_defs))
{
}

RecordCells::~RecordCells() = default;

size_t RecordCells::count() const { return m_writer->count(); }

void RecordCells::add(const std::vector<std::vector<QVariant>> &rows, size_t end)
{
    for (size_t r = m_writer->count(); m_usable && r < end && r < rows.size(); ++r)
        m_usable = m_writer->add(std::int64_t(r + 1), rows[r]);
}

void RecordCells::truncate(size_t record) { m_writer->truncate(record); }

bool AppendRecordPages(QByteArray &image, std::uint32_t rootPage, const std::vector<FieldDef> &defs,
                       const std::vector<std::vector<QVariant>> &rows, const RecordCells *ahead)
{
    if (rows.empty())
        return true;
    // The header's page size (a big-endian two-byte value at offset 16), and the root among
    // the pages there are.
    if (image.size() < qsizetype(kPageSize) || image.size() % kPageSize != 0
        || ((std::uint8_t(image[16]) << 8) | std::uint8_t(image[17])) != kPageSize || rootPage < 2
        || qsizetype(rootPage) * kPageSize > image.size())
        return false;
    if (ahead && (!ahead->usable() || ahead->defs() != defs || ahead->count() > rows.size()))
        ahead = nullptr;
    const size_t done = ahead ? ahead->count() : 0;
    // The rest of the records are turned into cells here; many by two threads, each a half.
    const size_t rest = rows.size() - done;
    const size_t partCount = rest >= kRecordsForTwoThreads ? 2 : 1;
    std::vector<CellWriter> parts;
    for (size_t k = 0; k < partCount; ++k)
        parts.emplace_back(defs);
    std::vector<char> fitted(partCount, 1);
    auto makeCells = [&](size_t k) {
        const size_t first = done + rest * k / partCount;
        const size_t end = done + rest * (k + 1) / partCount;
        parts[k].reserve(end - first);
        for (size_t r = first; r < end && fitted[k]; ++r)
            fitted[k] = parts[k].add(std::int64_t(r + 1), rows[r]);
    };
    if (partCount > 1) {
        std::thread second(makeCells, 1);
        makeCells(0);
        second.join();
    } else {
        makeCells(0);
    }
    if (std::find(fitted.begin(), fitted.end(), 0) != fitted.end())
        return false;
    std::vector<const CellWriter *> all;
    if (ahead)
        all.push_back(&ahead->writer());
    for (const CellWriter &part : parts)
        all.push_back(&part);

    qsizetype cellBytes = 0;
    for (const CellWriter *part : all)
        cellBytes += part->cells().size();
    const QByteArray before = image;
    image.reserve(image.size() + cellBytes * 11 / 10 + qsizetype(kPageSize) * 4);
    PageWriter pages(image, rootPage);
    std::vector<Node> level = writeLeaves(pages, all, rows.size());
    while (level.size() > 1)
        level = writeInterior(pages, level);
    // The page count in the header (offset 28) is trusted while the version-valid-for number
    // (offset 92) equals the change counter (offset 24); SQLite set both when it committed.
    if (std::memcmp(image.constData() + 24, image.constData() + 92, 4) != 0) {
        image = before;
        return false;
    }
    put32(image.data() + 28, std::uint32_t(image.size() / kPageSize));
    return true;
}

} // namespace dataset_codec
