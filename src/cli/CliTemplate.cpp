#include "CliTemplate.h"

#include "common/Common_U.h"
#include "common/Error.h"
#include "common/Paths.h"
#include "data/TableFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString tr(const char *s) { return QCoreApplication::translate("kartovo-cli", s); }
}

QString OpenedTemplate::existingTablePath(const QString &tableName) const
{
    if (!TableFileExists(tableFolder, tableName)) {
        QStringList tables;
        ListDataTables(tableFolder, tables);
        throw KartovoError(tables.isEmpty()
                               ? tr("没有数据表 \"%1\"（模板的数据文件夹中还没有数据表）").arg(tableName)
                               : tr("没有数据表 \"%1\"（现有数据表：%2）").arg(tableName, tables.join(QStringLiteral("、"))));
    }
    return TableFilePath(tableFolder, tableName);
}

OpenedTemplate OpenTemplateFromCommandLine(const CommandLine &cl)
{
    OpenedTemplate t;
    t.path = QFileInfo(cl.required(QStringLiteral("--template"))).absoluteFilePath();
    if (!QFileInfo::exists(t.path))
        throw KartovoError(tr("找不到模板文件 \"%1\"").arg(t.path));
    t.programFolder = cl.value(QStringLiteral("--program-folder"));
    if (t.programFolder.isEmpty())
        t.programFolder = ProgramFolderOfTemplate(t.path);
    if (t.programFolder.isEmpty())
        throw KartovoError(tr("模板 \"%1\" 不在某个程序文件夹的 template 文件夹中；请用 --program-folder 指定程序文件夹").arg(t.path));
    t.programFolder = QDir(t.programFolder).absolutePath();
    t.file = ReadTemplateFile(t.path);
    t.tableFolder = TableFolderFor(t.path, t.programFolder);
    return t;
}
