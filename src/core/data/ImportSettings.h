// Where a table's records came from, kept per table in the table folder's enciphered
// settings file (section = the table's file name, e.g. "学生.DBF"). The data editor's import
// writes them; picture export reads them back to rebuild the picture folders.
#pragma once

#include <QString>

struct ImportSettings
{
    QString sPath;            // the folder or workbook imported from
    // 0 from a picture folder, 1 from a workbook, 2 from a database (sPath then names the
    // connection). A table without a stored value counts as not imported from a folder, so
    // its cards go into the export folder itself.
    int iType = 1;
    QString fileNameField;    // field that took the file name (folder imports)
    QString fullFileField;    // field that took the full path (folder imports)
    // Database imports: the query and the bindings, so that the table can be refreshed from
    // the same source (DatabaseImportText); never a password. Stored as sDatabase.
    QString database;
};

// Writes the four values, in the order sPath, iType, fileNameField, fullFileField, then
// sDatabase when it is set or the section holds one, replacing the table's earlier values and
// leaving other tables' sections alone; the file is replaced once, with all of them.
void SaveImportSettings(const QString &tableFolder, const QString &tableFileName,
                        const ImportSettings &settings);
// The table's values; a missing file, section or value gives the default above (empty
// strings, iType 1).
ImportSettings ReadImportSettings(const QString &tableFolder, const QString &tableFileName);
