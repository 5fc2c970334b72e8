/*
 * Maps a grid of titled columns onto a ClientDataSet's fields and records, with m_entryRows blank
 * rows below the records. Every edit goes through writeCell, which turns entry rows into records
 * via ensureRecords. It keeps texts the table refuses in m_rejected, keyed by row and field, and
 * cellText shows them instead of the stored value. Row insertions, removals and compactions move
 * those keys with their records, and checkStorable refuses to store while any remain. Edits that
 * change what the table stores emit contentChanged after the model's own change signals.
 */
#include "TableSheetModel.h"

#include "TableFields.h"
#include "common/Error.h"

bool MatchText(const QString &cellText, const QString &text, MatchType type)
{
    switch (type) {
    case MatchType::Equal:
        return cellText == text;
    case MatchType::Left:
        return cellText.startsWith(text);
    case MatchType::Right:
        return cellText.endsWith(text);
    case MatchType::Contains:
        return cellText.contains(text);
    }
    // Reached only for a value outside the four enumerators, such as a list index cast without a
    // check.
    return false;
}

TableSheetModel::TableSheetModel(QObject *parent) : QAbstractTableModel(parent) {}

void TableSheetModel::setTitles(const QStringList &titles)
{
    beginResetModel();
    m_titles = titles;
    // Without a table every column maps to -1, so flags() makes nothing editable.
    m_columnField = m_table ? MatchColumnsToFields(*m_table, m_titles) : std::vector<int>(size_t(titles.size()), -1);
    endResetModel();
}

void TableSheetModel::setTable(ClientDataSet *table)
{
    beginResetModel();
    m_table = table;
    m_columnField = m_table ? MatchColumnsToFields(*m_table, m_titles) : std::vector<int>(size_t(m_titles.size()), -1);
    // Rejected keys are rows of the previous table, so they are dropped with it.
    m_rejected.clear();
    m_entryRows = 1;
    endResetModel();
}

int TableSheetModel::fieldOfColumn(int col) const
{
    return col >= 0 && col < int(m_columnField.size()) ? m_columnField[size_t(col)] : -1;
}

QString TableSheetModel::cellText(int row, int col) const
{
    const int field = fieldOfColumn(col);
    // Entry rows and columns with no matching field read as empty.
    if (field < 0 || row < 0 || row >= recordRows())
        return QString();
    // A rejected text takes precedence; its stored cell was set to null when the text was refused.
    if (!m_rejected.empty()) {
        const auto it = m_rejected.find(CellKey(row, field));
        if (it != m_rejected.end())
            return it->second;
    }
    const QVariant v = m_table->cell(row, field);
    return v.isValid() ? v.toString() : QString();
}

bool TableSheetModel::writeCell(int row, int field, const QString &text)
{
    // Writing nothing into an entry row is no change and creates no record. Any other text first
    // turns every row down to this one into a record.
    if (row >= recordRows()) {
        if (text.isEmpty())
            return false;
        ensureRecords(row + 1);
    }
    const CellKey key(row, field);
    const auto rejected = m_rejected.find(key);
    const QVariant old = m_table->cell(row, field);
    // Without a rejected text the stored value decides whether anything changes; with one, the
    // rejected text decides.
    if (rejected == m_rejected.end() && (old.isValid() ? old.toString() : QString()) == text)
        return false;
    if (rejected != m_rejected.end() && rejected->second == text)
        return false;
    try {
        // An empty text is stored as a null value.
        m_table->setCell(row, field, text.isEmpty() ? QVariant() : QVariant(text));
        if (rejected != m_rejected.end())
            m_rejected.erase(rejected);
    } catch (const KartovoError &) {
        m_table->setCell(row, field, QVariant());
        m_rejected[key] = text;
    }
    return true;
}

bool TableSheetModel::setCellText(int row, int col, const QString &text)
{
    const int field = fieldOfColumn(col);
    // Unlike cellText, entry rows are accepted here, so typing into one creates records.
    if (field < 0 || row < 0 || row >= rowCount())
        return false;
    if (!writeCell(row, field, text))
        return false;
    const QModelIndex i = index(row, col);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
    emit contentChanged();
    return true;
}

void TableSheetModel::ensureRecords(int count)
{
    // Raises the record count to count by converting entry rows, and adds grid rows only when
    // count exceeds them.
    const int records = recordRows();
    if (!m_table || count <= records)
        return;
    const int rows = rowCount();
    if (count > rows)
        beginInsertRows(QModelIndex(), rows, count - 1);
    InsertEmptyRecords(*m_table, records, count - records);
    // rows was read before the insert. With 3 records and 1 entry row (rows 4), count 4 leaves 0
    // entry rows; count 6 inserts grid rows 4..5 and also leaves 0.
    m_entryRows = qMax(0, rows - count);
    if (count > rows)
        endInsertRows();
    // The converted rows now show row numbers in the vertical header.
    emit headerDataChanged(Qt::Vertical, records, count - 1);
}

QRect TableSheetModel::pasteCells(int row, int col, const QList<QStringList> &cells)
{
    if (!m_table || cells.isEmpty() || col < 0 || col >= columnCount() || row < 0)
        return QRect();
    // width is the widest line. lastFilled is the last line holding any text, so trailing empty
    // lines never become records.
    int width = 0;
    int lastFilled = -1;
    for (qsizetype r = 0; r < cells.size(); ++r) {
        width = qMax(width, int(cells[r].size()));
        for (const QString &t : cells[r])
            if (!t.isEmpty())
                lastFilled = int(r);
    }
    // Lines are clipped at the last column; a start column beyond it was already refused.
    width = qMin(width, columnCount() - col);
    if (width <= 0)
        return QRect();
    const int height = int(cells.size());
    if (row + height > rowCount()) {
        // The block reaches below the last row: the grid grows to hold all of it.
        beginInsertRows(QModelIndex(), rowCount(), row + height - 1);
        // New grid rows are entry rows until something is written into them.
        m_entryRows += row + height - rowCount();
        endInsertRows();
    }
    ensureRecords(row + lastFilled + 1);
    bool changed = false;
    for (int r = 0; r < height; ++r) {
        const QStringList &line = cells[r];
        for (int c = 0; c < width; ++c) {
            const int field = fieldOfColumn(col + c);
            // Cells missing from a shorter line are written as empty, clearing what was there.
            // Columns without a field are skipped.
            if (field >= 0 && writeCell(row + r, field, c < line.size() ? line[c] : QString()))
                changed = true;
        }
    }
    // The area is returned even when no cell changed, so the caller can still select it.
    const QRect area(col, row, width, height);
    if (changed) {
        emit dataChanged(index(row, col), index(row + height - 1, col + width - 1), {Qt::DisplayRole, Qt::EditRole});
        emit contentChanged();
    }
    return area;
}

QList<QStringList> TableSheetModel::cellTexts(const QRect &area) const
{
    QList<QStringList> rows;
    // Clipped to the whole grid; entry rows read as empty texts.
    const QRect a = area.intersected(QRect(0, 0, columnCount(), rowCount()));
    rows.reserve(a.height());
    for (int r = a.top(); r <= a.bottom(); ++r) {
        QStringList line;
        line.reserve(a.width());
        for (int c = a.left(); c <= a.right(); ++c)
            line.append(cellText(r, c));
        rows.append(line);
    }
    return rows;
}

void TableSheetModel::clearCells(const QRect &area)
{
    // Clipped to records only, since entry rows hold nothing to clear.
    const QRect a = area.intersected(QRect(0, 0, columnCount(), recordRows()));
    if (a.isEmpty())
        return;
    bool changed = false;
    for (int r = a.top(); r <= a.bottom(); ++r)
        for (int c = a.left(); c <= a.right(); ++c) {
            const int field = fieldOfColumn(c);
            if (field >= 0 && writeCell(r, field, QString()))
                changed = true;
        }
    if (changed) {
        emit dataChanged(index(a.top(), a.left()), index(a.bottom(), a.right()), {Qt::DisplayRole, Qt::EditRole});
        emit contentChanged();
    }
}

void TableSheetModel::shiftRejected(int fromRow, int delta)
{
    if (m_rejected.empty())
        return;
    // Map keys cannot be changed in place, so a new map is built. Keys above fromRow keep their
    // row.
    std::map<CellKey, QString> shifted;
    for (auto &[key, text] : m_rejected) {
        if (key.first < fromRow)
            shifted.emplace(key, std::move(text));
        else if (key.first + delta >= fromRow)
            shifted.emplace(CellKey(key.first + delta, key.second), std::move(text));
        // else: the row was removed
    }
    m_rejected = std::move(shifted);
}

void TableSheetModel::appendRecords(const ClientDataSet &from, int first)
{
    if (!m_table || first >= from.recordCount())
        return;
    // Checked against the record count before clamping; a negative first copies from the first
    // record.
    first = qMax(0, first);
    std::vector<int> sourceOf(size_t(m_table->fieldCount()));
    // Fields are matched by name. A table field whose name has no match in from gets a null value.
    for (int c = 0; c < m_table->fieldCount(); ++c)
        sourceOf[size_t(c)] = from.fieldIndex(m_table->fieldDef(c).name);
    const int records = recordRows();
    const int count = from.recordCount() - first;
    // New rows go after the last record; the entry rows stay below them.
    beginInsertRows(QModelIndex(), records, records + count - 1);
    std::vector<QVariant> values(sourceOf.size());
    for (int r = first; r < from.recordCount(); ++r) {
        for (size_t c = 0; c < values.size(); ++c)
            values[c] = sourceOf[c] >= 0 ? from.cell(r, sourceOf[c]) : QVariant();
        m_table->appendRow(values);
    }
    endInsertRows();
    emit headerDataChanged(Qt::Vertical, records, rowCount() - 1);
    emit contentChanged();
}

void TableSheetModel::appendEmptyRow()
{
    insertEmptyRows(rowCount(), 1);
}

void TableSheetModel::insertEmptyRows(int row, int count)
{
    // The position is clamped into the grid. A count of zero or less still clamps but inserts
    // nothing.
    row = qBound(0, row, rowCount());
    if (count <= 0)
        return;
    beginInsertRows(QModelIndex(), row, row + count - 1);
    // Inside the records, real empty records are inserted and rejected texts move down. At or
    // after the last record, only entry rows are added; they store nothing, so no contentChanged
    // follows.
    if (m_table && row < recordRows()) {
        InsertEmptyRecords(*m_table, row, count);
        shiftRejected(row, count);
    } else {
        m_entryRows += count;
    }
    endInsertRows();
    emit headerDataChanged(Qt::Vertical, row, rowCount() - 1);
    if (m_table && row < recordRows())
        emit contentChanged();
}

void TableSheetModel::removeRowsAt(int row, int count)
{
    if (row < 0 || row >= rowCount())
        return;
    count = qMin(count, rowCount() - row);
    if (count <= 0)
        return;
    const int records = recordRows();
    // The part of the range lying within the records. With 5 records and 1 entry row, row 4 count
    // 2 removes 1 record and the entry row, leaving m_entryRows 0.
    const int recordCount = row < records ? qMin(row + count, records) - row : 0;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    if (recordCount > 0) {
        // Rejected texts of the removed rows go with them.
        for (auto it = m_rejected.begin(); it != m_rejected.end();)
            it = it->first.first >= row && it->first.first < row + recordCount ? m_rejected.erase(it) : std::next(it);
        RemoveRecords(*m_table, row, recordCount);
        shiftRejected(row + recordCount, -recordCount);
    }
    m_entryRows -= count - recordCount;
    endRemoveRows();
    // Rows below the removed range get new numbers.
    if (row < rowCount())
        emit headerDataChanged(Qt::Vertical, row, rowCount() - 1);
    if (recordCount > 0)
        emit contentChanged();
}

void TableSheetModel::clearRows()
{
    beginResetModel();
    if (m_table)
        m_table->emptyDataSet();
    m_rejected.clear();
    m_entryRows = 1;
    endResetModel();
    emit contentChanged();
}

bool TableSheetModel::isEmptyRow(int row) const
{
    // Entry rows are always empty.
    if (row >= recordRows())
        return true;
    if (!m_rejected.empty()) {
        // Keys order by row then field, so lower_bound(row, 0) finds the first rejected text of
        // this row if there is one. Any such text makes the row non-empty, even though its stored
        // cell is null.
        const auto it = m_rejected.lower_bound(CellKey(row, 0));
        if (it != m_rejected.end() && it->first.first == row)
            return false;
    }
    return IsEmptyRecord(*m_table, row);
}

int TableSheetModel::dropEmptyRows()
{
    const int last = rowCount() - 1;
    // With one row or none there is nothing above the last row.
    if (!m_table || last <= 0)
        return 0;
    const int records = recordRows();
    std::vector<int> kept;
    kept.reserve(size_t(records));
    for (int r = 0; r < qMin(records, last); ++r)
        if (!isEmptyRow(r))
            kept.push_back(r);
    // A record in the last row is kept without looking at it. An entry row in the last row becomes
    // the single entry row below; other entry rows are dropped.
    if (last < records)
        kept.push_back(last);
    const int entryRows = last >= records ? 1 : 0;
    // Example: 4 records with rows 1 and 2 empty, plus 1 entry row: last 4, kept {0,3}, entryRows
    // 1, removed 5 - 3 = 2.
    const int removed = rowCount() - (int(kept.size()) + entryRows);
    if (removed == 0)
        return 0;

    beginResetModel();
    std::map<CellKey, QString> moved;
    // Each kept row's rejected texts are renumbered to its new index i.
    for (size_t i = 0; i < kept.size(); ++i)
        for (auto it = m_rejected.lower_bound(CellKey(kept[i], 0)); it != m_rejected.end() && it->first.first == kept[i]; ++it)
            moved.emplace(CellKey(int(i), it->first.second), it->second);
    m_rejected = std::move(moved);
    *m_table = table_detail::Rebuild(*m_table, kept);
    m_entryRows = entryRows;
    endResetModel();
    // Dropping only entry rows changes nothing stored, so contentChanged is emitted only when
    // records went.
    if (records != int(kept.size()))
        emit contentChanged();
    return removed;
}

std::vector<int> TableSheetModel::dropEmptyRecords()
{
    if (!m_table)
        return {};
    const int records = recordRows();
    std::vector<int> kept;
    kept.reserve(size_t(records));
    for (int r = 0; r < records; ++r)
        if (!isEmptyRow(r))
            kept.push_back(r);
    // At least one entry row remains; with none, one is added.
    const int entryRows = qMax(1, m_entryRows);
    if (int(kept.size()) == records && entryRows == m_entryRows)
        return {};

    // Entry rows follow the kept records. With 3 records, row 1 empty and 1 entry row, newRow is
    // [0, -1, 1, 2].
    std::vector<int> newRow(size_t(records + m_entryRows), -1);
    for (size_t i = 0; i < kept.size(); ++i)
        newRow[size_t(kept[i])] = int(i);
    for (int e = 0; e < m_entryRows; ++e)
        newRow[size_t(records + e)] = int(kept.size()) + e;
    beginResetModel();
    std::map<CellKey, QString> moved;
    for (auto &[key, text] : m_rejected)
        moved.emplace(CellKey(newRow[size_t(key.first)], key.second), std::move(text));
    m_rejected = std::move(moved);
    if (int(kept.size()) != records)
        *m_table = table_detail::Rebuild(*m_table, kept);
    m_entryRows = entryRows;
    endResetModel();
    return newRow;
}

bool TableSheetModel::findCell(MatchType type, int column, const QString &text, int &findCol, int &findRow) const
{
    const int rows = rowCount();
    const int cols = columnCount();
    auto hit = [&](int r, int c) {
        // Cells are trimmed, and an empty cell never matches, even for an empty search text.
        const QString cell = cellText(r, c).trimmed();
        return !cell.isEmpty() && MatchText(cell, text, type);
    };
    if (column < 0) {
        // A negative findRow starts at row 0.
        if (findRow < 0)
            findRow = 0;
        for (int r = findRow; r < rows; ++r)
            for (int c = r == findRow ? findCol + 1 : 0; c < cols; ++c)
                if (hit(r, qMax(0, c))) {
                    findCol = qMax(0, c);
                    findRow = r;
                    return true;
                }
    } else if (column < cols) {
        for (int r = findRow + 1; r < rows; ++r)
            if (hit(r, column)) {
                findCol = column;
                findRow = r;
                return true;
            }
    }
    // After a miss both are -1, so the next call starts again from the top.
    findCol = findRow = -1;
    return false;
}

void TableSheetModel::checkStorable() const
{
    if (m_rejected.empty() || !m_table)
        return;
    // The first key in order is the lowest row holding a rejected text, then its lowest field. The
    // message counts rows from 1.
    const auto &[key, text] = *m_rejected.begin();
    const FieldDef &def = m_table->fieldDef(key.second);
    const QString kind = def.type == FieldType::ftInteger ? tr("整数") : tr("数值");
    throw KartovoError(tr("第 %1 行字段“%2”的值“%3”不是有效的%4，数据没有保存。")
                           .arg(key.first + 1)
                           .arg(def.name, text, kind));
}

FileStamp TableSheetModel::saveTable(const QString &path) const
{
    // Without a table nothing is written and an empty stamp is returned.
    if (!m_table)
        return FileStamp();
    checkStorable();
    return SaveTableFile(*m_table, path);
}

int TableSheetModel::rowCount(const QModelIndex &parent) const
{
    // Records followed by entry rows.
    return parent.isValid() ? 0 : recordRows() + m_entryRows;
}

int TableSheetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant TableSheetModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    return cellText(index.row(), index.column());
}

bool TableSheetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    setCellText(index.row(), index.column(), value.toString());
    return true;
}

Qt::ItemFlags TableSheetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only columns matched to a table field can be edited.
    if (fieldOfColumn(index.column()) >= 0)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TableSheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_titles.size() ? QVariant(m_titles[section]) : QVariant();
    // Records carry their row number; entry rows have none.
    return section < recordRows() ? QVariant(section + 1) : QVariant();
}
