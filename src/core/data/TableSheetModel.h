// The data editor's sheet: a table model over the loaded data table. Cells are read from and
// written to the table's rows in place, so a table of a hundred thousand rows costs nothing
// extra to show. Columns are the field list's fields, matched to table fields by name; rows
// are the table's records followed by empty entry rows that become records when a value is
// written into them.
#pragma once

#include "common/FileStamp.h"
#include "store/ClientDataSet.h"

#include <QAbstractTableModel>
#include <QList>
#include <QRect>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

// The find panel's match types, in the order of its list.
enum class MatchType { Equal = 0, Left = 1, Right = 2, Contains = 3 };
// Case-sensitive match of an already trimmed cell text against text.
bool MatchText(const QString &cellText, const QString &text, MatchType type);

class TableSheetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TableSheetModel(QObject *parent = nullptr);

    // Column titles: the field list's names in its order; one column each.
    void setTitles(const QStringList &titles);
    const QStringList &titles() const { return m_titles; }

    // Shows table (not owned; it must outlive the model or be replaced first) with one empty
    // entry row after its records. nullptr shows no table: one empty row, nothing editable.
    void setTable(ClientDataSet *table);
    ClientDataSet *table() const { return m_table; }
    // Shows the records again after the table was changed or replaced behind the model.
    void reload() { setTable(m_table); }

    int recordRows() const { return m_table ? m_table->recordCount() : 0; }
    // The table field shown in column col; -1 when none.
    int fieldOfColumn(int col) const;

    QString cellText(int row, int col) const;
    // Writes one cell (an empty text clears it); a value written into an entry row makes it,
    // and the rows above it, records. False when the cell did not change.
    bool setCellText(int row, int col, const QString &text);
    // Writes a block of texts with its top left at (row, col), adding rows as needed; columns
    // beyond the last are left out. Returns the area written (x = column, y = row).
    QRect pasteCells(int row, int col, const QList<QStringList> &cells);
    QList<QStringList> cellTexts(const QRect &area) const;
    void clearCells(const QRect &area);

    // Appends the records of from, row first on, after the last record (before the entry
    // rows); each field takes the value of from's field of the same name.
    void appendRecords(const ClientDataSet &from, int first = 0);
    void appendEmptyRow();
    void insertEmptyRows(int row, int count);
    void removeRowsAt(int row, int count);
    // Every record gone; one entry row remains.
    void clearRows();
    // Removes the empty rows above the last one (the last row is never looked at).
    // Returns the number of rows removed.
    int dropEmptyRows();
    // Removes every wholly empty record, as saving leaves them out of the file, so that the
    // rows show the file's records in its order; the entry rows stay (at least one). Returns
    // the new row of each row before (-1 for a row removed); empty when nothing was removed.
    // What the table stores does not change: contentChanged is not emitted.
    std::vector<int> dropEmptyRecords();
    bool isEmptyRow(int row) const;

    // Searches from the cell after (findCol, findRow) for a cell whose trimmed, non-empty text
    // matches. column < 0 searches every column row by row, continuing in findRow; otherwise
    // only that column, from the row after findRow. On a hit findCol/findRow name it and the
    // result is true; otherwise both become -1.
    bool findCell(MatchType type, int column, const QString &text, int &findCol, int &findRow) const;

    // Throws KartovoError naming the field and the row of the first cell holding a text its
    // field cannot take (a non-number in a number field); then nothing may be stored.
    void checkStorable() const;
    // checkStorable(), then writes the table without its wholly empty rows; returns the stamp
    // of the file written.
    FileStamp saveTable(const QString &path) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // Emitted after every change of what the table would store.
    void contentChanged();

private:
    using CellKey = std::pair<int, int>;   // row, table field

    bool writeCell(int row, int field, const QString &text);
    void ensureRecords(int count);
    void shiftRejected(int fromRow, int delta);

    ClientDataSet *m_table = nullptr;
    QStringList m_titles;
    std::vector<int> m_columnField;
    int m_entryRows = 1;
    // Texts typed into number fields that are not numbers: shown as typed, refused at store.
    std::map<CellKey, QString> m_rejected;
};
