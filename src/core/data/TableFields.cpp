/*
 * Keeps a table's field definitions in step with the template's field list and does bulk row work
 * by rebuilding. Loading synchronises fields and rewrites the file when any were added, handing
 * back the stamp of what is on disk; saving drops wholly empty rows. Large inserts and removals
 * build a new dataset from a list of source row indexes through table_detail::Rebuild instead of
 * moving rows one at a time.
 */
#include "TableFields.h"

#include "common/AtomicFile.h"
#include "common/Error.h"

#include <algorithm>

namespace {

constexpr int kTextFieldSize = 255;
constexpr int kNumberControl = 2;
// Below this many rows, single row operations beat copying the table.
constexpr int kRebuildThreshold = 32;

// Copies one record's cells in field order, as appendRow takes them.
std::vector<QVariant> rowValues(const ClientDataSet &table, int row)
{
    std::vector<QVariant> values(size_t(table.fieldCount()));
    for (int c = 0; c < table.fieldCount(); ++c)
        values[size_t(c)] = table.cell(row, c);
    return values;
}

// Copies only the definitions, so the result is active and empty whatever table holds.
ClientDataSet emptyLike(const ClientDataSet &table)
{
    ClientDataSet out;
    for (const FieldDef &d : table.fieldDefs())
        out.addFieldDef(d.name, d.type, d.size, d.required);
    out.createDataSet();
    return out;
}

} // namespace

FieldList ReadFieldList(ClientDataSet &cdsFieldList)
{
    // A file without these two is no field list; the template's reader would take it as one
    // whose names are all empty.
    cdsFieldList.fieldByName(QStringLiteral("sName"));
    cdsFieldList.fieldByName(QStringLiteral("iControlType"));
    return ReadFieldEntries(cdsFieldList);
}

FieldList LoadFieldListFile(const QString &path)
{
    ClientDataSet cds;
    cds.loadFromFile(path);
    return ReadFieldList(cds);
}

QStringList FieldNames(const FieldList &fields)
{
    QStringList names;
    names.reserve(qsizetype(fields.size()));
    for (const FieldEntry &f : fields)
        names.append(f.sName);
    return names;
}

// Only entries whose iControlType equals kNumberControl become integer fields; any other value
// gives a 255-character string.
FieldDef TableFieldFor(const FieldEntry &entry)
{
    if (entry.iControlType == kNumberControl)
        return FieldDef{entry.sName, FieldType::ftInteger, 0, false};
    return FieldDef{entry.sName, FieldType::ftString, kTextFieldSize, false};
}

// Unlike TableFieldFor, every entry here becomes a string, number entries included.
ClientDataSet NewTableDataSet(const FieldList &fields)
{
    ClientDataSet table;
    for (const FieldEntry &f : fields)
        table.addFieldDef(f.sName, FieldType::ftString, kTextFieldSize, false);
    table.createDataSet();   // throws for an empty list
    return table;
}

QStringList SynchronizeTableFields(ClientDataSet &table, const FieldList &fields)
{
    std::vector<FieldDef> added;
    // Names are checked against both the table and the fields queued so far, so an entry repeated
    // in the list, in any letter case, adds one field.
    for (const FieldEntry &f : fields) {
        const bool known = table.fieldIndex(f.sName) >= 0
            || std::any_of(added.begin(), added.end(), [&](const FieldDef &d) {
                   return d.name.compare(f.sName, Qt::CaseInsensitive) == 0;
               });
        if (!known)
            added.push_back(TableFieldFor(f));
    }
    QStringList names;
    if (added.empty())
        return names;

    // A new dataset gets the old fields first and the added ones after, so every existing field
    // keeps its index.
    ClientDataSet grown;
    for (const FieldDef &d : table.fieldDefs())
        grown.addFieldDef(d.name, d.type, d.size, d.required);
    for (const FieldDef &d : added) {
        grown.addFieldDef(d.name, d.type, d.size, d.required);
        names.append(d.name);
    }
    grown.createDataSet();
    const int oldCount = table.fieldCount();
    // The added fields' defaults sit in the tail of values once; each row overwrites only the
    // first oldCount slots.
    std::vector<QVariant> values(size_t(grown.fieldCount()));
    for (size_t i = 0; i < added.size(); ++i)
        values[size_t(oldCount) + i] = added[i].type == FieldType::ftInteger ? QVariant(0) : QVariant(QString());
    for (int r = 0; r < table.recordCount(); ++r) {
        for (int c = 0; c < oldCount; ++c)
            values[size_t(c)] = table.cell(r, c);
        grown.appendRow(values);
    }
    table = std::move(grown);
    return names;
}

void LoadTableFile(ClientDataSet &table, const QString &path, const FieldList &fields, FileStamp *stamp)
{
    ClientDataSet loaded;
    FileStamp loadedStamp;
    loaded.loadFromBytes(ReadWholeFileStamped(path, loadedStamp), path);
    // The file is rewritten only when fields were added, and loadedStamp then describes the bytes
    // written, not those read.
    if (!SynchronizeTableFields(loaded, fields).isEmpty()) {
        const QByteArray bytes = loaded.saveToBytes();
        WriteFileAtomic(path, bytes);
        loadedStamp = FileStamp::ofBytes(path, bytes);
    }
    table = std::move(loaded);
    if (stamp)
        *stamp = loadedStamp;
}

void LoadTableDefinitions(ClientDataSet &table, const QString &path, const FieldList &fields, FileStamp *stamp)
{
    ClientDataSet loaded;
    FileStamp loadedStamp;
    loaded.loadDefinitionsFromBytes(ReadWholeFileStamped(path, loadedStamp), path);
    // Fields to add are written into the file with its records.
    if (!SynchronizeTableFields(loaded, fields).isEmpty()) {
        // Reloading the whole file writes the added fields together with every record; the records
        // are then dropped only in memory.
        LoadTableFile(table, path, fields, stamp);
        table.emptyDataSet();
        return;
    }
    table = std::move(loaded);
    if (stamp)
        *stamp = loadedStamp;
}

std::vector<int> MatchColumnsToFields(const ClientDataSet &table, const QStringList &names)
{
    std::vector<int> map;
    map.reserve(size_t(names.size()));
    for (const QString &n : names)
        map.push_back(table.fieldIndex(n));
    return map;
}

// A null cell is skipped; any other non-string value, an integer 0 included, makes the row
// non-empty, so rows given 0 by SynchronizeTableFields count as filled.
bool IsEmptyRecord(const ClientDataSet &table, int row)
{
    for (int c = 0; c < table.fieldCount(); ++c) {
        const QVariant v = table.cell(row, c);
        if (!v.isValid())
            continue;
        if (v.typeId() == QMetaType::QString ? !v.toString().isEmpty() : true)
            return false;
    }
    return true;
}

FileStamp SaveTableFile(const ClientDataSet &table, const QString &path)
{
    bool anyEmpty = false;
    // The scan stops at the first empty row; with none, the table's image is written as is and no
    // rebuild happens.
    for (int r = 0; r < table.recordCount() && !anyEmpty; ++r)
        anyEmpty = IsEmptyRecord(table, r);
    auto write = [&](const QByteArray &bytes) {
        WriteFileAtomic(path, bytes);
        return FileStamp::ofBytes(path, bytes);
    };
    if (!anyEmpty)
        return write(table.imageBytes());
    std::vector<int> kept;
    kept.reserve(size_t(table.recordCount()));
    for (int r = 0; r < table.recordCount(); ++r)
        if (!IsEmptyRecord(table, r))
            kept.push_back(r);
    return write(table_detail::Rebuild(table, kept).imageBytes());
}

ClientDataSet EmptyTableLike(const ClientDataSet &table)
{
    return emptyLike(table);
}

void InsertEmptyRecords(ClientDataSet &table, int row, int count)
{
    if (count <= 0)
        return;
    // row is clamped to 0..recordCount, so an index past the end appends.
    row = qBound(0, row, table.recordCount());
    // Appending at the end moves no rows, so it stays per-row whatever count is.
    if (count < kRebuildThreshold || row == table.recordCount()) {
        const std::vector<QVariant> empty(size_t(table.fieldCount()));
        for (int i = 0; i < count; ++i)
            table.insertRow(row, empty);
        return;
    }
    std::vector<int> rows;
    rows.reserve(size_t(table.recordCount() + count));
    for (int r = 0; r < row; ++r)
        rows.push_back(r);
    // The -1 entries become empty rows in Rebuild, placed between the rows before and after row.
    rows.insert(rows.end(), size_t(count), -1);
    for (int r = row; r < table.recordCount(); ++r)
        rows.push_back(r);
    table = table_detail::Rebuild(table, rows);
}

void RemoveRecords(ClientDataSet &table, int row, int count)
{
    row = qBound(0, row, table.recordCount());
    // count is cut to the rows that exist: row 5 with count 10 in an 8-row table removes 3.
    count = qBound(0, count, table.recordCount() - row);
    if (count == 0)
        return;
    if (count < kRebuildThreshold || row + count == table.recordCount()) {
        // Removing from the last row down keeps the lower indexes still to be removed valid.
        for (int r = row + count - 1; r >= row; --r)
            table.removeRow(r);
        return;
    }
    KeepRecords(table, [&](int r) { return r < row || r >= row + count; });
}

namespace table_detail {

ClientDataSet Rebuild(const ClientDataSet &table, const std::vector<int> &rows)
{
    ClientDataSet out = emptyLike(table);
    const std::vector<QVariant> empty(size_t(table.fieldCount()));
    // A negative index gives a row of invalid values, which IsEmptyRecord counts as empty.
    for (int r : rows)
        out.appendRow(r < 0 ? empty : rowValues(table, r));
    return out;
}

} // namespace table_detail
