// The template a command works on, with its program folder and table folder.
#pragma once

#include "Cli.h"

#include "document/TemplateFile.h"

struct OpenedTemplate
{
    QString path;
    QString programFolder;
    QString tableFolder;
    TemplateFile file;

    // The table's file in the table folder (any letter case of ".DBF"); UsageError-free:
    // KartovoError naming the table and listing the ones there are when it does not exist.
    QString existingTablePath(const QString &tableName) const;
};

// --template and --program-folder of a command line.
OpenedTemplate OpenTemplateFromCommandLine(const CommandLine &cl);
