// kartovo-cli export: one picture per record and page, as the designer's picture export.
#include "CliTemplate.h"

#include "common/Error.h"
#include "document/Editor_U.h"
#include "output/CardBatch.h"
#include "output/PictureExport.h"
#include "output/PrintCheck.h"
#include "output/SheetPlacement.h"
#include "printlog/RunLog.h"
#include "store/ClientDataSet.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString tr(const char *s) { return QCoreApplication::translate("kartovo-cli", s); }
}

// Checks the options and fills a PictureExportRequest with pages, folders, rows and field names.
// Under --strict it runs the record check first. It then exports with ExportPicturesLogged and
// prints merge warnings and a summary to standard error.
int RunExport(const QStringList &args)
{
    const CommandLine cl = ParseCommandLine(args, {QStringLiteral("--template"), QStringLiteral("--table"),
                                                   QStringLiteral("--out"), QStringLiteral("--pages"),
                                                   QStringLiteral("--format"), QStringLiteral("--name-field"),
                                                   QStringLiteral("--threads"), QStringLiteral("--program-folder"),
                                                   QStringLiteral("--records"), QStringLiteral("--copies-field")},
                                            {QStringLiteral("--strict"), QStringLiteral("--continue-count")});
    if (cl.help) {
        PrintLine(stdout, tr(
            "用法: kartovo-cli export --template FILE.tml --table NAME --out DIR\n"
            "                         [--pages P1,P2] [--format jpg|bmp] [--name-field FIELD]\n"
            "                         [--threads N] [--program-folder DIR] [--records 5-20,31]\n"
            "                         [--copies-field FIELD] [--continue-count] [--strict]\n"
            "按模板把数据表的每条记录合并到所选页面，每条记录每页输出一个图片文件，分辨率为页面分辨率。\n"
            "默认：全部页面、jpg、数据表的第一个字段作文件名。多页时文件名为 \"值_页面名\"。\n"
            "数据表由图片文件夹导入时，按导入时的子文件夹结构存放。\n"
            "  --records 只输出这些记录（从 1 起的记录号和范围，如 5-20,31）\n"
            "  --copies-field 每条记录按该字段的值输出几个图片（0 为不输出该记录），第 2 个起文件名后加 \"_2\"、\"_3\"…\n"
            "  --continue-count 组合内容中的 {计数:起始,步长,位数} 接着本模板各页面上次输出的编号继续\n"
            "  --strict  先检查全部记录（同 kartovo-cli check，并检查文件名重复），有问题时不输出，\n"
            "            列出问题并以退出码 3 结束"));
        return 0;
    }
    const OpenedTemplate t = OpenTemplateFromCommandLine(cl);
    const QString tableName = cl.required(QStringLiteral("--table"));
    // The table path is resolved before the format is checked, so a missing table is reported
    // first.
    const QString tablePath = t.existingTablePath(tableName);
    // Defaults to jpg; lowercased, so JPG is accepted.
    const QString format = cl.value(QStringLiteral("--format"), QStringLiteral("jpg")).toLower();
    if (format != QLatin1String("jpg") && format != QLatin1String("bmp"))
        throw UsageError(tr("--format 只能是 jpg 或 bmp"));

    PictureExportRequest request;
    // Every page is passed; checkedPages selects which are exported.
    request.pages = t.file.pages;
    QStringList all;
    for (const PageRecord &p : t.file.pages)
        all.append(p.sName);
    if (cl.has(QStringLiteral("--pages"))) {
        // SkipEmptyParts drops the empty names of "A,,B" or a trailing comma, and each name must
        // match a page name exactly, letter case included.
        request.checkedPages = cl.value(QStringLiteral("--pages")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &p : std::as_const(request.checkedPages))
            if (!all.contains(p))
                throw KartovoError(tr("模板中没有页面 \"%1\"（现有页面：%2）").arg(p, all.join(QStringLiteral("、"))));
    } else {
        request.checkedPages = all;
    }
    // Reached when the template has no pages or --pages held only commas.
    if (request.checkedPages.isEmpty())
        throw KartovoError(tr("模板没有已保存的页面"));
    request.tableFolder = t.tableFolder;
    request.programFolder = t.programFolder;
    request.tableName = tableName;
    // Made absolute, so the summary names a full path.
    request.exportFolder = QDir(cl.required(QStringLiteral("--out"))).absolutePath();
    request.asBitmap = format == QLatin1String("bmp");

    ClientDataSet table;
    table.loadFromFile(tablePath);
    if (cl.has(QStringLiteral("--name-field"))) {
        request.fileNameField = cl.value(QStringLiteral("--name-field"));
        if (!table.findField(request.fileNameField))
            throw KartovoError(tr("数据表 \"%1\" 没有字段 \"%2\"").arg(tableName, request.fileNameField));
    } else {
        // Without --name-field, the table's first field names the files.
        request.fileNameField = table.fieldDef(0).name;
    }
    request.rows = ParseRecordRange(cl.value(QStringLiteral("--records")), table.recordCount());
    // Empty when the option is absent; the field is checked only when the option was given.
    request.copiesField = cl.value(QStringLiteral("--copies-field"));
    if (cl.has(QStringLiteral("--copies-field")) && !table.findField(request.copiesField))
        throw KartovoError(tr("数据表 \"%1\" 没有字段 \"%2\"").arg(tableName, request.copiesField));
    request.continueCount = cl.has(QStringLiteral("--continue-count"));
    request.templatePath = t.path;
    if (cl.has(QStringLiteral("--strict"))) {
        // The vector owns the cards while check.pages keeps raw pointers to them, so it must
        // outlive CheckPrintRecords.
        std::vector<std::unique_ptr<CardTemplate>> cards;
        PrintCheckRequest check;
        for (const PageRecord &p : t.file.pages) {
            // Only selected pages with saved content are checked.
            if (!request.checkedPages.contains(p.sName) || p.bContext.isEmpty())
                continue;
            cards.push_back(std::make_unique<CardTemplate>(p.bContext));
            check.pages.push_back(cards.back().get());
        }
        check.table = &table;
        // The check uses the same rows, name field and copies field that the export will use.
        check.rows = request.rows;
        check.fileNameField = request.fileNameField;
        check.copiesField = request.copiesField;
        const std::vector<PrintProblem> problems = CheckPrintRecords(check);
        if (!problems.empty()) {
            // Under --strict the CSV goes to standard error and no picture is written; the exit
            // code is the same one check uses.
            WriteProblemsCsv(stderr, problems);
            PrintLine(stderr, QStringLiteral("kartovo-cli: ") + tr("检查发现 %1 个问题，没有输出图片").arg(problems.size()));
            return kExitProblems;
        }
    }
    // 0 when --threads is absent.
    request.threads = cl.integer(QStringLiteral("--threads"), 0, 1);
    Progress progress(tr("输出图片"));
    request.progress = [&](int done, int total) { progress.update(done, total); };
    MergeWarnings warnings;
    // Merge problems are only collected during the export and printed after it.
    request.mergeProblem = [&](int row, const QString &message) { warnings.add(row, message); };
    // Every picture written is noted in the program folder's print log.
    const PictureExportResult result = ExportPicturesLogged(request, t.path);
    warnings.print();
    // The record count is the number of --records rows when given, else the export's own count:
    // --records 5-20,31 reports 17 records however many copies were written.
    PrintLine(stderr, tr("已输出 %1 个图片（%2 条记录）到 %3").arg(result.cardsWritten).arg(request.rows.empty() ? result.records : int(request.rows.size())).arg(request.exportFolder));
    return 0;
}
