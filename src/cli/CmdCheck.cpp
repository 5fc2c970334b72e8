// kartovo-cli check: the pre-print check over every record, as a CSV list on standard output.
#include "CliTemplate.h"

#include "common/Error.h"
#include "document/Editor_U.h"
#include "output/CardBatch.h"
#include "output/PrintCheck.h"
#include "output/PrintRun.h"
#include "output/SheetLayout.h"
#include "output/SheetPlacement.h"
#include "store/ClientDataSet.h"

#include <QCoreApplication>

namespace {
QString tr(const char *s) { return QCoreApplication::translate("kartovo-cli", s); }
}

// Builds two checks from the same options: a PrintRun describing the sheets (paper, layout, front
// and back content) and a PrintCheckRequest over the records. It then writes both lists of
// problems as one CSV on standard output.
int RunCheck(const QStringList &args)
{
    // The first list names options that take a value; the second names flags.
    const CommandLine cl = ParseCommandLine(args, {QStringLiteral("--template"), QStringLiteral("--table"),
                                                   QStringLiteral("--page"), QStringLiteral("--back"),
                                                   QStringLiteral("--records"), QStringLiteral("--name-field"),
                                                   QStringLiteral("--program-folder"), QStringLiteral("--paper"),
                                                   QStringLiteral("--copies-field")},
                                            {QStringLiteral("--landscape")});
    // Help returns before any file is opened, so it needs no --template.
    if (cl.help) {
        PrintLine(stdout, tr(
            "用法: kartovo-cli check --template FILE.tml --table NAME [--page NAME] [--back NAME]\n"
            "                        [--records 5-20,31] [--name-field FIELD] [--program-folder DIR]\n"
            "                        [--paper A4 [--landscape]] [--copies-field FIELD]\n"
            "打印或输出前检查数据表的每条记录：图片文件不存在或无法读取、条码值无法编码、绑定的文字\n"
            "超出对象、缩小到最小字号仍放不下的文字、不是日期的日期字段、绑定字段为空、两条记录使用同一个\n"
            "图片文件、图片映射中的图片文件、按人脸裁剪的照片中找不到人脸；给出 --copies-field 时还检查份数\n"
            "是否为 0 以上的整数，给出 --name-field 时还检查输出的\n"
            "图片文件名是否重复。问题按 CSV（记录,字段,问题）写到标准输出；有问题时退出码为 3，\n"
            "没有问题时只输出表头，退出码为 0。纸张（--paper，默认 A4；--landscape 横向）放不下页面的证件样式、\n"
            "反面与正面大小不同时也列出（记录为“全部”）。"));
        return 0;
    }
    const OpenedTemplate t = OpenTemplateFromCommandLine(cl);
    const QString tableName = cl.required(QStringLiteral("--table"));
    ClientDataSet table;
    table.loadFromFile(t.existingTablePath(tableName));
    const PageRecord &frontPage = t.savedPage(cl.value(QStringLiteral("--page")));
    CardTemplate front(frontPage.bContext);
    // The front card gets the program folder as its picture folder, and the back card below gets
    // the same.
    front.setPictureFolder(t.programFolder);
    // Stays null without --back, and then only the front page is checked.
    std::unique_ptr<CardTemplate> back;
    PrintRun run;
    run.frontPage = frontPage.sName;
    run.frontContent = frontPage.bContext;
    // The sheet layout is read from the front page; the card size in millimetres below comes from
    // it through kMmPerReportUnit.
    run.layout = SheetLayout::fromValues(ReadSheetLayout(frontPage));
    run.paper = PaperFromCommandLine(cl);
    run.tableName = tableName;
    if (cl.has(QStringLiteral("--back"))) {
        const PageRecord &backPage = t.savedPage(cl.required(QStringLiteral("--back")));
        back = std::make_unique<CardTemplate>(backPage.bContext);
        back->setPictureFolder(t.programFolder);
        run.backPage = backPage.sName;
        run.backContent = backPage.bContext;
    }

    PrintCheckRequest request;
    request.pages = {&front};
    if (back)
        request.pages.push_back(back.get());
    request.table = &table;
    request.rows = ParseRecordRange(cl.value(QStringLiteral("--records")), table.recordCount());
    request.outputDpi = kCheckDpi;
    request.cardWidthMm = double(run.layout.cardWidth) * kMmPerReportUnit;
    request.cardHeightMm = double(run.layout.cardHeight) * kMmPerReportUnit;
    if (cl.has(QStringLiteral("--copies-field"))) {
        request.copiesField = cl.value(QStringLiteral("--copies-field"));
        // Both field names are checked against the table before the check starts, so a misspelt
        // field ends the command with an error rather than a problem list.
        if (!table.findField(request.copiesField))
            throw KartovoError(tr("数据表 \"%1\" 没有字段 \"%2\"").arg(tableName, request.copiesField));
    }
    if (cl.has(QStringLiteral("--name-field"))) {
        request.fileNameField = cl.value(QStringLiteral("--name-field"));
        if (!table.findField(request.fileNameField))
            throw KartovoError(tr("数据表 \"%1\" 没有字段 \"%2\"").arg(tableName, request.fileNameField));
    }
    Progress progress(tr("检查记录"));
    // The lambda holds progress by reference; both live until the end of this function.
    request.progress = [&](int done, int total) { progress.update(done, total); };
    // The sheets first (the paper and the back concern every record), then the records.
    std::vector<PrintProblem> problems;
    // Each sheet error becomes a problem with row 0 and a fixed field label, and these come before
    // the record problems.
    for (const QString &text : CheckPrintRun(run, table.recordCount()).sheetErrors)
        problems.push_back({0, tr("纸张"), text});
    for (PrintProblem &p : CheckPrintRecords(request))
        problems.push_back(std::move(p));
    WriteProblemsCsv(stdout, problems);
    // Only an empty list gives 0; the CSV, header only, is still written in that case.
    return problems.empty() ? 0 : kExitProblems;
}
