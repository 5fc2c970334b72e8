/*
 * Gives every format reader one set of user messages and the shared sheet-building path. readSheet
 * looks up a sheet, hands a fresh SheetBuilder to the format reader's readCells, then calls
 * finish. OpenWorkbook picks the reader by file extension. SheetBuilder takes setCell calls in any
 * row order, sorts and merges rows only when needed, and finds the used range. It checks the cell
 * budget before allocating, then turns the first used row into titles and the rest into data rows;
 * finish empties the builder, so it is called once.
 */
#include "WorkbookReader.h"

#include "WorkbookReaders.h"
#include "common/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {
// Messages are looked up under the "Workbook" translation context.
QString tr(const char *s) { return QCoreApplication::translate("Workbook", s); }
QString shown(const QString &path) { return QDir::toNativeSeparators(path); }
} // namespace

namespace workbook_errors {

QString damaged(const QString &filePath)
{
    return tr("文件“%1”已损坏或不是有效的工作簿，无法读取。").arg(shown(filePath));
}

QString tooLarge(const QString &filePath, qint64 limitBytes)
{
    // Whole megabytes by integer division: the default 209715200-byte budget shows as 200.
    return tr("文件“%1”的数据超过 %2 MB，拒绝读取。")
        .arg(shown(filePath))
        .arg(limitBytes / (1024 * 1024));
}

QString tooManyRows(const QString &filePath, const QString &sheet, int limit)
{
    return tr("文件“%1”的工作表“%2”超过 %3 行，拒绝读取。").arg(shown(filePath), sheet).arg(limit);
}

QString tooManyColumns(const QString &filePath, const QString &sheet, int limit)
{
    return tr("文件“%1”的工作表“%2”超过 %3 列，拒绝读取。").arg(shown(filePath), sheet).arg(limit);
}

QString tooManyCells(const QString &filePath, const QString &sheet)
{
    return tr("文件“%1”的工作表“%2”过大，拒绝读取。").arg(shown(filePath), sheet);
}

QString cannotOpen(const QString &filePath)
{
    return tr("无法打开文件“%1”。").arg(shown(filePath));
}

} // namespace workbook_errors

// ---- WorkbookSheet -----------------------------------------------------------------------

int WorkbookSheet::columnIndex(const QString &column) const
{
    // The first case-insensitive match wins when two titles differ only in case.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString WorkbookSheet::value(int row, int column) const
{
    if (row < 0 || row >= int(rows.size()))
        return QString();
    const QStringList &r = rows[size_t(row)];
    // Rows may end before the last column, so a column past the row's end reads as empty rather
    // than out of range.
    return column >= 0 && column < r.size() ? r[column] : QString();
}

// ---- WorkbookReader ----------------------------------------------------------------------

WorkbookReader::WorkbookReader(const QString &path, const WorkbookLimits &limits)
    : m_path(path), m_limits(limits)
{
}

WorkbookReader::~WorkbookReader() = default;

// Each call builds a new SheetBuilder and calls readCells again, so reading a sheet twice repeats
// the work.
WorkbookSheet WorkbookReader::readSheet(int index)
{
    if (index < 0 || index >= m_sheetNames.size())
        throw KartovoError(tr("工作簿“%1”中没有第 %2 个工作表。").arg(shown(m_path)).arg(index + 1));
    SheetBuilder builder(m_path, m_sheetNames[index], m_limits);
    readCells(index, builder);
    return builder.finish();
}

WorkbookSheet WorkbookReader::readSheet(const QString &name)
{
    // When two sheet names differ only in case, the earlier one is returned.
    for (int i = 0; i < m_sheetNames.size(); ++i)
        if (m_sheetNames[i].compare(name, Qt::CaseInsensitive) == 0)
            return readSheet(i);
    throw KartovoError(tr("工作簿“%1”中没有工作表“%2”。").arg(shown(m_path), name));
}

QStringList WorkbookFileSuffixes()
{
    return {QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("ods"), QStringLiteral("fods"), QStringLiteral("csv")};
}

QString WorkbookFileFilter()
{
    return tr("工作簿或 CSV 文件 (*.xls *.xlsx *.ods *.fods *.csv *.XLS *.XLSX *.ODS *.FODS *.CSV)");
}

QStringList UniqueColumnTitles(const QStringList &titles)
{
    QStringList columns;
    QSet<QString> seen;
    for (int c = 0; c < titles.size(); ++c) {
        // Worked example: {"Name", "", "name", "name1"} becomes {"Name", "F2", "name1", "name11"}:
        // the last one clashes with the "name1" made just before it.
        QString title = titles[c].isEmpty() ? QStringLiteral("F%1").arg(c + 1) : titles[c];
        if (seen.contains(title.toLower())) {
            int n = 1;
            while (seen.contains((title + QString::number(n)).toLower()))
                ++n;
            title += QString::number(n);
        }
        seen.insert(title.toLower());
        columns.append(title);
    }
    return columns;
}

std::unique_ptr<WorkbookReader> OpenWorkbook(const QString &path, const WorkbookLimits &limits)
{
    // The suffix is lowered first, so "DATA.XLSX" reaches the xlsx reader.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xls"))
        return OpenXlsWorkbook(path, limits);
    if (suffix == QLatin1String("xlsx"))
        return OpenXlsxWorkbook(path, limits);
    if (suffix == QLatin1String("csv"))
        return OpenCsvWorkbook(path, limits);
    if (suffix == QLatin1String("ods") || suffix == QLatin1String("fods"))
        return OpenOdsWorkbook(path, limits);
    throw KartovoError(tr("不支持的文件类型：“%1”（只能导入 .xls、.xlsx、.ods、.fods 和 .csv 文件）。").arg(shown(path)));
}

// ---- SheetBuilder ------------------------------------------------------------------------

SheetBuilder::SheetBuilder(const QString &filePath, const QString &sheetName, const WorkbookLimits &limits)
    : m_file(filePath), m_sheet(sheetName), m_limits(limits)
{
}

void SheetBuilder::checkRow(int row) const
{
    // A negative index is refused with the same "too many rows" message.
    if (row < 0 || row >= m_limits.maxRows)
        throw KartovoError(workbook_errors::tooManyRows(m_file, m_sheet, m_limits.maxRows));
}

void SheetBuilder::checkColumn(int column) const
{
    if (column < 0 || column >= m_limits.maxColumns)
        throw KartovoError(workbook_errors::tooManyColumns(m_file, m_sheet, m_limits.maxColumns));
}

void SheetBuilder::setCell(int row, int column, const QString &text)
{
    if (text.isEmpty())
        return;
    checkRow(row);
    checkColumn(column);
    // A new Row starts whenever the row changes. Returning to a row seen earlier always passes
    // through a higher index first, so any duplicate Row entry also clears m_sorted; the merge
    // below is needed only then.
    if (m_rows.empty() || m_rows.back().index != row) {
        if (!m_rows.empty() && m_rows.back().index > row)
            m_sorted = false;
        m_rows.push_back(Row{row, {}});
    }
    m_rows.back().cells.emplace_back(column, text);
}

WorkbookSheet SheetBuilder::finish()
{
    WorkbookSheet sheet;
    sheet.name = m_sheet;
    if (m_rows.empty())
        return sheet;

    if (!m_sorted) {
        // The stable sort keeps entries of one row in arrival order, so their cells stay in call
        // order for the merge and the column sort.
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [](const Row &a, const Row &b) { return a.index < b.index; });
        // Fold repeated row entries into one; a later cell of the same position wins.
        std::vector<Row> merged;
        for (Row &r : m_rows) {
            if (!merged.empty() && merged.back().index == r.index) {
                for (auto &c : r.cells)
                    merged.back().cells.push_back(std::move(c));
            } else {
                merged.push_back(std::move(r));
            }
        }
        m_rows = std::move(merged);
    }

    // Every Row holds at least one cell, because setCell pushes a Row only together with a cell,
    // so front() and back() below are valid.
    int minCol = m_limits.maxColumns;
    int maxCol = -1;
    for (Row &r : m_rows) {
        const auto byColumn = [](const auto &a, const auto &b) { return a.first < b.first; };
        if (!std::is_sorted(r.cells.begin(), r.cells.end(), byColumn))
            std::stable_sort(r.cells.begin(), r.cells.end(), byColumn);
        minCol = std::min(minCol, r.cells.front().first);
        maxCol = std::max(maxCol, r.cells.back().first);
    }
    const int firstRow = m_rows.front().index;
    const int lastRow = m_rows.back().index;

    // Count the text cellSlots before allocating them: a few cells far apart must not make a
    // sheet of billions of empty strings.
    qint64 cellSlots = maxCol - minCol + 1 + (lastRow - firstRow);
    for (const Row &r : m_rows)
        cellSlots += r.cells.back().first - minCol + 1;
    // Worked example: cells at (0,0) and (1000000,5) give 6 title slots, 1000000 row lists and 1 +
    // 6 cell slots: 1000013 in all.
    if (cellSlots > m_limits.maxCells)
        throw KartovoError(workbook_errors::tooManyCells(m_file, m_sheet));

    // A row's list runs from minCol only to its own last cell; the later cell at a repeated column
    // overwrites the earlier one.
    auto rowTexts = [minCol](const Row &r) {
        QStringList texts;
        texts.resize(r.cells.back().first - minCol + 1);
        for (const auto &c : r.cells)
            texts[c.first - minCol] = c.second;
        return texts;
    };

    const int width = maxCol - minCol + 1;
    QStringList titles;
    if (m_rows.front().index == firstRow)
        titles = rowTexts(m_rows.front());
    // Padded to the full width, so columns with no title cell get "F<n>" names.
    titles.resize(width);
    sheet.columns = UniqueColumnTitles(titles);

    // Stored 1-based: a used range starting at 0-based row 3 gives firstRow 4.
    sheet.firstRow = firstRow + 1;
    // Rows inside the range with no cell stay as empty lists. The loop starts at 1 to skip the
    // title row, and row index firstRow + 1 lands in slot 0.
    sheet.rows.resize(size_t(lastRow - firstRow));
    for (size_t i = 1; i < m_rows.size(); ++i) {
        const Row &r = m_rows[i];
        sheet.rows[size_t(r.index - firstRow - 1)] = rowTexts(r);
    }
    // The builder is emptied, so a second finish returns only the sheet name.
    m_rows.clear();
    return sheet;
}
