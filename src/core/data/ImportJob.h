// A whole import as the dialog and the command line run it: records appended to a table,
// the table file and the import settings written, all or nothing.
#pragma once

#include "ImportEngine.h"
#include "common/FileStamp.h"

// Appends to a copy of table (the dataset loaded from tableFilePath), then writes the import
// settings into the table folder and the copy to tableFilePath; table takes the new records
// only once both are written; the two files change as one (CommitTableAndSettings). The
// caller holds the table's write lock. With a stamp (the file as table was loaded from it),
// a table file that another program changed since is refused with a KartovoError naming it,
// and the stamp becomes that of the file written. On an error (thrown as KartovoError) or a
// cancel, table and both files stay as they were. The folder or workbook is stored in the
// settings relative to the program folder when it lies inside it (source.programFolder,
// programFolder), as the picture paths are.
ImportResult ImportFolderIntoTable(ClientDataSet &table, const QString &tableFilePath,
                                   const FolderImport &source, const ImportProgress &progress = {},
                                   FileStamp *stamp = nullptr);
ImportResult ImportSheetIntoTable(ClientDataSet &table, const QString &tableFilePath,
                                  const QString &workbookPath, const WorkbookSheet &sheet,
                                  const std::vector<SheetBinding> &bindings,
                                  const ImportProgress &progress = {}, FileStamp *stamp = nullptr,
                                  const QString &programFolder = QString());
