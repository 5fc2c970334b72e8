/*
 * Turns a "kartovo --print ..." argument list into a StartPrintRequest, or throws a KartovoError
 * with a message for the person. valueOf takes each option's single value. The remaining arguments
 * must name exactly one .tml file inside the program folder's template tree. The table name is
 * matched against the tables offered for that template and spelled as they are. A records text is
 * tried against that table's record count.
 */
#include "StartPrint.h"

#include "fields/SelectTable_U.h"

#include "common/Error.h"
#include "common/Paths.h"
#include "document/TemplateFile.h"
#include "output/SheetPlacement.h"
#include "store/ClientDataSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString tr(const char *text)
{
    // Translations come from the "StartPrint" context, as there is no QObject here to give one.
    return QCoreApplication::translate("StartPrint", text);
}

// The value after option; throws when it is missing or is another option.
QString valueOf(const QStringList &arguments, const QString &option)
{
    const int i = arguments.indexOf(option);
    if (i < 0)
        return QString();
    // "--print --records 3" is refused: the value of --print would be another option.
    if (i + 1 >= arguments.size() || arguments.at(i + 1).startsWith(QLatin1String("--")))
        throw KartovoError(tr("命令行参数 %1 后面缺少值。").arg(option));
    if (arguments.indexOf(option, i + 1) >= 0)
        throw KartovoError(tr("命令行参数 %1 只能出现一次。").arg(option));
    return arguments.at(i + 1);
}

} // namespace

std::optional<StartPrintRequest> ParseStartPrint(const QStringList &arguments, const QString &programFolder)
{
    const QString print = QStringLiteral("--print");
    const QString records = QStringLiteral("--records");
    // Without --print there is no request, but a lone --records is an error, not ignored.
    if (!arguments.contains(print)) {
        if (arguments.contains(records))
            throw KartovoError(tr("命令行参数 --records 只能和 --print 一起使用。"));
        return std::nullopt;
    }
    StartPrintRequest request;
    request.tableName = valueOf(arguments, print);
    request.records = valueOf(arguments, records);

    // The template: one .tml file, inside the template tree of the program folder (links
    // followed, so that none leads out of it).
    QStringList templates;
    // Every argument that is neither an option nor an option's value counts as a template.
    // "--print 学生 --records 3,5-7 a.tml" leaves only "a.tml"; an unknown option such as "--foo"
    // counts too, which makes two.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == print || a == records) {
            ++i;
            continue;
        }
        templates << a;
    }
    const QString templateRoot = paths::lookup(programFolder, QStringLiteral("template"));
    if (templates.size() != 1)
        throw KartovoError(tr("打印需要恰好一个模板文件（.tml），却给出了 %1 个参数：%2")
                               .arg(templates.size()).arg(templates.join(QLatin1Char(' '))));
    const QFileInfo tml(templates.first());
    if (tml.suffix().compare(QLatin1String("tml"), Qt::CaseInsensitive) != 0 || !tml.isFile()
        || !paths::isInside(tml.absoluteFilePath(), templateRoot))
        throw KartovoError(tr("“%1”不是模板库“%2”中的模板文件（.tml）。")
                               .arg(QDir::toNativeSeparators(templates.first()), QDir::toNativeSeparators(templateRoot)));
    request.templatePath = QDir::cleanPath(tml.absoluteFilePath());

    // The table: one of the tables the print chooser offers for this template.
    const QString tableFolder = TableFolderFor(request.templatePath, programFolder);
    const QStringList tables = PrintableTables(tableFolder);
    QString found;
    // A case-insensitive match is taken first, and only an exact spelling replaces it: with tables
    // "Staff" and "staff", "STAFF" gives "Staff" and "staff" gives "staff".
    for (const QString &t : tables)
        if (t.compare(request.tableName, Qt::CaseInsensitive) == 0 && (found.isEmpty() || t == request.tableName))
            found = t;
    if (found.isEmpty())
        throw KartovoError(tr("模板“%1”没有名为“%2”的数据表。")
                               .arg(QFileInfo(request.templatePath).completeBaseName(), request.tableName));
    request.tableName = found;

    // The records: a range of that table.
    if (!request.records.trimmed().isEmpty()) {
        ClientDataSet table;
        table.loadFromFile(paths::lookup(tableFolder, found + QStringLiteral(".dbf")));
        try {
            ParseRecordRange(request.records, table.recordCount());
        } catch (const KartovoError &e) {
            throw KartovoError(tr("要打印的记录“%1”无效：%2").arg(request.records, e.message()));
        }
    }
    return request;
}
