/*
 * Lists and addresses the data tables of one folder and checks new table names. A table's name is
 * its file name cut before the last ".", with the extension matched in any letter case. Lookups
 * build the file name from the name and the extension.
 */
#include "TableFiles.h"

#include "common/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString DecodeTableFolderArgument(const QString &argument)
{
    QString folder = argument;
    // Blanks are decoded before separators are merged; QString::replace works left to right
    // without overlap, so "a///b" becomes "a//b", not "a/b".
    folder.replace(QLatin1String("%20"), QLatin1String(" "));
    folder.replace(QLatin1String("//"), QLatin1String("/"));
    return folder;
}

QStringList ListTableNames(const QString &folder)
{
    QStringList names;
    if (folder.isEmpty())
        return names;
    const QDir dir(folder);
    // Hidden and system files are listed too, so a table is found whatever its attributes; names
    // starting with "." are still skipped below.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo &fi : entries) {
        const QString name = fi.fileName();
        if (name.startsWith(QLatin1Char('.')))
            continue;
        // dot > 0 also covers a name with no "." (lastIndexOf gives -1). "a.b.DBF" lists as "a.b".
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot > 0 && name.mid(dot).compare(QLatin1String(kTableExtension), Qt::CaseInsensitive) == 0)
            names.append(name.left(dot));
    }
    return names;
}

QString TableFilePath(const QString &folder, const QString &name)
{
    return paths::lookup(folder, name + QLatin1String(kTableExtension));
}

bool TableFileExists(const QString &folder, const QString &name)
{
    return QFileInfo(TableFilePath(folder, name)).isFile();
}

QString TableNameProblem(const QString &name)
{
    const QString fileName = name + QLatin1String(kTableExtension);
    // Both the bare name and the name with the extension must pass paths::isSafeName.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || !paths::isSafeName(name)
        || !paths::isSafeName(fileName)) {
        return QCoreApplication::translate("TableFiles",
                   "表名“%1”无效：表名不能为空，不能以“.”开头或结尾，不能含有“..”、路径分隔符"
                   "或下列字符之一：\\ / : * ? \" < > |")
            .arg(name);
    }
    // An empty string means the name is acceptable.
    return QString();
}
