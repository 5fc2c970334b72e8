// The database part of kartovo-cli import.
#pragma once

#include "Cli.h"

#include "common/FileStamp.h"
#include "data/ImportEngine.h"

class ClientDataSet;

// The table an import appends to, as RunImport holds it (its write lock taken).
struct DatabaseImportTarget
{
    ClientDataSet &table;
    QString tablePath;
    QString tableName;
    QString programFolder;
    FileStamp &stamp;
    ImportProgress progress;
};

// The options of the database import, besides --bind and the flag --refresh.
QStringList DatabaseImportOptions();
// --db NAME (--view V | --query SQL) --bind COLUMN=FIELD ..., or --refresh.
ImportResult RunDatabaseImport(const CommandLine &cl, const DatabaseImportTarget &target);
