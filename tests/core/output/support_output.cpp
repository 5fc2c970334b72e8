/*
 * Shared helpers for the output tests, which build their own inputs and read back their results.
 * They make single-colour JPEG photos in memory or on disk, fill an active ClientDataSet from rows
 * of QVariants, and lay out a white card page with a bound text, barcode and image object.
 * averageColor and nearColor judge rendered pictures by colour. averageColor samples only the
 * middle of a rectangle, so edge pixels where neighbouring content can bleed in are left out.
 * nearColor allows a per-channel tolerance.
 */
#include "support_output.h"

#include "output/JpegIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

QByteArray photoBytes(const QColor &color, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    // A high quality keeps the solid fill close to the requested colour after the lossy round
    // trip.
    return EncodeJpeg(img, 95);
}

QString writePhoto(const QString &path, const QColor &color, int w, int h)
{
    // The parent folder is created first, so nested paths such as logos/red.jpg work. If the open
    // fails, nothing is written, but the path is still returned.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(photoBytes(color, w, h));
    return path;
}

ClientDataSet makeTable(const QList<QPair<QString, FieldType>> &fields, const QList<QVariantList> &rows)
{
    ClientDataSet ds;
    for (const auto &f : fields)
        ds.addFieldDef(f.first, f.second, f.second == FieldType::ftString ? 100 : 0);
    ds.createDataSet();
    for (const QVariantList &row : rows)
        ds.appendRow(std::vector<QVariant>(row.begin(), row.end()));
    // Leaves the cursor on the first record.
    ds.first();
    return ds;
}

std::unique_ptr<TEditor_F> makeCardPage(const QString &caption)
{
    auto page = std::make_unique<TEditor_F>(caption, 240, 150, 300);
    page->Color = clWhite;

    auto text = std::make_unique<TAALabel>();
    text->setBounds(QRect(10, 10, 100, 30));
    text->Hint = QStringLiteral("姓名");
    text->Caption = QStringLiteral("设计");
    text->Font.Size = 6;
    text->Font.Color = clBlack;
    text->Effect.Transparent = true;
    page->addObject(std::move(text));

    auto bar = std::make_unique<TBarCode>();
    bar->setBounds(QRect(10, 90, 140, 40));
    bar->Hint = QStringLiteral("编号");
    bar->BarType = barcode::bcCode128B;
    bar->SetBarCode(QStringLiteral("0"));
    page->addObject(std::move(bar));

    auto image = std::make_unique<TRotateImage>();
    image->setBounds(kPhotoRect);
    image->Hint = QStringLiteral("照片");
    image->Stretch = true;
    image->UniqueSize = false;
    image->Picture.loadFromBytes(photoBytes(QColor(128, 128, 128)));
    page->addObject(std::move(image));
    return page;
}

QColor averageColor(const QImage &image, const QRect &rect)
{
    // Insets a quarter of the width and height from each side, keeping the central half in each
    // direction. For kPhotoRect (160, 20, 60, 80) the adjustment is (15, 20, -15, -20), so x runs
    // 175..204 and y runs 40..79.
    const QRect inner = rect.adjusted(rect.width() / 4, rect.height() / 4, -rect.width() / 4, -rect.height() / 4);
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            ++n;
        }
    // When the inner area holds no pixels, an invalid QColor is returned instead of dividing by
    // zero.
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

bool nearColor(const QColor &a, const QColor &b, int tolerance)
{
    // The tolerance applies to each channel on its own; there is no combined distance.
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}
