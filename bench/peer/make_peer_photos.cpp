// Writes camera-like ID photos for the peer benchmark: a portrait per file with a lit background,
// soft shading and sensor grain, so that every file differs and compresses like a real photo
// rather than like a flat drawing. Encoded through the product's own libjpeg-turbo path.
//
//   bench_peer_photos DIR COUNT [WIDTH HEIGHT]     (default 600 x 800, files p00001.jpg ...)
#include "output/JpegIO.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

QImage portrait(int index, int w, int h)
{
    std::mt19937 rng(std::uint32_t(index) * 2654435761u + 17u);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor back = QColor::fromHsv(pick(0, 359), pick(30, 90), pick(170, 240));
    QLinearGradient bg(0, 0, w, h);
    bg.setColorAt(0, back.lighter(125));
    bg.setColorAt(1, back.darker(135));
    p.fillRect(img.rect(), bg);

    const QColor skin = QColor::fromHsv(pick(18, 32), pick(70, 150), pick(150, 235));
    const QColor cloth = QColor::fromHsv(pick(0, 359), pick(60, 200), pick(50, 180));
    const double cx = w * (0.47 + pick(0, 6) / 100.0);
    QRadialGradient body(cx, h * 1.05, w * 0.6);
    body.setColorAt(0, cloth.lighter(120));
    body.setColorAt(1, cloth.darker(150));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(QPointF(cx, h * 1.02), w * 0.48, h * 0.32);
    p.setBrush(skin.darker(115));
    p.drawRect(QRectF(cx - w * 0.08, h * 0.52, w * 0.16, h * 0.18));
    QRadialGradient face(cx - w * 0.08, h * 0.36, w * 0.32);
    face.setColorAt(0, skin.lighter(112));
    face.setColorAt(1, skin.darker(130));
    p.setBrush(face);
    p.drawEllipse(QPointF(cx, h * 0.40), w * 0.22, h * 0.20);
    p.setBrush(QColor::fromHsv(pick(15, 35), pick(60, 200), pick(20, 90)));
    p.drawChord(QRectF(cx - w * 0.24, h * 0.17, w * 0.48, h * 0.30), 0, 180 * 16);
    p.setBrush(QColor(40, 30, 25));
    p.drawEllipse(QPointF(cx - w * 0.08, h * 0.40), w * 0.025, h * 0.015);
    p.drawEllipse(QPointF(cx + w * 0.08, h * 0.40), w * 0.025, h * 0.015);
    p.end();

    // Grain: what keeps a photo from compressing like a drawing. Gaussian samples from a table,
    // picked by a xorshift generator: a normal distribution per pixel would take most of the time.
    static const std::vector<int> table = [] {
        std::mt19937 g(7);
        std::normal_distribution<float> grain(0.f, 7.f);
        std::vector<int> t(1 << 16);
        for (int &v : t)
            v = int(grain(g));
        return t;
    }();
    std::uint32_t state = rng() | 1u;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const std::uint32_t r = next();
            const int n = table[r & 0xffff];
            const int m = table[r >> 16] * 2 / 5;
            auto c = [&](int v) { return std::clamp(v + n + m, 0, 255); };
            line[x] = qRgb(c(qRed(line[x])), c(qGreen(line[x])), c(qBlue(line[x]) - m));
        }
    }
    return img;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 && args.size() != 5) {
        std::fprintf(stderr, "usage: bench_peer_photos DIR COUNT [WIDTH HEIGHT]\n");
        return 2;
    }
    const QString dir = args.at(1);
    const int count = args.at(2).toInt();
    const int w = args.size() == 5 ? args.at(3).toInt() : 600;
    const int h = args.size() == 5 ? args.at(4).toInt() : 800;
    if (count < 1 || w < 16 || h < 16 || !QDir().mkpath(dir)) {
        std::fprintf(stderr, "bench_peer_photos: bad folder, count or size\n");
        return 2;
    }
    for (int i = 1; i <= count; ++i) {
        QFile f(QDir(dir).filePath(QStringLiteral("p%1.jpg").arg(i, 5, 10, QLatin1Char('0'))));
        const QByteArray bytes = EncodeJpeg(portrait(i, w, h), 90, 300);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "bench_peer_photos: cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
    }
    return 0;
}
