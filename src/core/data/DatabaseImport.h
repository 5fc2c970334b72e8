// A database import as the dialog and the command line run it: the rows of a table, view or
// SELECT appended to a Kartovo table (or replacing its records, for a refresh) through the
// same bindings and checks as a workbook sheet, photos stored as BLOBs written into a photo
// folder, and the source remembered in the import settings so that the table can be
// refreshed from it. All or nothing.
#pragma once

#include "DatabaseSource.h"
#include "ImportEngine.h"
#include "common/FileStamp.h"

#include <optional>
#include <vector>

class ClientDataSet;

struct DatabaseImport
{
    QString connection;                 // the stored connection's name
    DatabaseQuery query;
    std::vector<SheetBinding> bindings; // result column -> table field
    // Binary values (photos kept as BLOBs) of a bound column are written into this folder,
    // one file per record, named after the record's value in photoNameColumn (the first
    // column when empty), with the picture's own extension; the field takes the file's path.
    QString photoFolder;
    QString photoNameColumn;

    bool operator==(const DatabaseImport &) const = default;
};

// The import as kept in the table's import settings (relative to the program folder where a
// path lies inside it), and read back. Read gives nothing for a text that is not one.
QString DatabaseImportText(const DatabaseImport &import, const QString &programFolder);
std::optional<DatabaseImport> ParseDatabaseImport(const QString &text, const QString &programFolder);

// The name a photo file gets for a record's name value: characters a file system refuses
// replaced, never a path, never empty.
QString PhotoFileBaseName(const QString &recordName, int rowNumber);

enum class DatabaseImportMode { Append, Replace };

// Reads the rows (DatabaseSession::read, on the calling thread) and binds each batch into a
// copy of table while the next one arrives (SheetRowBinder: a bound column the result lacks,
// a field the table lacks, a value a field cannot take all refuse the import), writes the
// photos, then the table file and the settings (CommitTableAndSettings); table takes the
// result only then. Replace drops the
// table's records first (a refresh). Every failure throws KartovoError naming the source and
// leaves table, its file and its settings as they were; photo files this run created are
// removed again. A cancel returns cancelled with nothing changed.
ImportResult ImportDatabaseIntoTable(ClientDataSet &table, const QString &tableFilePath,
                                     const DatabaseConnection &connection, const QString &password,
                                     const DatabaseImport &source, DatabaseImportMode mode,
                                     const ImportProgress &progress = {}, FileStamp *stamp = nullptr,
                                     const QString &programFolder = QString());

// The database import stored for a table (iType 2 with a readable sDatabase), if any.
std::optional<DatabaseImport> StoredDatabaseImport(const QString &tableFilePath, const QString &programFolder);
