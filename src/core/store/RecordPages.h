// The records table of a dataset image written as finished b-tree pages instead of one
// INSERT per record: the pages SQLite would read (leaf cells in rowid order, interior pages
// above them), appended to an image that already holds the schema, with the table's root
// page filled in place. Many times faster for tables of many thousand records.
#pragma once

#include "ClientDataSet.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace dataset_codec {

// Adds the records to image, whose records table (root page rootPage) is empty; rowids are
// 1, 2, … in order. The columns hold what binding the values would store: text as UTF-8,
// integers, doubles, blobs, and NULL for an invalid value. Returns false with image
// unchanged when a record is too large to lie whole on one page (SQLite's own inserts then
// write the overflow pages). A page size other than 4096 is not handled either.
bool AppendRecordPages(QByteArray &image, std::uint32_t rootPage, const std::vector<FieldDef> &defs,
                       const std::vector<std::vector<QVariant>> &rows);

} // namespace dataset_codec
