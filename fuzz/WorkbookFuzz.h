// The workbook targets' common body: open the file as a workbook and read every sheet.
#pragma once

#include "FuzzSupport.h"

#include "common/Error.h"
#include "data/WorkbookReader.h"

namespace fuzz {

// Limits far below the defaults keep one input from taking seconds; the reading code is
// the same, only the refusals come sooner.
inline WorkbookLimits workbookLimits()
{
    WorkbookLimits limits;
    limits.maxUnpackedBytes = 16 * 1024 * 1024;
    limits.maxRows = 20000;
    limits.maxColumns = 1000;
    limits.maxCells = 1'000'000;
    return limits;
}

inline void readWorkbook(const QString &path)
{
    try {
        const std::unique_ptr<WorkbookReader> reader = OpenWorkbook(path, workbookLimits());
        for (int i = 0; i < reader->sheetNames().size(); ++i) {
            try {
                const WorkbookSheet sheet = reader->readSheet(i);
                expect(!sheet.columns.isEmpty() || sheet.rows.empty(), "rows without columns");
                for (const QStringList &row : sheet.rows)
                    expect(row.size() <= sheet.columns.size(), "a row wider than the sheet");
                for (int c = 0; c < sheet.columns.size(); ++c)
                    expect(sheet.columnIndex(sheet.columns[c]) == c, "column names not unique");
            } catch (const KartovoError &) {
            }
        }
    } catch (const KartovoError &) {
    }
}

} // namespace fuzz
