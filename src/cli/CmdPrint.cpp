// kartovo-cli print: the records of a table on sheets by the page's sheet layout, to a PDF
// file or a printer, as the designer prints them: a record range, a start slot, a printer
// calibration, backs behind their fronts, and the vector path.
#include "CliPrintLog.h"
#include "CliTemplate.h"

#include "common/Error.h"
#include "document/Editor_U.h"
#include "output/CardBatch.h"
#include "output/PrintCheck.h"
#include "output/PrintRun.h"
#include "PrintRunPrinter.h"
#include "printlog/RunLog.h"
#include "output/Report.h"
#include "output/ReportBuild.h"
#include "output/SheetLayout.h"
#include "output/SheetPlacement.h"
#include "store/ClientDataSet.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace {
QString tr(const char *s) { return QCoreApplication::translate("kartovo-cli", s); }

// Starts from a default Calibration and overrides only the pairs given. Each option takes "X,Y"
// through ParseNumberPair, e.g. --offset 1.5,-0.5 sets offsetXmm 1.5 and offsetYmm -0.5.
// CheckCalibration runs even when neither option is given.
Calibration calibrationOf(const CommandLine &cl)
{
    Calibration c;
    if (cl.has(QStringLiteral("--offset"))) {
        const QPointF o = ParseNumberPair(cl.value(QStringLiteral("--offset")), QStringLiteral("--offset"));
        c.offsetXmm = o.x();
        c.offsetYmm = o.y();
    }
    if (cl.has(QStringLiteral("--scale"))) {
        const QPointF s = ParseNumberPair(cl.value(QStringLiteral("--scale")), QStringLiteral("--scale"));
        c.scaleXPercent = s.x();
        c.scaleYPercent = s.y();
    }
    CheckCalibration(c);
    return c;
}

} // namespace

// Checks option combinations, opens the template, fills a PrintRun, loads its table through
// LoadedPrintRun, chooses the rows (a range, the unprinted ones or a resumed run's), checks the
// run, then prints to a PDF or a printer. Returns 0 after printing or when nothing is left to
// print, kExitProblems when --strict finds problems; other failures are thrown.
int RunPrint(const QStringList &args)
{
    CommandLine cl = ParseCommandLine(args, {QStringLiteral("--template"), QStringLiteral("--table"),
                                             QStringLiteral("--page"), QStringLiteral("--pdf"),
                                             QStringLiteral("--printer"), QStringLiteral("--threads"),
                                             QStringLiteral("--program-folder"), QStringLiteral("--records"),
                                             QStringLiteral("--start-slot"), QStringLiteral("--offset"),
                                             QStringLiteral("--scale"), QStringLiteral("--back"),
                                             QStringLiteral("--turn"), QStringLiteral("--copies"), QStringLiteral("--paper"),
                                             QStringLiteral("--resume"), QStringLiteral("--reason"), QStringLiteral("--copies-field")},
                                      {QStringLiteral("--strict"), QStringLiteral("--vector"), QStringLiteral("--landscape"),
                                       QStringLiteral("--unprinted"), QStringLiteral("--continue-count")});
    if (cl.help) {
        PrintLine(stdout, tr(
            "用法: kartovo-cli print --template FILE.tml --table NAME [--page NAME]\n"
            "                        (--pdf FILE | --printer NAME) [--threads N] [--program-folder DIR]\n"
            "                        [--records 5-20,31] [--start-slot N] [--offset X,Y] [--scale X,Y]\n"
            "                        [--back NAME [--turn long|short]] [--copies N] [--paper A4 [--landscape]]\n"
            "                        [--copies-field FIELD] [--continue-count] [--vector] [--strict]\n"
            "                        [--unprinted | --resume RUN] [--reason TEXT]\n"
            "把数据表的记录合并到页面（默认第一页），按该页面的证件打印样式（行数、列数、证件大小、\n"
            "间距、页偏移）排到 A4 纸上，打印到 PDF 文件或指定的打印机。证件按页面的完整分辨率输出。\n"
            "  --records     只打印这些记录（从 1 起的记录号和范围，如 5-20,31）\n"
            "  --start-slot  第一张证件放在第一页的第 N 个位置（从 1 起，逐行从左到右），用于已用过一部分的卡纸\n"
            "  --offset      本次打印整体偏移 X,Y 毫米（校准打印机，正数向右、向下）\n"
            "  --scale       本次打印整体缩放 X,Y 百分比（校准打印机，100 为不缩放）\n"
            "  --back        双面：每页正面之后打印一页该页面的反面，反面证件落在正面证件的背后\n"
            "  --turn        纸张翻面的方式：long 沿长边翻（默认；纵向纸左右互换，横向纸上下互换），short 沿短边翻\n"
            "  --copies      每张纸打印 N 份（逐份打印整个范围）\n"
            "  --copies-field 每条记录按该字段的值打印几张证件（0 为不打印该记录），每张证件单独计数\n"
            "  --continue-count 组合内容中的 {计数:起始,步长,位数} 接着本模板本页面上次打印的编号继续，\n"
            "                只有真正输出的证件才用掉编号\n"
            "  --paper       纸张（A4、A5、B5、Letter 等，默认 A4）；--landscape 横向。纸张放不下证件样式时不打印，并说明放得下的样式\n"
            "  --vector      矢量输出：文字为可搜索的文字，条码、线条和形状为矢量，图片按原分辨率嵌入一次\n"
            "  --strict      先检查全部记录（同 kartovo-cli check），有问题时不打印，列出问题并以退出码 3 结束\n"
            "  --unprinted   只打印该页面还没有打印过的记录（按打印记录；可与 --records 同用）\n"
            "  --resume      继续打印记录中停下的运行 RUN 还没有送出的证件（模板、数据表、页面取自该运行）\n"
            "  --reason      重新打印的原因（如 补办、损坏、信息变更），记入打印记录\n"
            "每张送出的证件记入程序文件夹的打印记录（见 kartovo-cli log）。"));
        return 0;
    }
    const bool toPdf = cl.has(QStringLiteral("--pdf"));
    // Both given or neither given leaves the two booleans equal, which is refused: exactly one
    // target is required.
    if (toPdf == cl.has(QStringLiteral("--printer")))
        throw UsageError(tr("请给出 --pdf 或 --printer 之一"));
    if (cl.has(QStringLiteral("--turn")) && !cl.has(QStringLiteral("--back")))
        throw UsageError(tr("--turn 只和 --back 一起使用"));
    // Without --turn the sheet turns on its long edge.
    const QString turn = cl.value(QStringLiteral("--turn"), QStringLiteral("long"));
    if (turn != QLatin1String("long") && turn != QLatin1String("short"))
        throw UsageError(tr("--turn 只能是 long 或 short"));
    const Calibration calibration = calibrationOf(cl);
    // A resumed run takes its rows from the log, so a range or the unprinted choice can't be
    // combined with it.
    if (cl.has(QStringLiteral("--resume")) && (cl.has(QStringLiteral("--unprinted")) || cl.has(QStringLiteral("--records"))))
        throw UsageError(tr("--resume 不能和 --unprinted 或 --records 一起使用"));
    // A stopped run names its template, table and pages; the command line may still name them.
    const std::optional<LoggedRun> resumed = cl.has(QStringLiteral("--resume")) ? std::optional(ResumableRun(cl))
                                                                                 : std::nullopt;

    const OpenedTemplate t = OpenTemplateFromCommandLine(cl);
    // The command line's --table wins; the resumed run's table is used only when --table is
    // absent. Without --resume, --table is required.
    const QString tableName = resumed && !cl.has(QStringLiteral("--table")) ? resumed->tableName
                                                                            : cl.required(QStringLiteral("--table"));
    // The page is --page if given, else the resumed run's front page, else an empty name.
    const PageRecord &page = t.savedPage(cl.value(QStringLiteral("--page"), resumed ? resumed->frontPage : QString()));

    PrintRun run;
    run.templatePath = t.path;
    run.programFolder = t.programFolder;
    run.frontPage = page.sName;
    run.frontContent = page.bContext;
    // An empty back name leaves the run single-sided: no back page or content is set.
    const QString backName = cl.value(QStringLiteral("--back"), resumed ? resumed->backPage : QString());
    if (!backName.isEmpty()) {
        const PageRecord &back = t.savedPage(backName);
        run.backPage = back.sName;
        run.backContent = back.bContext;
    }
    run.turn = turn == QLatin1String("short") ? SheetTurn::ShortEdge : SheetTurn::LongEdge;
    // The sheet layout comes from the values stored on the front page.
    run.layout = SheetLayout::fromValues(ReadSheetLayout(page));
    run.tableFile = t.existingTablePath(tableName);
    run.tableName = tableName;
    // The user counts slots from 1, the run from 0: --start-slot 3 gives 2, and an absent option
    // gives 0.
    run.startSlot = cl.integer(QStringLiteral("--start-slot"), 1, 1) - 1;
    // Copies default to the resumed run's count, or 1 without --resume.
    run.copies = cl.integer(QStringLiteral("--copies"), resumed ? resumed->copies : 1, 1);
    run.reason = cl.value(QStringLiteral("--reason"), resumed ? resumed->reason : QString()).trimmed();
    // The id of the resumed run, 0 when none is resumed.
    run.resumes = resumed ? resumed->id : 0;
    run.copiesField = cl.value(QStringLiteral("--copies-field"));
    // Given but blank is a usage error; absent leaves copiesField empty.
    if (cl.has(QStringLiteral("--copies-field")) && run.copiesField.trimmed().isEmpty())
        throw UsageError(tr("--copies-field 需要一个字段名"));
    run.continueCount = cl.has(QStringLiteral("--continue-count"));
    run.paper = PaperFromCommandLine(cl);
    run.calibration = calibration;
    run.vector = cl.has(QStringLiteral("--vector"));
    run.threads = cl.integer(QStringLiteral("--threads"), 0, 1);
    // The PDF path is made absolute against the current directory.
    if (toPdf)
        run.pdfFile = QFileInfo(cl.value(QStringLiteral("--pdf"))).absoluteFilePath();
    else
        run.printerName = cl.value(QStringLiteral("--printer"));

    // The table is loaded before rows are chosen, since --records is parsed against its record
    // count; the chosen rows are handed over later through setRows.
    LoadedPrintRun ready(run);
    run.rows = ParseRecordRange(cl.value(QStringLiteral("--records")), ready.table().recordCount());
    // Only what the log says is still to print; an empty choice would mean every record.
    if (cl.has(QStringLiteral("--unprinted"))) {
        std::vector<int> unprinted = UnprintedRowsFor(t.programFolder, run.tableFile, ready.table(), run.frontPage);
        // When --records chose rows, only unprinted rows also in that choice remain: unprinted 2,
        // 5, 9 with a choice of 5, 9, 12 leaves 5 and 9.
        if (!run.rows.empty())
            std::erase_if(unprinted, [&](int r) { return std::find(run.rows.begin(), run.rows.end(), r) == run.rows.end(); });
        // Nothing to print is not an error: a note on stderr and exit code 0.
        if (unprinted.empty()) {
            PrintLine(stderr, QStringLiteral("kartovo-cli: ") + tr("没有未打印的记录，没有打印"));
            return 0;
        }
        run.rows = std::move(unprinted);
    }
    if (resumed) {
        QStringList missing;
        // The rows are replaced by the rows of the keys still to go, matched through the run's key
        // field; keys no longer in the table are collected in missing and only warned about.
        run.rows = RowsOfKeys(ready.table(), resumed->keyField, resumed->keysToGo, &missing);
        for (const QString &key : std::as_const(missing))
            PrintLine(stderr, QStringLiteral("kartovo-cli: ") + tr("警告：记录 %1 已不在数据表中，跳过").arg(key));
        // Every remaining key gone, or none left: exit code 0 without printing.
        if (run.rows.empty()) {
            PrintLine(stderr, QStringLiteral("kartovo-cli: ") + tr("运行 %1 没有还要打印的证件").arg(resumed->id));
            return 0;
        }
    }
    ready.setRows(run.rows);
    // Run-level errors, checked against the table's record count, are joined one per line into one
    // thrown error.
    const PrintRunProblems runProblems = CheckPrintRun(run, ready.table().recordCount());
    if (!runProblems.ok())
        throw KartovoError(runProblems.errors.join(QLatin1Char('\n')));

    // With --strict, every chosen record is checked before anything is sent; problems go to stderr
    // as CSV and nothing is printed.
    if (cl.has(QStringLiteral("--strict"))) {
        const std::vector<PrintProblem> problems = CheckPrintRecords(ready.checkRequest());
        if (!problems.empty()) {
            WriteProblemsCsv(stderr, problems);
            PrintLine(stderr, QStringLiteral("kartovo-cli: ") + tr("检查发现 %1 个问题，没有打印").arg(problems.size()));
            return kExitProblems;
        }
    }

    Progress progress(tr("打印证件"));
    MergeWarnings warnings;
    SheetPrintOptions options;
    // Both callbacks capture locals by reference; they are used only by the print calls below,
    // inside this function.
    options.progress = [&](int done, int total) { progress.update(done, total); };
    options.mergeProblem = [&](int row, const QString &message) { warnings.add(row, message); };

    SheetPrintResult result;
    if (toPdf) {
        // Painted into a temporary file and renamed over the target only when complete: a kill
        // or a full disk leaves an earlier PDF as it was.
        result = PrintRunToPdfLogged(ready, options);
    } else {
        // The printer is looked up by name before it is set up; the error lists the available
        // printers joined with "、", or says there are none.
        if (QPrinterInfo::printerInfo(run.printerName).isNull()) {
            const QStringList available = QPrinterInfo::availablePrinterNames();
            throw KartovoError(available.isEmpty() ? tr("没有打印机 \"%1\"（本机没有可用的打印机）").arg(run.printerName)
                                                   : tr("没有打印机 \"%1\"（可用：%2）").arg(run.printerName, available.join(QStringLiteral("、"))));
        }
        QPrinter printer(QPrinter::HighResolution);
        SetUpPrinterForRun(printer, run);
        result = PrintRunToPrinter(ready, printer, options);
    }
    // Merge warnings gathered during printing are printed after the job, then the count of cards
    // and sheets goes to stderr.
    warnings.print();
    PrintLine(stderr, tr("已打印 %1 张证件，%2 页").arg(result.cards).arg(result.sheets));
    return 0;
}
