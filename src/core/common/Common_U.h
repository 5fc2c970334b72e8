// Small stateless helpers shared by both programs.
#pragma once

#include <QString>
#include <QStringList>

// Appends the table names (file names of *.DBF without extension, any letter case) found in
// folder and its subfolders, depth first, in the order the file system lists them.
void ListDataTables(const QString &folder, QStringList &list);
// Deletes every file below folder (read-only ones too); with removeFolder also the folders.
// True when everything asked for was deleted; false for a missing folder.
bool DeleteFolderTree(const QString &folder, bool removeFolder);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal digits.
QString NewGuidText();
// 1-based position of the last ch in text; -1 when absent or text is empty.
int LastCharPos(QChar ch, const QString &text);

template <typename T>
T ChooseValue(bool condition, const T &a, const T &b)
{
    return condition ? a : b;
}
inline QString ChooseValue(bool condition, const char *a, const char *b)
{
    return condition ? QString::fromUtf8(a) : QString::fromUtf8(b);
}
