// Table files of a template's table folder: the folder as it arrives on the data editor's
// command line, the names of the tables in it, and the names a user may give a new table.
#pragma once

#include <QString>
#include <QStringList>

// The extension every data table is created with; listing and lookup ignore its letter case.
inline constexpr const char *kTableExtension = ".DBF";

// The table folder from the command line: "%20" stands for a blank, and a doubled separator
// is written once. Never touches the file system.
QString DecodeTableFolderArgument(const QString &argument);

// Names of the tables directly in folder (files with the extension in any letter case, cut
// before the last "."), in the file system's order. Sub-folders are not searched: they hold
// the tables of other templates.
QStringList ListTableNames(const QString &folder);

// The file of table name in folder; an existing file whose name differs only in letter case
// is preferred, so that a table listed as "a" from "a.dbf" is read and written there.
QString TableFilePath(const QString &folder, const QString &name);
bool TableFileExists(const QString &folder, const QString &name);

// Empty when name can name a table file in the folder; otherwise the message telling the
// user why it cannot (empty, a separator, "..", a character file systems refuse).
QString TableNameProblem(const QString &name);
