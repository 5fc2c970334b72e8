/*
 * Turns a filled page into a card picture and puts it on disk. CardImageProblem gates every
 * render: RenderCardImage throws its text before painting, and EncodeCardPicture checks the pixel
 * bound again on the image it is given. A picture goes from RenderCardImage, optionally scaled by
 * RenderCardImageFit through FitCardSize, to EncodeCardPicture and then WritePictureFile, which
 * writes a temporary file beside the target and renames it over the target. The RenderPageToJpeg
 * helpers name their file with NewCardTempPath, and CardsInFlight lets a batch decide how many
 * such pictures to hold at once.
 */
#include "CardImaging.h"

#include "JpegIO.h"

#include "common/BoundedRead.h"
#include "common/Common_U.h"
#include "common/Error.h"
#include "common/OutputTemp.h"
#include "common/Paths.h"
#include "document/Editor_U.h"
#include "document/TemplateChecks.h"
#include "render/PagePainter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFile>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

// Messages are looked up under the CardImaging context, so this file's translations stay apart
// from the others.
QString tr(const char *text)
{
    return QCoreApplication::translate("CardImaging", text);
}

// What the pictures of the cards made at the same time may take together.
constexpr qint64 kCardsInFlightBytes = 256LL * 1024 * 1024;

} // namespace

QString CardImageProblem(const TEditor_F &page)
{
    // Both sides are widened to qint64 before w * h so the product cannot overflow int; the
    // message states the total in units of ten thousand pixels, as the 万 in the text counts them.
    const qint64 w = page.Width;
    const qint64 h = page.Height;
    if (w < 1 || h < 1 || w > kMaxPagePixels || h > kMaxPagePixels || w * h > kMaxCardPixels)
        return tr("页面“%1”为 %2 × %3 像素，无法生成图片：每边应为 1 到 %4 像素，且总共不超过 %5 万像素。")
            .arg(page.Caption)
            .arg(w)
            .arg(h)
            .arg(kMaxPagePixels)
            .arg(kMaxCardPixels / 10000);
    return QString();
}

int CardsInFlight(const TEditor_F &page, int wanted)
{
    // Four bytes per 32-bit pixel, and each side is raised to at least 1 so the division cannot be
    // by zero. Example: 1000 x 600 takes 2,400,000 bytes, and 256 MB divided by that gives 111,
    // which wanted of 8 caps to 8. An 8000 x 8000 page takes 256,000,000 bytes and gets 1.
    const qint64 bytes = qMax<qint64>(1, qint64(qMax(1, page.Width)) * qMax(1, page.Height) * 4);
    return int(qBound(qint64(1), kCardsInFlightBytes / bytes, qint64(qMax(1, wanted))));
}

QImage RenderCardImage(const TEditor_F &page)
{
    const QString problem = CardImageProblem(page);
    if (!problem.isEmpty())
        throw KartovoError(problem);
    // Painted at zoom 1.0. A null image means its memory could not be had, and that is reported
    // instead of handing back an empty card.
    QImage image = render::renderPage(page, 1.0);
    if (image.isNull())
        throw KartovoError(tr("页面“%1”为 %2 × %3 像素，内存不足，无法生成图片。")
                               .arg(page.Caption).arg(page.Width).arg(page.Height));
    return image;
}

QSize FitCardSize(const QSize &pageSize, int maxWidth, int maxHeight)
{
    // Example: 1000 x 600 fitted into 800 x 800 gives 800 x 600. A limit of 0 or less still yields
    // 1.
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
    QByteArray bytes;
    // The bound is checked here too because the image may not come from RenderCardImage. A refused
    // picture or a failed encode leaves bytes empty, which ends in the throw below.
    if (!card.isNull() && qint64(card.width()) * card.height() <= kMaxCardPixels)
        bytes = asBitmap ? EncodeBmp(card, dpi) : EncodeJpeg(card, kCardJpegQuality, dpi);
    if (bytes.isEmpty())
        throw KartovoError(tr("无法把 %1 × %2 像素的证件编码为 %3 图片。")
                               .arg(card.width())
                               .arg(card.height())
                               .arg(asBitmap ? QStringLiteral("BMP") : QStringLiteral("JPEG")));
    return bytes;
}

void WritePictureFile(const QString &path, const QByteArray &bytes)
{
    const auto fail = [&path](const QString &reason) {
        return KartovoError(QCoreApplication::translate("files", "无法写入文件 \"%1\"：%2").arg(path, reason));
    };
    if (bytes.isEmpty())
        throw fail(tr("图片数据为空"));
    // Renaming over a device or FIFO would replace the node itself (a folder refuses anyway).
    const QString notRegular = NotRegularFileReason(path, true);
    if (!notRegular.isEmpty())
        throw fail(notRegular);
    // A new file of our own beside the target, created with the usual permissions
    // (QTemporaryFile would make it private to the user).
    const QString folder = QFileInfo(path).absolutePath();
    QString tempPath;
    const int fd = CreateOutputTemp(folder, tempPath);
    if (fd < 0)
        throw fail(qt_error_string(errno));
    // A file opened from a descriptor has no name of its own: the temporary's path is kept here.
    QFile temp;
    // When open fails, QFile has not taken the descriptor, so it is closed by hand before the
    // temporary file is removed.
    if (!temp.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        QFile::remove(tempPath);
        throw fail(temp.errorString());
    }
    // A short write or a failed flush removes the temporary file, so no partial file stays in the
    // folder and the target is untouched.
    if (temp.write(bytes) != bytes.size() || !temp.flush()) {
        const QString reason = temp.errorString();
        temp.close();
        QFile::remove(tempPath);
        throw fail(reason);
    }
    temp.close();
    // std::filesystem::rename replaces an existing file in one step; QFile::rename refuses to.
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(tempPath.toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), ec);
    if (ec) {
        QFile::remove(tempPath);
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
    // dpi 0 is passed because the fitted picture is scaled, so the page resolution is not written
    // into it.
    WritePictureFile(path, EncodeCardPicture(RenderCardImageFit(page, maxWidth, maxHeight), false, 0));
    return path;
}

void SavePageAsPicture(const TEditor_F &page, const QString &basePath, bool asBitmap)
{
    const QString path = basePath + (asBitmap ? QStringLiteral(".bmp") : QStringLiteral(".jpg"));
    WritePictureFile(path, EncodeCardPicture(RenderCardImage(page), asBitmap, page.resolution()));
}
