#include "CardImaging.h"

#include "JpegIO.h"

#include "common/Common_U.h"
#include "common/Error.h"
#include "common/Paths.h"
#include "document/Editor_U.h"
#include "render/PagePainter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFile>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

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

void WritePictureFile(const QString &path, const QByteArray &bytes)
{
    const auto fail = [&path](const QString &reason) {
        return KartovoError(QCoreApplication::translate("files", "无法写入文件 \"%1\"：%2").arg(path, reason));
    };
    // A new file of our own beside the target, created with the usual permissions
    // (QTemporaryFile would make it private to the user).
    const QString folder = QFileInfo(path).absolutePath();
    QFile temp;
    for (int attempt = 0; attempt < 16 && !temp.isOpen(); ++attempt) {
        temp.setFileName(folder + QStringLiteral("/.kartovo-%1.tmp")
                                      .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
        temp.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    if (!temp.isOpen())
        throw fail(temp.errorString());
    if (temp.write(bytes) != bytes.size() || !temp.flush()) {
        const QString reason = temp.errorString();
        temp.remove();
        throw fail(reason);
    }
    temp.close();
    // std::filesystem::rename replaces an existing file in one step; QFile::rename refuses to.
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(temp.fileName().toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), ec);
    if (ec) {
        temp.remove();
        throw fail(QString::fromStdString(ec.message()));
    }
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
    WritePictureFile(path, EncodeCardPicture(RenderCardImage(page), false, page.resolution()));
    return path;
}

QString RenderPageToJpegFit(const TEditor_F &page, int maxWidth, int maxHeight, const QString &tmpFolder)
{
    const QString path = NewCardTempPath(tmpFolder);
    WritePictureFile(path, EncodeCardPicture(RenderCardImageFit(page, maxWidth, maxHeight), false, 0));
    return path;
}

void SavePageAsPicture(const TEditor_F &page, const QString &basePath, bool asBitmap)
{
    const QString path = basePath + (asBitmap ? QStringLiteral(".bmp") : QStringLiteral(".jpg"));
    WritePictureFile(path, EncodeCardPicture(RenderCardImage(page), asBitmap, page.resolution()));
}
