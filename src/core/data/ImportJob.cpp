/*
 * Runs an import on a copy of the loaded table and, unless it was cancelled, writes the copy and
 * the settings as one change before the caller's table takes the copy. The folder entry stores
 * iType 0 with its two field names, the workbook entry iType 1 with none, and both share the
 * commit step.
 */
#include "ImportJob.h"

#include "ImportJournal.h"
#include "ImportSettings.h"
#include "common/ProgramFolder.h"
#include "store/ClientDataSet.h"

namespace {

ImportResult commit(ClientDataSet &table, ClientDataSet &work, const QString &tableFilePath,
                    const ImportResult &result, const ImportSettings &settings, FileStamp *stamp)
{
    // A cancelled import writes nothing and discards work, so table keeps its records.
    if (result.cancelled)
        return result;
    // The file must still be the one the records were added to: another writer's rows
    // would otherwise be replaced by ours.
    if (stamp)
        CheckUnchangedOnDisk(tableFilePath, *stamp);
    const FileStamp written = CommitTableAndSettings(tableFilePath, work.saveToBytes(), settings);
    if (stamp)
        *stamp = written;
    // Reached only when the commit did not throw; on any exception table still holds what was
    // loaded.
    table = std::move(work);
    return result;
}

} // namespace

ImportResult ImportFolderIntoTable(ClientDataSet &table, const QString &tableFilePath,
                                   const FolderImport &source, const ImportProgress &progress,
                                   FileStamp *stamp)
{
    // Importing into a copy is what lets a failure or a cancel leave table as it was.
    ClientDataSet work = table;
    const ImportResult result = ImportFolder(work, source, progress);
    return commit(table, work, tableFilePath, result,
                  ImportSettings{paths::toStoredPath(source.folder, source.programFolder), 0,
                                 source.fileNameField, source.fullFileField},
                  stamp);
}

ImportResult ImportSheetIntoTable(ClientDataSet &table, const QString &tableFilePath,
                                  const QString &workbookPath, const WorkbookSheet &sheet,
                                  const std::vector<SheetBinding> &bindings,
                                  const ImportProgress &progress, FileStamp *stamp,
                                  const QString &programFolder)
{
    ClientDataSet work = table;
    const ImportResult result = ImportSheetRows(work, sheet, bindings, progress);
    return commit(table, work, tableFilePath, result,
                  ImportSettings{paths::toStoredPath(workbookPath, programFolder), 1, QString(), QString()}, stamp);
}
