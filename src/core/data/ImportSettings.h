// Where a table's records came from, kept per table in the table folder's enciphered
// settings file (section = the table's file name, e.g. "学生.DBF"). Picture export reads the
// fields that hold the file name and path back from here.
#pragma once

#include <QString>

struct ImportSettings
{
    QString sPath;            // the folder or workbook imported from
    int iType = 0;            // 0 folder, 1 workbook
    QString fileNameField;    // field that took the file name (folder imports)
    QString fullFileField;    // field that took the full path (folder imports)
};

// Writes the four values, in the order sPath, iType, fileNameField, fullFileField, replacing
// the table's earlier values and leaving other tables' sections alone; the file is replaced
// once, with all four.
void SaveImportSettings(const QString &tableFolder, const QString &tableFileName,
                        const ImportSettings &settings);
// The table's values; empty strings and iType 0 where none are stored.
ImportSettings ReadImportSettings(const QString &tableFolder, const QString &tableFileName);
