// The designer's record view on the sample badge (photo, name, department, a Code 128 of the
// employee number): switching to another record (the card merged from the record and painted,
// grid and selection handles over it) against repainting the same page in the design view, in
// one run, each step measured in processor time of the painting thread. The first pass through
// the table decodes every photo (cold); later passes take them from the cache (warm).
// Target: a switch costs at most 1.5 x the design view's repaint and less than a 60 Hz frame.
// Usage: bench_recordview [rounds] [--camera]   (runs on the offscreen platform; --camera makes
// the sample photos 3000 x 4000 JPEGs first, as a phone takes them)
#include "BenchClock.h"

#include "app/RecordBrowser.h"
#include "designer/DesignSurface.h"
#include "designer/PageView.h"

#include "common/Paths.h"
#include "document/Editor_U.h"
#include "document/TemplateFile.h"
#include "output/JpegIO.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Processor milliseconds of one call.
template <typename F>
double cpuMs(F &&work)
{
    const double start = ThreadCpuSeconds();
    work();
    return (ThreadCpuSeconds() - start) * 1000.0;
}

void makeCameraPhotos(const QString &folder)
{
    QDirIterator it(folder, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QImage small(path);
        QFile f(path);
        if (small.isNull() || !f.open(QIODevice::WriteOnly))
            continue;
        f.write(EncodeJpeg(small.scaled(3000, 4000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 90));
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rounds = 150;
    bool camera = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--camera")
            camera = true;
        else
            rounds = std::max(1, atoi(argv[i]));
    }

    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    if (QProcess::execute(QStringLiteral(KARTOVO_SAMPLES), {folder}) != 0) {
        std::fputs("bench_recordview: the sample library could not be written\n", stderr);
        return 1;
    }
    paths::setProgramFolder(folder);
    if (camera)
        makeCameraPhotos(folder + QStringLiteral("samples/photos"));
    const QString templatePath = folder + QStringLiteral("template/示例/员工证.tml");
    const TemplateFile tpl = ReadTemplateFile(templatePath);
    TEditor_F page;
    page.LoadContent(tpl.pages.front().bContext);

    RecordBrowser records;
    records.setTableFolder(TableFolderFor(templatePath, folder));
    if (records.count() == 0) {
        std::fprintf(stderr, "bench_recordview: no records (%s)\n", qPrintable(records.problem()));
        return 1;
    }

    DesignSurface designer;
    PageView view(&page);
    designer.setDesignedView(&view);
    designer.setActive(true);
    view.show();
    designer.setSelection({page.objectAt(page.objectCount() - 1)});
    QImage frame(view.size(), QImage::Format_RGB32);
    const PageView::CardSource recordView = [&records](const TEditor_F &p) { return records.mergedPage(p); };

    // Interleaved, so that a slow spell of the machine falls on both alike.
    std::vector<double> design, cold, warm;
    const int n = records.count();
    for (int i = 0; i < rounds + n; ++i) {
        view.setCardSource({});
        design.push_back(cpuMs([&] { view.render(&frame); }));
        view.setCardSource(recordView);
        const double ms = cpuMs([&] {
            records.setCurrent((i + 1) % n);
            view.render(&frame);
        });
        (i < n ? cold : warm).push_back(ms);
    }

    const double d = median(design);
    const auto report = [d](const char *what, double m) {
        std::printf("%-34s median %7.2f ms  %5.2f x design repaint  (%.2f x a 60 Hz frame)\n", what, m, m / d,
                    m / kFrameMs);
    };
    std::printf("sample badge %d x %d px, %d records%s, %d rounds, processor time\n", page.Width, page.Height, n,
                camera ? " (3000 x 4000 photos)" : "", rounds);
    report("design view repaint", d);
    report("record switch, photo decoded", median(cold));
    report("record switch, photo cached", median(warm));
    std::printf("photos decoded: %d\n", records.pictures().decodeCount());
    return 0;
}
