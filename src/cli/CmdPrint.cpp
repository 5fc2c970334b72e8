// kartovo-cli print: the records of a table on sheets by the page's sheet layout, to a PDF
// file or a printer, as the designer prints them: a record range, a start slot, a printer
// calibration, backs behind their fronts, and the vector path.
#include "CliTemplate.h"

#include "common/Error.h"
#include "document/Editor_U.h"
#include "output/CardBatch.h"
#include "output/PrintCheck.h"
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

namespace {
QString tr(const char *s) { return QCoreApplication::translate("kartovo-cli", s); }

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

int RunPrint(const QStringList &args)
{
    const CommandLine cl = ParseCommandLine(args, {QStringLiteral("--template"), QStringLiteral("--table"),
                                                   QStringLiteral("--page"), QStringLiteral("--pdf"),
                                                   QStringLiteral("--printer"), QStringLiteral("--threads"),
                                                   QStringLiteral("--program-folder"), QStringLiteral("--records"),
                                                   QStringLiteral("--start-slot"), QStringLiteral("--offset"),
                                                   QStringLiteral("--scale"), QStringLiteral("--back"),
                                                   QStringLiteral("--turn")},
                                            {QStringLiteral("--strict"), QStringLiteral("--vector")});
    if (cl.help) {
        PrintLine(stdout, tr(
            "用法: kartovo-cli print --template FILE.tml --table NAME [--page NAME]\n"
            "                        (--pdf FILE | --printer NAME) [--threads N] [--program-folder DIR]\n"
            "                        [--records 5-20,31] [--start-slot N] [--offset X,Y] [--scale X,Y]\n"
            "                        [--back NAME [--turn long|short]] [--vector] [--strict]\n"
            "把数据表的记录合并到页面（默认第一页），按该页面的证件打印样式（行数、列数、证件大小、\n"
            "间距、页偏移）排到 A4 纸上，打印到 PDF 文件或指定的打印机。证件按页面的完整分辨率输出。\n"
            "  --records     只打印这些记录（从 1 起的记录号和范围，如 5-20,31）\n"
            "  --start-slot  第一张证件放在第一页的第 N 个位置（从 1 起，逐行从左到右），用于已用过一部分的卡纸\n"
            "  --offset      本次打印整体偏移 X,Y 毫米（校准打印机，正数向右、向下）\n"
            "  --scale       本次打印整体缩放 X,Y 百分比（校准打印机，100 为不缩放）\n"
            "  --back        双面：每页正面之后打印一页该页面的反面，反面证件落在正面证件的背后\n"
            "  --turn        纸张翻面的方式：long 沿长边翻（左右互换，默认），short 沿短边翻（上下互换）\n"
            "  --vector      矢量输出：文字为可搜索的文字，条码、线条和形状为矢量，图片按原分辨率嵌入一次\n"
            "  --strict      先检查全部记录（同 kartovo-cli check），有问题时不打印，列出问题并以退出码 3 结束"));
        return 0;
    }
    const bool toPdf = cl.has(QStringLiteral("--pdf"));
    if (toPdf == cl.has(QStringLiteral("--printer")))
        throw UsageError(tr("请给出 --pdf 或 --printer 之一"));
    if (cl.has(QStringLiteral("--turn")) && !cl.has(QStringLiteral("--back")))
        throw UsageError(tr("--turn 只和 --back 一起使用"));
    const QString turn = cl.value(QStringLiteral("--turn"), QStringLiteral("long"));
    if (turn != QLatin1String("long") && turn != QLatin1String("short"))
        throw UsageError(tr("--turn 只能是 long 或 short"));
    const Calibration calibration = calibrationOf(cl);

    const OpenedTemplate t = OpenTemplateFromCommandLine(cl);
    const QString tableName = cl.required(QStringLiteral("--table"));
    const QString tablePath = t.existingTablePath(tableName);
    const PageRecord &page = t.savedPage(cl.value(QStringLiteral("--page")));
    std::unique_ptr<CardTemplate> back;
    if (cl.has(QStringLiteral("--back")))
        back = std::make_unique<CardTemplate>(t.savedPage(cl.required(QStringLiteral("--back"))).bContext);

    ClientDataSet table;
    table.loadFromFile(tablePath);
    CardTemplate card(page.bContext);
    card.setPictureFolder(t.programFolder);
    if (back)
        back->setPictureFolder(t.programFolder);
    SheetSource source;
    source.card = &card;
    source.table = &table;
    source.layout = SheetLayout::fromValues(ReadSheetLayout(page));
    source.threads = cl.integer(QStringLiteral("--threads"), 0, 1);
    source.rows = ParseRecordRange(cl.value(QStringLiteral("--records")), table.recordCount());
    source.back = back.get();
    source.turn = turn == QLatin1String("short") ? SheetTurn::ShortEdge : SheetTurn::LongEdge;
    source.calibration = calibration;
    source.vector = cl.has(QStringLiteral("--vector"));
    const int startSlot = cl.integer(QStringLiteral("--start-slot"), 1, 1);
    if (source.layout.cardsPerSheet() > 0 && startSlot > source.layout.cardsPerSheet())
        throw KartovoError(tr("起始位置 %1 超出一页的证件数（%2）").arg(startSlot).arg(source.layout.cardsPerSheet()));
    source.startSlot = startSlot - 1;
    const std::int64_t sheets = source.sheetCount();
    if (sheets == 0)
        throw KartovoError(table.recordCount() == 0 ? tr("数据表 \"%1\" 没有记录").arg(tableName)
                                                    : tr("页面 \"%1\" 的打印样式放不下任何证件").arg(page.sName));

    if (cl.has(QStringLiteral("--strict"))) {
        PrintCheckRequest check;
        check.pages = {&card};
        if (back)
            check.pages.push_back(back.get());
        check.table = &table;
        check.rows = source.rows;
        const std::vector<PrintProblem> problems = CheckPrintRecords(check);
        if (!problems.empty()) {
            WriteProblemsCsv(stderr, problems);
            PrintLine(stderr, QStringLiteral("kartovo-cli: ") + tr("检查发现 %1 个问题，没有打印").arg(problems.size()));
            return kExitProblems;
        }
    }

    Progress progress(tr("打印证件"));
    MergeWarnings warnings;
    SheetPrintOptions options;
    options.first = 1;
    options.last = sheets;
    options.progress = [&](int done, int total) { progress.update(done, total); };
    options.mergeProblem = [&](int row, const QString &message) { warnings.add(row, message); };

    SheetPrintResult result;
    if (toPdf) {
        // Painted into a temporary file and renamed over the target only when complete: a kill
        // or a full disk leaves an earlier PDF as it was.
        result = PrintSheetsToPdf(QFileInfo(cl.value(QStringLiteral("--pdf"))).absoluteFilePath(),
                                  DefaultReportPageLayout(), t.file.sName, source, options);
    } else {
        QPrinter printer(QPrinter::HighResolution);
        printer.setFullPage(true);
        printer.setPageLayout(DefaultReportPageLayout());
        const QString name = cl.value(QStringLiteral("--printer"));
        if (QPrinterInfo::printerInfo(name).isNull()) {
            const QStringList available = QPrinterInfo::availablePrinterNames();
            throw KartovoError(available.isEmpty() ? tr("没有打印机 \"%1\"（本机没有可用的打印机）").arg(name)
                                                   : tr("没有打印机 \"%1\"（可用：%2）").arg(name, available.join(QStringLiteral("、"))));
        }
        printer.setPrinterName(name);
        printer.setDocName(t.file.sName);
        if (back)
            printer.setDuplex(source.turn == SheetTurn::ShortEdge ? QPrinter::DuplexShortSide : QPrinter::DuplexLongSide);
        QPainter painter;
        if (!painter.begin(&printer))
            throw KartovoError(tr("无法打开打印机 \"%1\"").arg(printer.printerName()));
        result = PrintSheets(painter, printer, source, options);
        if (!painter.end() || printer.printerState() == QPrinter::Error)
            throw KartovoError(tr("打印机 \"%1\" 没有完成打印").arg(name));
    }
    warnings.print();
    PrintLine(stderr, tr("已打印 %1 张证件，%2 页").arg(result.cards).arg(result.sheets));
    return 0;
}
