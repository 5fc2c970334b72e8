// What the content that follows the data costs in a picture export: the same 300 dpi card
// (a photo, a name, a department, a card number, an expiry date, a coloured band, a stamp and
// a Code 128) exported twice from the same table, once plain (every value bound to a field
// that already holds it, the band and the stamp fixed) and once designed with the data (the
// number and the code from a counter, the expiry date four years after 入职日期, the band
// coloured by 部门, the stamp shown by a condition, the name shrunk and wrapped to its box).
// Both draw the same things on every card, so the difference is the merge's and the fitting's.
// The two alternate round after round; the best of each is compared, by wall clock and by
// processor time per card.
//   bench_datakinds [cards]   (default 1000)
#include "BenchClock.h"

#include "common/Units.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "output/CardBatch.h"
#include "output/JpegIO.h"
#include "output/PictureExport.h"
#include "store/ClientDataSet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int kPhotos = 20;
constexpr int kRounds = 5;

QByteArray makePhoto(int seed)
{
    QImage img(600, 800, QImage::Format_RGB32);
    QRandomGenerator rng(quint32(seed + 1));
    for (int y = 0; y < img.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int n = int(rng.bounded(24)) - 12;
            line[x] = qRgb(qBound(0, 90 + x / 6 + n, 255), qBound(0, 110 + y / 8 + n, 255), qBound(0, 150 + seed * 4 + n, 255));
        }
    }
    QPainter p(&img);
    p.setBrush(QColor(230, 190, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(170, 150, 260, 340));
    p.end();
    return EncodeJpeg(img, 90, 300);
}

std::unique_ptr<TAALabel> text(const QRect &box, int size, const QString &name)
{
    auto t = std::make_unique<TAALabel>();
    t->Name = name;
    t->setBounds(box);
    t->AutoSize = false;
    t->Effect.Transparent = true;
    t->Font.Name = QStringLiteral("黑体");
    t->Font.Size = size;
    t->Font.Color = clBlack;
    return t;
}

// The card, plain or designed with the data.
QByteArray makeCard(bool withData)
{
    const int dpi = 300;
    TEditor_F page(QStringLiteral("正面"), MmToPixels(dpi, 85.6f), MmToPixels(dpi, 54.0f), dpi);
    page.Color = clWhite;

    auto band = std::make_unique<TShape>();
    band->setBounds(QRect(0, 0, page.Width, 80));
    band->Brush.Color = RGBColor(200, 0, 0);
    band->Pen.Width = 0;
    if (withData)
        band->ColorMap = {QStringLiteral("部门"), {{QStringLiteral("行政部"), RGBColor(200, 0, 0)},
                                                   {QStringLiteral("研发部"), RGBColor(0, 0, 200)},
                                                   {QStringLiteral("销售部"), RGBColor(0, 150, 0)}}};
    page.addObject(std::move(band));

    auto photo = std::make_unique<TRotateImage>();
    photo->setBounds(QRect(MmToPixels(dpi, 5), MmToPixels(dpi, 9), MmToPixels(dpi, 25), MmToPixels(dpi, 32)));
    photo->Hint = QStringLiteral("照片");
    photo->Stretch = true;
    photo->UniqueSize = false;
    page.addObject(std::move(photo));

    auto name = text(QRect(MmToPixels(dpi, 33), 110, 560, 140), 16, QStringLiteral("姓名"));
    name->Hint = QStringLiteral("姓名");
    if (withData) {
        name->ShrinkToFit = true;
        name->MinFontSize = 8;
        name->MaxLines = 2;
    }
    page.addObject(std::move(name));

    auto unit = text(QRect(MmToPixels(dpi, 33), 260, 560, 60), 10, QStringLiteral("部门"));
    unit->Hint = QStringLiteral("部门");
    page.addObject(std::move(unit));

    auto number = text(QRect(MmToPixels(dpi, 33), 330, 560, 60), 10, QStringLiteral("编号"));
    if (withData)
        number->Pattern = QStringLiteral("编号 {计数:1,1,6}");
    else
        number->Hint = QStringLiteral("编号文字");
    page.addObject(std::move(number));

    auto expiry = text(QRect(MmToPixels(dpi, 33), 400, 560, 60), 10, QStringLiteral("有效期"));
    if (withData)
        expiry->Pattern = QStringLiteral("有效期至 {入职日期+4年:yyyy年M月d日}");
    else
        expiry->Hint = QStringLiteral("有效期文字");
    page.addObject(std::move(expiry));

    auto stamp = text(QRect(page.Width - 300, 110, 260, 120), 20, QStringLiteral("章"));
    stamp->Caption = QStringLiteral("访客");
    stamp->Font.Color = RGBColor(200, 0, 0);
    if (withData)
        stamp->ShowWhen = {QStringLiteral("类别"), ShowOp::In, QStringLiteral("访客|临时|外包")};
    page.addObject(std::move(stamp));

    auto bar = std::make_unique<TBarCode>();
    bar->setBounds(QRect(MmToPixels(dpi, 33), 480, MmToPixels(dpi, 45), 130));
    bar->BarType = barcode::bcCode128B;
    bar->Modul = 3;
    bar->Color = clWhite;
    bar->BevelOuter = bvNone;
    bar->SetBarCode(QStringLiteral("000000"));
    if (withData)
        bar->Pattern = QStringLiteral("{计数:1,1,6}");
    else
        bar->Hint = QStringLiteral("编号");
    page.addObject(std::move(bar));
    return page.SaveContent();
}

struct Best
{
    double seconds = 1e30;
    double cpuMsPerCard = 1e30;
};

void exportOnce(const PictureExportRequest &request, const QString &folder, int cards, Best &best)
{
    QDir(folder).removeRecursively();
    PictureExportRequest r = request;
    r.exportFolder = folder;
    const double cpu = ProcessCpuSeconds();
    QElapsedTimer timer;
    timer.start();
    const PictureExportResult result = ExportPictures(r);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const double cpuMs = (ProcessCpuSeconds() - cpu) * 1e3 / cards;
    if (result.cardsWritten != cards)
        std::printf("only %d cards written\n", result.cardsWritten);
    best.seconds = std::min(best.seconds, seconds);
    best.cpuMsPerCard = std::min(best.cpuMsPerCard, cpuMs);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int cards = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 1000;

    QTemporaryDir dir;
    const QString photoFolder = dir.filePath(QStringLiteral("photos"));
    const QString tableFolder = dir.filePath(QStringLiteral("table"));
    QDir().mkpath(photoFolder);
    QDir().mkpath(tableFolder);
    QStringList photoPaths;
    for (int i = 0; i < kPhotos; ++i) {
        photoPaths << photoFolder + QStringLiteral("/%1.jpg").arg(i);
        QFile f(photoPaths.last());
        f.open(QIODevice::WriteOnly);
        f.write(makePhoto(i));
    }

    ClientDataSet table;
    for (const char *f : {"姓名", "部门", "类别", "入职日期", "照片", "编号", "编号文字", "有效期文字"})
        table.addFieldDef(QString::fromUtf8(f), FieldType::ftString, 255);
    table.createDataSet();
    const QStringList departments{QStringLiteral("行政部"), QStringLiteral("研发部"), QStringLiteral("销售部")};
    const QStringList kinds{QStringLiteral("访客"), QStringLiteral("临时"), QStringLiteral("外包")};
    for (int i = 0; i < cards; ++i) {
        // One name in ten is too long for its line: the designed card shrinks and wraps it.
        const QString name = i % 10 == 0 ? QStringLiteral("欧阳娜娜·阿卜杜热西提买买提%1").arg(i)
                                         : QStringLiteral("持卡人%1").arg(i);
        const QDate joined = QDate(2020, 1, 1).addDays(i);
        const QString number = QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0'));
        table.appendRow({name, departments.at(i % 3), kinds.at(i % 3), joined.toString(QStringLiteral("yyyy-MM-dd")),
                         photoPaths.at(i % kPhotos), number, QStringLiteral("编号 ") + number,
                         QStringLiteral("有效期至 ") + joined.addYears(4).toString(QStringLiteral("yyyy年M月d日"))});
    }
    table.saveToFile(tableFolder + QStringLiteral("/员工.DBF"));

    const auto request = [&](bool withData) {
        PageRecord page;
        page.sName = QStringLiteral("正面");
        page.bContext = makeCard(withData);
        PictureExportRequest r;
        r.pages = {page};
        r.checkedPages = {page.sName};
        r.tableFolder = tableFolder;
        r.tableName = QStringLiteral("员工");
        r.fileNameField = QStringLiteral("编号");
        return r;
    };
    const PictureExportRequest plain = request(false);
    const PictureExportRequest withData = request(true);

    std::printf("%d cards at 300 dpi, %d threads, plain and designed with the data alternating, best of %d rounds\n",
                cards, DefaultCardThreads(), kRounds);
    Best a, b;
    for (int round = 0; round < kRounds; ++round) {
        exportOnce(plain, dir.filePath(QStringLiteral("a")), cards, a);
        exportOnce(withData, dir.filePath(QStringLiteral("b")), cards, b);
        std::printf("  round %d: best so far plain %.3f s, with data %.3f s\n", round + 1, a.seconds, b.seconds);
    }
    std::printf("                          seconds   cpu ms/card\n");
    std::printf("plain card:               %7.3f   %6.2f\n", a.seconds, a.cpuMsPerCard);
    std::printf("designed with the data:   %7.3f   %6.2f\n", b.seconds, b.cpuMsPerCard);
    std::printf("cost of the data kinds: %+.1f %% of the export time, %+.1f %% of the processor time per card "
                "(target < 5 %%)\n",
                100.0 * (b.seconds / a.seconds - 1.0), 100.0 * (b.cpuMsPerCard / a.cpuMsPerCard - 1.0));
    return 0;
}
