// Renders a typical ID card (85.6 x 54 mm at 300 dpi: photo, two CJK text lines, a Code 128
// barcode and a frame) on one core: cards per second and the time each element takes.
// Usage: bench_render [seconds per measurement] [--save card.png]
#include "common/Units.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "render/PagePainter.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <functional>
#include <random>

namespace {

// Synthetic photo: a colour gradient plus noise. The fixed seed 7 gives the same pixels, and so
// the same JPEG, on every run.
QByteArray photoJpeg(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> noise(-12, 12);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int n = noise(rng);
            // Red rises from 90 toward 210 across x, green from 110 toward 210 down y, and blue
            // stays at 160. Noise of ±12 is added, and each channel is clamped to 0..255.
            img.setPixel(x, y, qRgb(qBound(0, 90 + x * 120 / w + n, 255), qBound(0, 110 + y * 100 / h + n, 255),
                                    qBound(0, 160 + n, 255)));
        }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "jpg", 90);
    return bytes;
}

// The order of objects added here is photo, name, unit, barcode, frame. The labels array in main
// relies on that order, index for index.
std::unique_ptr<TEditor_F> typicalCard()
{
    const int dpi = 300;
    auto page = std::make_unique<TEditor_F>(QStringLiteral("正面"), MmToPixels(dpi, 85.6f), MmToPixels(dpi, 54.0f), dpi);

    auto photo = std::make_unique<TRotateImage>();
    photo->Picture.loadFromBytes(photoJpeg(600, 800));
    photo->setBounds(QRect(50, 110, 300, 400));
    photo->Stretch = true;
    photo->UniqueSize = false;
    page->addObject(std::move(photo));

    auto name = std::make_unique<TAALabel>();
    name->setBounds(QRect(400, 130, 0, 0));
    name->Caption = QStringLiteral("姓名：张三丰");
    name->Font.Name = QStringLiteral("宋体");
    name->Font.Size = 16;
    name->Font.Bold = true;
    name->Effect.Transparent = true;
    page->addObject(std::move(name));

    auto unit = std::make_unique<TAALabel>();
    unit->setBounds(QRect(400, 240, 0, 0));
    unit->Caption = QStringLiteral("单位：北京市海淀区第一中学");
    unit->Font.Name = QStringLiteral("宋体");
    unit->Font.Size = 10;
    unit->Effect.Transparent = true;
    page->addObject(std::move(unit));

    auto bar = std::make_unique<TBarCode>();
    bar->setBounds(QRect(400, 400, 500, 130));
    bar->BarType = barcode::bcCode128B;
    bar->SetBarCode(QStringLiteral("ID2024000123"));
    bar->Modul = 3;
    bar->AutoWidth = true;
    bar->BevelOuter = bvNone;
    bar->TextShow = tsBarCode;
    bar->Color = clWhite;
    page->addObject(std::move(bar));

    auto frame = std::make_unique<TShape>();
    // The frame spans the whole page and is added last, matching the last entry of labels.
    frame->setBounds(QRect(0, 0, page->Width, page->Height));
    frame->Brush.Style = bsClear;
    frame->Pen.Width = 6;
    frame->Pen.Color = RGBColor(0, 60, 140);
    page->addObject(std::move(frame));
    return page;
}

// Runs fn repeatedly for about `seconds`; returns the mean time per call in microseconds.
double measure(double seconds, const std::function<void()> &fn)
{
    // The warm-up call is not timed.
    fn(); // warm caches (glyphs, fonts)
    QElapsedTimer timer;
    timer.start();
    long long calls = 0;
    // For any positive seconds the condition holds at the start, so calls is at least 1 and the
    // division below is defined.
    while (timer.nsecsElapsed() < qint64(seconds * 1e9)) {
        fn();
        ++calls;
    }
    return timer.nsecsElapsed() / 1000.0 / double(calls);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    double seconds = 2.0;
    QString savePath;
    const QStringList args = app.arguments();
    // Any argument other than --save and its value is taken as the seconds, with a floor of 0.1. A
    // non-numeric argument parses as 0 and so becomes 0.1.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--save") && i + 1 < args.size())
            savePath = args[++i];
        else
            seconds = qMax(0.1, args[i].toDouble());
    }

    const std::unique_ptr<TEditor_F> card = typicalCard();
    // Rendered once to learn the size and, if asked, to save the image; this render is not timed.
    const QImage sample = render::renderPage(*card);
    std::printf("card %d x %d pixels at %d dpi, %d objects\n", sample.width(), sample.height(),
                card->resolution(), card->objectCount());
    if (!savePath.isEmpty())
        sample.save(savePath);

    const double perCard = measure(seconds, [&] { render::renderPage(*card); });
    std::printf("whole card (renderPage): %9.1f us   %7.1f cards/s on one core\n", perCard, 1e6 / perCard);

    QImage canvas(sample.size(), QImage::Format_RGB32);
    // Baseline: filling the canvas plus constructing a painter. It is subtracted from every
    // per-object time below.
    const double empty = measure(seconds / 2, [&] {
        canvas.fill(Qt::white);
        QPainter p(&canvas);
    });
    std::printf("  blank page fill:         %9.1f us\n", empty);
    const char *labels[] = {"photo (stretched JPEG)", "text, 16 pt CJK", "text, 10 pt CJK",
                            "Code 128 barcode", "frame (rectangle)"};
    // labels has exactly five entries, one per object in typicalCard. Adding an object there needs
    // a label here.
    for (int i = 0; i < card->objectCount(); ++i) {
        const CardObject &obj = *card->objectAt(i);
        const double t = measure(seconds / 2, [&] {
            canvas.fill(Qt::white);
            QPainter p(&canvas);
            render::paintObject(p, obj, card->Tag);
        });
        // Net time of the object alone, after the blank-page baseline is subtracted.
        std::printf("  %-24s %9.1f us\n", labels[i], t - empty);
    }
    return 0;
}
