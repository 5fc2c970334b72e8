// The print log's cost: printing cards to a PDF file with the log and without it (one run of
// each, in this process), the log's own work for such a run on its own (noting the run and
// its cards, marking them, confirming them), and the window "打印记录" opened on a log of
// 100 000 entries.
// Usage: bench_printlog [cards] [threads]   (runs on the offscreen platform)
#include "printing/PrintLog_U.h"

#include "BenchClock.h"
#include "common/Units.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "output/PrintRun.h"
#include "printlog/PrintLog.h"
#include "printlog/PrintLogQuery.h"
#include "printlog/RunLog.h"
#include "store/ClientDataSet.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// An ID-1 card at 300 dpi: a photo, a name, a unit and a barcode, every value from the record.
QByteArray cardPage()
{
    // MmToPixels turns the ID-1 size of 85.6 x 54 mm into pixels at this dpi. The Hint of each
    // object below matches one of the four field names that writeTable defines (照片, 姓名, 单位, 编号).
    const int dpi = 300;
    TEditor_F page(QStringLiteral("正面"), MmToPixels(dpi, 85.6f), MmToPixels(dpi, 54.0f), dpi);
    auto photo = std::make_unique<TRotateImage>();
    photo->setBounds(QRect(50, 110, 300, 400));
    photo->Stretch = true;
    photo->UniqueSize = false;
    photo->Hint = QStringLiteral("照片");
    page.addObject(std::move(photo));
    // Both labels come from one loop over tuples. Each tuple holds the field name, the top edge in
    // pixels and the font size: 姓名 at 130 px in 16 pt, and 单位 at 240 px in 10 pt. The field name
    // serves as both the caption and the hint.
    for (const auto &[field, top, size] : {std::tuple{"姓名", 130, 16}, std::tuple{"单位", 240, 10}}) {
        auto t = std::make_unique<TAALabel>();
        t->setBounds(QRect(400, top, 0, 0));
        t->Caption = QString::fromUtf8(field);
        t->Font.Size = size;
        t->Effect.Transparent = true;
        t->Hint = QString::fromUtf8(field);
        page.addObject(std::move(t));
    }
    auto bar = std::make_unique<TBarCode>();
    bar->setBounds(QRect(400, 400, 500, 130));
    bar->BarType = barcode::bcCode128B;
    bar->SetBarCode(QStringLiteral("ID0000000000"));
    bar->Modul = 3;
    bar->AutoWidth = true;
    bar->BevelOuter = bvNone;
    bar->Hint = QStringLiteral("编号");
    page.addObject(std::move(bar));
    // The serialized page becomes run.frontContent in main. It is the only page this run prints.
    return page.SaveContent();
}

// Twenty photos are written once and shared: record i uses photo i % 20. For example, record 45
// gets photo5.jpg.
QString writeTable(const QString &folder, int records)
{
    QStringList photos;
    for (int i = 0; i < 20; ++i) {
        QImage img(600, 800, QImage::Format_RGB32);
        // The hue steps by 17, covering 0 to 323 for i = 0..19, so each photo has its own colour.
        img.fill(QColor::fromHsv(i * 17, 120, 200));
        photos << QDir(folder).filePath(QStringLiteral("photo%1.jpg").arg(i));
        img.save(photos.last(), "jpg", 90);
    }
    ClientDataSet table;
    table.addFieldDef(QStringLiteral("编号"), FieldType::ftString, 20);
    table.addFieldDef(QStringLiteral("姓名"), FieldType::ftString, 20);
    table.addFieldDef(QStringLiteral("单位"), FieldType::ftString, 60);
    table.addFieldDef(QStringLiteral("照片"), FieldType::ftString, 250);
    table.createDataSet();
    // Keys count up from ID2024000000, one per record. The unit cycles through 37 values.
    for (int i = 0; i < records; ++i)
        table.appendRow({QStringLiteral("ID%1").arg(2024000000 + i), QStringLiteral("持卡人%1").arg(i),
                         QStringLiteral("第%1中学").arg(i % 37), photos.at(i % photos.size())});
    // The table lies under table/证件/学生卡, the same sub-path that main's template path uses under
    // template/.
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("table/证件/学生卡")));
    const QString path = QDir(folder).filePath(QStringLiteral("table/证件/学生卡/学生.DBF"));
    table.saveToFile(path);
    return path;
}

// Converts nanoseconds to seconds.
double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    // A platform already chosen in the environment is kept. The variable has to be set before
    // QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The card count is at least 9. An argument of 3, or a non-numeric one (toInt gives 0), yields
    // 9. Without the argument the count is 10000.
    const int cards = args.size() > 1 ? std::max(9, args.at(1).toInt()) : 10000;
    const int threads = args.size() > 2 ? args.at(2).toInt() : 0;

    // Every file the benchmark writes lives in this folder, which QTemporaryDir removes when it
    // goes out of scope.
    QTemporaryDir dir;
    PrintRun run;
    run.programFolder = dir.path();
    run.templatePath = QDir(dir.path()).filePath(QStringLiteral("template/证件/学生卡.tml"));
    run.frontPage = QStringLiteral("正面");
    run.frontContent = cardPage();
    run.layout = SheetLayout::fromValues(SheetLayoutValues{5, 2, 85.6, 54, 3, 3, 10, 10});
    run.tableFile = writeTable(dir.path(), cards);
    run.tableName = QStringLiteral("学生");
    run.threads = threads;

    // The same run with and without the log, one after the other.
    double wall[2] = {};
    double cpu[2] = {};
    // Index 0 is the plain run and index 1 the logged one. wall[0] and cpu[0] serve as the
    // baselines in the percentages below.
    for (int logged = 0; logged < 2; ++logged) {
        run.pdfFile = QDir(dir.path()).filePath(logged ? QStringLiteral("logged.pdf") : QStringLiteral("plain.pdf"));
        // Each pass builds its LoadedPrintRun after pdfFile is set, so the two runs write separate
        // files.
        LoadedPrintRun loaded(run);
        // This is processor time of the whole process, so it includes any worker threads the print
        // run uses.
        const double cpu0 = ProcessCpuSeconds();
        QElapsedTimer t;
        t.start();
        const SheetPrintResult result = logged ? PrintRunToPdfLogged(loaded) : PrintRunToPdf(loaded);
        wall[logged] = seconds(t);
        cpu[logged] = ProcessCpuSeconds() - cpu0;
        std::printf("%-28s %6d cards  %8.2f s  (processor %8.2f s)\n", logged ? "PDF with the print log" : "PDF without the print log",
                    result.cards, wall[logged], cpu[logged]);
    }

    // The log's own work for such a run, alone: noted, every card marked, confirmed.
    std::vector<double> alone;
    // Three repetitions, sorted afterwards, so alone[1] is the median.
    for (int i = 0; i < 3; ++i) {
        run.pdfFile = QDir(dir.path()).filePath(QStringLiteral("alone.pdf"));
        LoadedPrintRun loaded(run);
        SheetPrintOptions options;
        QElapsedTimer t;
        t.start();
        // The log is constructed inside the timed span, so its setup counts as well.
        PrintRunLog log(loaded, LogOutput::Pdf);
        log.attach(options);
        // No page is painted. The callbacks on options are invoked directly, once per card and
        // once for the commit, so only the work behind them is timed.
        for (int r = 0; r < cards; ++r)
            options.cardPainted({r, 0, 0});
        options.beforeCommit(SheetPrintResult{});
        log.finish(RunOutcome::Out);
        alone.push_back(seconds(t));
    }
    std::sort(alone.begin(), alone.end());
    // The median is shown as a share of the plain PDF's wall time. For example, 0.05 s against 20
    // s gives 0.25 %.
    std::printf("the log alone for %d cards: %.3f s (median of 3) = %.2f %% of the PDF without it\n", cards, alone[1],
                100.0 * alone[1] / wall[0]);
    // A positive value means the logged run took longer. Each figure rests on a single run.
    std::printf("with the log minus without it: %+.2f %% wall, %+.2f %% processor (noisy: one run each)\n",
                100.0 * (wall[1] - wall[0]) / wall[0], 100.0 * (cpu[1] - cpu[0]) / cpu[0]);

    // A log of 100 000 entries, and the window opened on it.
    QTemporaryDir big;
    {
        // The block ends the writer's lifetime before the file is measured and reopened for
        // reading.
        PrintLog log(big.path(), PrintLog::Access::Write);
        // 100 runs of 1000 cards each make the 100 000 entries.
        for (int r = 0; r < 100; ++r) {
            LogRunStart start;
            start.output = LogOutput::Pdf;
            start.templatePath = QStringLiteral("template/证件/学生卡.tml");
            start.frontPage = QStringLiteral("正面");
            // The runs cycle over seven table names.
            start.tablePath = QStringLiteral("table/证件/学生卡/学生%1.DBF").arg(r % 7);
            start.tableName = QStringLiteral("学生%1").arg(r % 7);
            start.keyField = QStringLiteral("编号");
            start.destination = QStringLiteral("/srv/cards/run%1.pdf").arg(r);
            std::vector<LogCard> planned;
            std::vector<std::pair<int, int>> rows;
            for (int c = 0; c < 1000; ++c) {
                // The key combines the run and the card, so keys are unique across the whole log.
                // For example, run 3, card 5 gives ID2024003005.
                const QString key = QStringLiteral("ID%1").arg(2024000000 + r * 1000 + c);
                planned.push_back({c, key, QStringLiteral("编号=%1；姓名=持卡人%2；单位=第%3中学").arg(key).arg(c).arg(c % 37),
                                   QStringLiteral("正面"), 1, {}, {}});
                rows.emplace_back(c, 1);
            }
            // Each run goes through beginRun, stageRows and finishRun using the id that beginRun
            // returns.
            const qint64 id = log.beginRun(start, planned);
            log.stageRows(id, rows);
            log.finishRun(id, RunOutcome::Out);
        }
    }
    // Megabytes here are decimal (1e6 bytes).
    std::printf("log of 100 000 entries: %.1f MB\n", QFileInfo(PrintLog::filePath(big.path())).size() / 1e6);
    QElapsedTimer t;
    t.start();
    {
        PrintLog log(big.path(), PrintLog::Access::Read);
        // A default LogFilter is used, and the number of rows read is printed alongside the time.
        const std::vector<LogRow> rows = ReadLog(log, LogFilter());
        std::printf("reading the 100 000 entries: %.3f s (%zu rows)\n", seconds(t), rows.size());
    }
    std::vector<double> opened;
    QString count;
    for (int i = 0; i < 3; ++i) {
        t.restart();
        // A new window is built on every pass, so each measurement includes loading the log.
        // processEvents and grab force the first paint into the timed span.
        TPrintLog_F window(big.path(), {});
        window.show();
        QCoreApplication::processEvents();
        window.view()->grab();
        opened.push_back(seconds(t));
        // Only the last window's count text is kept for the report.
        count = window.countText();
    }
    std::sort(opened.begin(), opened.end());
    std::printf("the window \"打印记录\" open and painted on 100 000 entries: %.3f s (median of 3; %s)\n", opened[1],
                qPrintable(count));
    return 0;
}
