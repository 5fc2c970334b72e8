// A data table and the template's field list: creating a table from the list, adding the
// fields the list gained since the table was made, matching columns to fields by name, and
// writing a table without its wholly empty rows.
#pragma once

#include "common/FileStamp.h"
#include "document/TemplateFile.h"
#include "store/ClientDataSet.h"

#include <QString>
#include <QStringList>

#include <vector>

// Reads the field list dataset as the template does (ReadFieldEntries), but throws when it
// lacks `sName` or `iControlType`.
FieldList ReadFieldList(ClientDataSet &cdsFieldList);
// Loads a field-list file (a saved dataset); throws KartovoError naming the file.
FieldList LoadFieldListFile(const QString &path);
QStringList FieldNames(const FieldList &fields);

// The field type a field of the list gets when it is added to an existing table: an integer
// for numbers, a string of 255 characters for everything else.
FieldDef TableFieldFor(const FieldEntry &entry);

// An active, empty table with one string field of 255 characters per entry, in list order.
// Throws when the list is empty.
ClientDataSet NewTableDataSet(const FieldList &fields);

// Adds to table, at the end and in list order, a field for every entry whose name the table
// has no field for (names compare without regard to case). Existing records get "" in an
// added text field and 0 in an added number field. Fields are never removed or reordered.
// Returns the names added; the table stays active.
QStringList SynchronizeTableFields(ClientDataSet &table, const FieldList &fields);

// Loads the table file and synchronises its fields; when fields were added, the file is
// written again at once so that it carries them. stamp, when given, receives the file as
// loaded (or as written again), for the check before a later save.
void LoadTableFile(ClientDataSet &table, const QString &path, const FieldList &fields,
                   FileStamp *stamp = nullptr);

// The same for a caller that replaces every record (a refresh): the table's fields, active
// and without records. When the list adds fields, the file is written again as above.
void LoadTableDefinitions(ClientDataSet &table, const QString &path, const FieldList &fields,
                          FileStamp *stamp = nullptr);

// For each name, the index of the table field of that name (any letter case); -1 when none.
std::vector<int> MatchColumnsToFields(const ClientDataSet &table, const QStringList &names);

// True when no field of the row holds a value (null or the empty text).
bool IsEmptyRecord(const ClientDataSet &table, int row);

// Writes table to path, leaving out its wholly empty rows; the file is replaced whole.
// Returns the stamp of the file written.
FileStamp SaveTableFile(const ClientDataSet &table, const QString &path);

// An active table with table's field definitions and no records.
ClientDataSet EmptyTableLike(const ClientDataSet &table);

// Row operations that stay linear when they touch many rows of a large table.
void InsertEmptyRecords(ClientDataSet &table, int row, int count);
void RemoveRecords(ClientDataSet &table, int row, int count);
// Keeps the records for which keep(row) is true, in order.
template <typename Keep>
void KeepRecords(ClientDataSet &table, Keep keep);

namespace table_detail {
// A dataset with table's definitions and, in order, the rows named by rows (-1: an empty
// row); built with direct cell access, so it costs one pass over the cells.
ClientDataSet Rebuild(const ClientDataSet &table, const std::vector<int> &rows);
}

template <typename Keep>
void KeepRecords(ClientDataSet &table, Keep keep)
{
    std::vector<int> rows;
    rows.reserve(size_t(table.recordCount()));
    for (int r = 0; r < table.recordCount(); ++r)
        if (keep(r))
            rows.push_back(r);
    if (int(rows.size()) != table.recordCount())
        table = table_detail::Rebuild(table, rows);
}
