// Draws the icons of the package (the designer, the data editor, the template file type) at
// every size a desktop asks for, as PNG files in an icon theme layout:
// <out>/hicolor/<n>x<n>/{apps,mimetypes}/<name>.png. Drawn per size, so small icons stay sharp.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// Navy and orange are shared by all three drawings, so the badge keeps its colours when
// drawTemplateFile reuses it.
const QColor kNavy(0x1f, 0x4e, 0x79);
const QColor kOrange(0xf6, 0xb2, 0x6b);

// A badge: a white card with a navy band, a photo and two text lines.
void drawDesigner(QPainter &p, double s)
{
    // Every coordinate is a fraction of s, the icon's side in pixels; at s = 256 the card spans x
    // 15.36 to 240.64 and y 46.08 to 209.92.
    const QRectF card(s * 0.06, s * 0.18, s * 0.88, s * 0.64);
    // The outline is s/32 wide but never thinner than one pixel: 8 at 256, and 1 at 16 and 22.
    p.setPen(QPen(kNavy, qMax(1.0, s / 32)));
    p.setBrush(Qt::white);
    p.drawRoundedRect(card, s * 0.06, s * 0.06);
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    QPainterPath band;
    // The rounded band alone would have round lower corners; the second rectangle, starting
    // halfway down the band, squares them off, and simplified() merges both shapes into one
    // outline before filling.
    band.addRoundedRect(QRectF(card.left(), card.top(), card.width(), s * 0.16), s * 0.06, s * 0.06);
    band.addRect(QRectF(card.left(), card.top() + s * 0.08, card.width(), s * 0.08));
    p.drawPath(band.simplified());
    // The photo starts 0.22 s below the card top, just under the band, which is 0.16 s tall.
    const QRectF photo(card.left() + s * 0.08, card.top() + s * 0.22, s * 0.24, s * 0.32);
    p.setBrush(kOrange);
    p.drawRect(photo);
    p.setBrush(kNavy);
    p.drawEllipse(QRectF(photo.left() + photo.width() * 0.28, photo.top() + photo.height() * 0.15,
                         photo.width() * 0.44, photo.height() * 0.4));
    p.drawEllipse(QRectF(photo.left() + photo.width() * 0.1, photo.top() + photo.height() * 0.62,
                         photo.width() * 0.8, photo.height() * 0.7));
    p.setBrush(QColor(0x44, 0x44, 0x44));
    // Both text bars start 0.08 s right of the photo and stop 0.08 s short of the card's right
    // edge; the second is 70 percent as long.
    const double x = photo.right() + s * 0.08;
    p.drawRect(QRectF(x, photo.top() + s * 0.04, card.right() - x - s * 0.08, s * 0.06));
    p.drawRect(QRectF(x, photo.top() + s * 0.16, (card.right() - x - s * 0.08) * 0.7, s * 0.06));
}

// A sheet of rows and columns with a header row.
void drawEditor(QPainter &p, double s)
{
    const QRectF sheet(s * 0.1, s * 0.1, s * 0.8, s * 0.8);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(sheet, s * 0.05, s * 0.05);
    p.setBrush(kNavy);
    p.drawRect(QRectF(sheet.left(), sheet.top() + s * 0.04, sheet.width(), s * 0.14));
    // The border is drawn again after the header fill, with no brush, so the navy outline lies
    // over the header's edges.
    p.setPen(QPen(kNavy, qMax(1.0, s / 32)));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(sheet, s * 0.05, s * 0.05);
    // Three row lines below the header bottom, which is 0.18 s under the sheet top; at s = 100 the
    // sheet top is 10, so they fall at y 43, 58 and 73.
    for (int r = 1; r < 4; ++r) {
        const double y = sheet.top() + s * 0.18 + r * s * 0.15;
        p.drawLine(QPointF(sheet.left(), y), QPointF(sheet.right(), y));
    }
    p.drawLine(QPointF(sheet.left() + sheet.width() * 0.4, sheet.top() + s * 0.18),
               QPointF(sheet.left() + sheet.width() * 0.4, sheet.bottom()));
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    // The orange cell sits in the first column of the first row, between the header bottom and the
    // first row line.
    p.drawRect(QRectF(sheet.left() + s * 0.06, sheet.top() + s * 0.23, s * 0.2, s * 0.08));
}

// A page with a folded corner and a small badge on it.
void drawTemplateFile(QPainter &p, double s)
{
    // The corner is cut from (0.62 s, 0.06 s) to (0.82 s, 0.26 s) to show the fold.
    QPainterPath page;
    page.moveTo(s * 0.18, s * 0.06);
    page.lineTo(s * 0.62, s * 0.06);
    page.lineTo(s * 0.82, s * 0.26);
    page.lineTo(s * 0.82, s * 0.94);
    page.lineTo(s * 0.18, s * 0.94);
    page.closeSubpath();
    p.setPen(QPen(QColor(0x88, 0x88, 0x88), qMax(1.0, s / 40)));
    p.setBrush(Qt::white);
    p.drawPath(page);
    // The badge is drawn at 60 percent and shifted: its card lands at x 0.236 s to 0.764 s and y
    // 0.468 s to 0.852 s, inside the page. The transform is left set, as writeIcon ends the
    // painter right after.
    p.translate(s * 0.2, s * 0.36);
    p.scale(0.6, 0.6);
    drawDesigner(p, s);
}

bool writeIcon(const QString &out, int size, const QString &context, const QString &name,
               void (*draw)(QPainter &, double))
{
    // Premultiplied ARGB cleared to transparent, so every pixel the drawing leaves untouched stays
    // see-through.
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, size);
    // Painting has to be finished before the image is saved.
    p.end();
    // %2 appears twice, so one arg(size) gives "48x48"; mkpath also succeeds when the folder
    // already exists.
    const QString folder = QStringLiteral("%1/hicolor/%2x%2/%3").arg(out).arg(size).arg(context);
    return QDir().mkpath(folder) && img.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"), "PNG");
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before QGuiApplication is built, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: kartovo-icons OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // The && chain stops at the first icon that fails, and the run exits 1, naming that size.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const bool ok = writeIcon(out, size, QStringLiteral("apps"), QStringLiteral("org.kartovo.Kartovo"), drawDesigner)
            && writeIcon(out, size, QStringLiteral("apps"), QStringLiteral("org.kartovo.Tabulix"), drawEditor)
            && writeIcon(out, size, QStringLiteral("mimetypes"), QStringLiteral("application-x-kartovo-template"),
                         drawTemplateFile);
        if (!ok) {
            std::fprintf(stderr, "kartovo-icons: cannot write the %dx%d icons into %s\n", size, size, argv[1]);
            return 1;
        }
    }
    return 0;
}
