// The records table of a dataset image written as finished b-tree pages instead of one
// INSERT per record: the pages SQLite would read (leaf cells in rowid order, interior pages
// above them), appended to an image that already holds the schema, with the table's root
// page filled in place. Many times faster for tables of many thousand records.
#pragma once

#include "ClientDataSet.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

namespace dataset_codec {

class CellWriter;

// Records turned into leaf cells ahead of a save, a few at a time, by whoever has idle
// moments before it (an import waiting for the next rows). The cells cover records 0 to
// count() - 1; a save given them uses them for those records as they are, so the holder
// forgets the cells of any record it changes afterwards (truncate).
class RecordCells
{
public:
    explicit RecordCells(std::vector<FieldDef> defs);
    ~RecordCells();
    RecordCells(const RecordCells &) = delete;
    RecordCells &operator=(const RecordCells &) = delete;

    const std::vector<FieldDef> &defs() const { return m_defs; }
    size_t count() const;
    // False once a record was too large for a page: the save then writes every record itself.
    bool usable() const { return m_usable; }
    // Adds the cells of rows[count()] up to rows[end - 1].
    void add(const std::vector<std::vector<QVariant>> &rows, size_t end);
    // Forgets the cells of the records from record on.
    void truncate(size_t record);
    const CellWriter &writer() const { return *m_writer; }

private:
    std::vector<FieldDef> m_defs;
    std::unique_ptr<CellWriter> m_writer;
    bool m_usable = true;
};

// Adds the records to image, whose records table (root page rootPage) is empty; rowids are
// 1, 2, … in order. The columns hold what binding the values would store: text as UTF-8,
// integers, doubles, blobs, and NULL for an invalid value. Returns false with image
// unchanged when a record is too large to lie whole on one page (SQLite's own inserts then
// write the overflow pages). A page size other than 4096 is not handled either. Cells made
// ahead, when given, stand for the records they cover.
bool AppendRecordPages(QByteArray &image, std::uint32_t rootPage, const std::vector<FieldDef> &defs,
                       const std::vector<std::vector<QVariant>> &rows, const RecordCells *ahead = nullptr);

} // namespace dataset_codec
