// Workbooks as import sources: one interface over .xls, .xlsx, .ods and .csv files that gives the
// sheet names and, per sheet, the column names of its first row and every further row as text.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One sheet as text. The sheet's used range (the smallest box around its non-empty cells)
// is what counts: its first row names the columns, every further row is a data row.
struct WorkbookSheet
{
    QString name;
    // Never empty and unique without regard to case: an empty title becomes "F<n>" (n its
    // 1-based position), a repeated one gets a number appended.
    QStringList columns;
    // A row may be shorter than columns; the missing cells are empty.
    std::vector<QStringList> rows;
    // Row number in the file (1-based) of the column-name row; data row i is firstRow + 1 + i.
    int firstRow = 1;

    int rowNumber(int i) const { return firstRow + 1 + i; }
    int columnIndex(const QString &column) const;   // case-insensitive; -1 when absent
    QString value(int row, int column) const;       // "" outside the row
};

// Bounds that keep a hostile file from exhausting memory. Exceeding one refuses the file with
// a message instead of reading part of it.
struct WorkbookLimits
{
    qint64 maxUnpackedBytes = 200LL * 1024 * 1024;  // xlsx: XML parts read; xls/csv: file size
    int maxRows = 1048576;
    int maxColumns = 16384;
    qint64 maxCells = 25'000'000;                   // text slots kept for one sheet
};

class SheetBuilder;

class WorkbookReader
{
public:
    virtual ~WorkbookReader();

    const QString &filePath() const { return m_path; }
    const QStringList &sheetNames() const { return m_sheetNames; }

    // Reads one sheet whole. Throws KartovoError naming the file when it is damaged or beyond
    // the limits.
    WorkbookSheet readSheet(int index);
    WorkbookSheet readSheet(const QString &name);   // case-insensitive

protected:
    WorkbookReader(const QString &path, const WorkbookLimits &limits);
    virtual void readCells(int index, SheetBuilder &builder) = 0;

    QString m_path;
    QStringList m_sheetNames;
    WorkbookLimits m_limits;
};

// The reader for path chosen by its extension (xls, xlsx, ods, fods, csv; any letter case). Opening
// reads the sheet list. Throws KartovoError for another extension or an unreadable file.
std::unique_ptr<WorkbookReader> OpenWorkbook(const QString &path, const WorkbookLimits &limits = {});

// Column titles as a sheet names its columns: an empty title becomes "F<n>" (n its 1-based
// position), a title equal to an earlier one (any case) gets a number appended.
QStringList UniqueColumnTitles(const QStringList &titles);

// "xls", "xlsx", "csv".
QStringList WorkbookFileSuffixes();
// A file-dialog filter for the three kinds, in both letter cases.
QString WorkbookFileFilter();

// Collects the cells a reader finds (in any order, empty ones skipped) and builds the sheet,
// enforcing the limits. Rows and columns are 0-based here.
class SheetBuilder
{
public:
    SheetBuilder(const QString &filePath, const QString &sheetName, const WorkbookLimits &limits);

    void setCell(int row, int column, const QString &text);
    // Throws the "too many rows" / "too many columns" refusals; readers call them when a
    // file declares a size before its cells.
    void checkRow(int row) const;
    void checkColumn(int column) const;

    WorkbookSheet finish();

private:
    struct Row
    {
        int index;
        std::vector<std::pair<int, QString>> cells;
    };

    QString m_file;
    QString m_sheet;
    WorkbookLimits m_limits;
    std::vector<Row> m_rows;
    bool m_sorted = true;
};

namespace workbook_errors {
// The messages every reader gives, so that a user sees one wording whatever the format.
QString damaged(const QString &filePath);
QString tooLarge(const QString &filePath, qint64 limitBytes);
QString tooManyRows(const QString &filePath, const QString &sheet, int limit);
QString tooManyColumns(const QString &filePath, const QString &sheet, int limit);
QString tooManyCells(const QString &filePath, const QString &sheet);
QString cannotOpen(const QString &filePath);
} // namespace workbook_errors
