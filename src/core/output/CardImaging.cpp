#include "CardImaging.h"

#include "JpegIO.h"

#include "common/AtomicFile.h"
#include "common/Common_U.h"
#include "common/Paths.h"
#include "document/Editor_U.h"
#include "render/PagePainter.h"

QImage RenderCardImage(const TEditor_F &page)
{
    return render::renderPage(page, 1.0);
}

QSize FitCardSize(const QSize &pageSize, int maxWidth, int maxHeight)
{
    return QSize(qMax(1, qMin(pageSize.width(), maxWidth)), qMax(1, qMin(pageSize.height(), maxHeight)));
}

QImage RenderCardImageFit(const TEditor_F &page, int maxWidth, int maxHeight)
{
    QImage card = RenderCardImage(page);
    const QSize size = FitCardSize(card.size(), maxWidth, maxHeight);
    if (size == card.size())
        return card;
    return card.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray EncodeCardPicture(const QImage &card, bool asBitmap, int dpi)
{
    return asBitmap ? EncodeBmp(card, dpi) : EncodeJpeg(card, kCardJpegQuality, dpi);
}

QString CardTempFolder(const QString &programFolder)
{
    return paths::withSeparator(paths::lookup(programFolder, QStringLiteral("tmp")));
}

QString NewCardTempPath(const QString &folder)
{
    return paths::join(folder, NewGuidText() + QStringLiteral(".jpg"));
}

QString RenderPageToJpeg(const TEditor_F &page, const QString &tmpFolder)
{
    const QString path = NewCardTempPath(tmpFolder);
    WriteFileAtomic(path, EncodeCardPicture(RenderCardImage(page), false, page.resolution()));
    return path;
}

QString RenderPageToJpegFit(const TEditor_F &page, int maxWidth, int maxHeight, const QString &tmpFolder)
{
    const QString path = NewCardTempPath(tmpFolder);
    WriteFileAtomic(path, EncodeCardPicture(RenderCardImageFit(page, maxWidth, maxHeight), false, 0));
    return path;
}

void SavePageAsPicture(const TEditor_F &page, const QString &basePath, bool asBitmap)
{
    const QString path = basePath + (asBitmap ? QStringLiteral(".bmp") : QStringLiteral(".jpg"));
    WriteFileAtomic(path, EncodeCardPicture(RenderCardImage(page), asBitmap, page.resolution()));
}
