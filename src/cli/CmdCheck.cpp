// kartovo-cli check: the pre-print check over every record, as a CSV list on standard output.
#include "CliTemplate.h"

#include "common/Error.h"
#include "document/Editor_U.h"
#include "output/CardBatch.h"
#include "output/PrintCheck.h"
#include "output/SheetPlacement.h"
#include "store/ClientDataSet.h"

#include <QCoreApplication>

namespace {
QString tr(const char *s) { return QCoreApplication::translate("kartovo-cli", s); }
}

int RunCheck(const QStringList &args)
{
    const CommandLine cl = ParseCommandLine(args, {QStringLiteral("--template"), QStringLiteral("--table"),
                                                   QStringLiteral("--page"), QStringLiteral("--back"),
                                                   QStringLiteral("--records"), QStringLiteral("--name-field"),
                                                   QStringLiteral("--program-folder")});
    if (cl.help) {
        PrintLine(stdout, tr(
            "用法: kartovo-cli check --template FILE.tml --table NAME [--page NAME] [--back NAME]\n"
            "                        [--records 5-20,31] [--name-field FIELD] [--program-folder DIR]\n"
            "打印或输出前检查数据表的每条记录：图片文件不存在或无法读取、条码值无法编码、绑定的文字\n"
            "超出对象、绑定字段为空、两条记录使用同一个图片文件、按人脸裁剪的照片中找不到人脸；\n"
            "给出 --name-field 时还检查输出的\n"
            "图片文件名是否重复。问题按 CSV（记录,字段,问题）写到标准输出；有问题时退出码为 3，\n"
            "没有问题时只输出表头，退出码为 0。"));
        return 0;
    }
    const OpenedTemplate t = OpenTemplateFromCommandLine(cl);
    const QString tableName = cl.required(QStringLiteral("--table"));
    ClientDataSet table;
    table.loadFromFile(t.existingTablePath(tableName));
    CardTemplate front(t.savedPage(cl.value(QStringLiteral("--page"))).bContext);
    front.setPictureFolder(t.programFolder);
    std::unique_ptr<CardTemplate> back;
    if (cl.has(QStringLiteral("--back"))) {
        back = std::make_unique<CardTemplate>(t.savedPage(cl.required(QStringLiteral("--back"))).bContext);
        back->setPictureFolder(t.programFolder);
    }

    PrintCheckRequest request;
    request.pages = {&front};
    if (back)
        request.pages.push_back(back.get());
    request.table = &table;
    request.rows = ParseRecordRange(cl.value(QStringLiteral("--records")), table.recordCount());
    if (cl.has(QStringLiteral("--name-field"))) {
        request.fileNameField = cl.value(QStringLiteral("--name-field"));
        if (!table.findField(request.fileNameField))
            throw KartovoError(tr("数据表 \"%1\" 没有字段 \"%2\"").arg(tableName, request.fileNameField));
    }
    Progress progress(tr("检查记录"));
    request.progress = [&](int done, int total) { progress.update(done, total); };
    const std::vector<PrintProblem> problems = CheckPrintRecords(request);
    WriteProblemsCsv(stdout, problems);
    return problems.empty() ? 0 : kExitProblems;
}
