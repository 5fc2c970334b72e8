// kartovo-cli print: every record of a table on sheets by the page's sheet layout, to a PDF
// file or a printer, as the designer prints them.
#include "CliTemplate.h"

#include "common/Error.h"
#include "document/Editor_U.h"
#include "output/CardBatch.h"
#include "output/PdfFile.h"
#include "output/Report.h"
#include "output/ReportBuild.h"
#include "output/SheetLayout.h"
#include "store/ClientDataSet.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
QString tr(const char *s) { return QCoreApplication::translate("kartovo-cli", s); }

} // namespace

int RunPrint(const QStringList &args)
{
    const CommandLine cl = ParseCommandLine(args, {QStringLiteral("--template"), QStringLiteral("--table"),
                                                   QStringLiteral("--page"), QStringLiteral("--pdf"),
                                                   QStringLiteral("--printer"), QStringLiteral("--threads"),
                                                   QStringLiteral("--program-folder")});
    if (cl.help) {
        PrintLine(stdout, tr(
            "用法: kartovo-cli print --template FILE.tml --table NAME [--page NAME]\n"
            "                        (--pdf FILE | --printer NAME) [--threads N] [--program-folder DIR]\n"
            "把数据表的每条记录合并到页面（默认第一页），按该页面的证件打印样式（行数、列数、证件大小、\n"
            "间距、页偏移）排到 A4 纸上，打印到 PDF 文件或指定的打印机。证件按页面的完整分辨率输出。"));
        return 0;
    }
    const bool toPdf = cl.has(QStringLiteral("--pdf"));
    if (toPdf == cl.has(QStringLiteral("--printer")))
        throw UsageError(tr("请给出 --pdf 或 --printer 之一"));
    const OpenedTemplate t = OpenTemplateFromCommandLine(cl);
    const QString tableName = cl.required(QStringLiteral("--table"));
    const QString tablePath = t.existingTablePath(tableName);
    if (t.file.pages.empty())
        throw KartovoError(tr("模板没有已保存的页面"));
    const PageRecord *page = &t.file.pages.front();
    if (cl.has(QStringLiteral("--page"))) {
        page = nullptr;
        QStringList names;
        for (const PageRecord &p : t.file.pages) {
            names.append(p.sName);
            if (!page && p.sName == cl.value(QStringLiteral("--page")))
                page = &p;
        }
        if (!page)
            throw KartovoError(tr("模板中没有页面 \"%1\"（现有页面：%2）").arg(cl.value(QStringLiteral("--page")), names.join(QStringLiteral("、"))));
    }
    if (page->bContext.isEmpty())
        throw KartovoError(tr("页面 \"%1\" 还没有保存内容").arg(page->sName));

    ClientDataSet table;
    table.loadFromFile(tablePath);
    CardTemplate card(page->bContext);
    card.setPictureFolder(t.programFolder);
    SheetSource source;
    source.card = &card;
    source.table = &table;
    source.layout = SheetLayout::fromValues(ReadSheetLayout(*page));
    source.threads = cl.integer(QStringLiteral("--threads"), 0, 1);
    const std::int64_t sheets = source.layout.sheetCount(table.recordCount());
    if (sheets == 0)
        throw KartovoError(table.recordCount() == 0 ? tr("数据表 \"%1\" 没有记录").arg(tableName)
                                                    : tr("页面 \"%1\" 的打印样式放不下任何证件").arg(page->sName));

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
        PdfFileOutput pdf(QFileInfo(cl.value(QStringLiteral("--pdf"))).absoluteFilePath());
        pdf.writer().setTitle(t.file.sName);
        QPainter painter;
        if (!painter.begin(&pdf.writer()))
            throw KartovoError(tr("无法写入 PDF 文件 \"%1\"").arg(pdf.path()));
        result = PrintSheets(painter, pdf.writer(), source, options);
        if (!painter.end())
            throw KartovoError(tr("无法写入 PDF 文件 \"%1\"：打印没有完成").arg(pdf.path()));
        pdf.commit();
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
