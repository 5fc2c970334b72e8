// Kartovo started to print at once, as the data editor starts it for "打印选中的记录...":
//   kartovo [--program-folder DIR] --print TABLE [--records 3,5-7] FILE.tml
// Everything that comes in on the command line is checked before the window opens.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct StartPrintRequest
{
    QString templatePath;   // a .tml file of the program folder's template tree
    QString tableName;      // a table of that template, spelled as its file is
    QString records;        // 1-based record numbers and ranges as given; empty: every record
};

// The request in arguments (the program's own arguments, the program name and
// "--program-folder" already taken out); nothing when "--print" is not among them. Throws
// KartovoError with a message for the person when "--print" or "--records" lacks its value,
// "--records" comes without "--print", the template is not one .tml file inside the template
// tree of programFolder, the table is not a table of that template, or the records are not
// a range of that table (ParseRecordRange).
std::optional<StartPrintRequest> ParseStartPrint(const QStringList &arguments, const QString &programFolder);
