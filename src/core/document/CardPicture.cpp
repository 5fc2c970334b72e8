#include "CardPicture.h"

#include "common/BoundedRead.h"
#include "common/Error.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("CardPicture", text);
}

// Pictures are decoded whole, and cards are made on several threads at once: a file of a few
// bytes that declares 60 000 x 60 000 pixels must be refused before anything is allocated.
// The bound is on the decoded image at 4 bytes a pixel, and on the file itself.
constexpr qint64 kMaxPictureMegabytes = 128;
constexpr qint64 kMaxPictureBytes = kMaxPictureMegabytes * 1024 * 1024;

struct Decoded
{
    QImage image;
    QByteArray format;
    QString problem;        // empty when the picture was read
    bool tooLarge = false;  // the problem is the picture's size, not its content
};

Decoded decode(const QByteArray &bytes)
{
    Decoded d;
    if (bytes.isEmpty()) {
        d.problem = tr("图片数据为空。");
        return d;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    reader.setAllocationLimit(int(kMaxPictureMegabytes));
    d.format = reader.format().toLower(); // before read(): it probes the data
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > kMaxPictureBytes) {
        d.problem = tr("图片太大（%1 × %2 像素），无法读取。").arg(size.width()).arg(size.height());
        d.tooLarge = true;
        return d;
    }
    d.image = reader.read();
    if (d.image.isNull())
        d.problem = tr("无法识别的图片格式：%1").arg(reader.errorString());
    return d;
}

} // namespace

void CardPicture::loadFromBytes(const QByteArray &bytes)
{
    Decoded d = decode(bytes);
    if (!d.problem.isEmpty())
        throw KartovoError(d.problem);
    m_format = d.format;
    m_bytes = bytes;
    m_image = std::move(d.image);
}

void CardPicture::loadFromFile(const QString &path)
{
    // A record may name anything as its picture: /dev/zero, a FIFO, a folder, a file that
    // keeps growing. Only a regular file within the bound is read, and never blocks.
    FileReadResult read = ReadRegularFile(path, kMaxPictureBytes);
    if (read.status == FileReadStatus::TooLarge)
        throw KartovoError(tr("无法读取图片文件 \"%1\"：文件超过 %2 MB。").arg(path).arg(kMaxPictureMegabytes));
    if (read.status != FileReadStatus::Ok)
        throw KartovoError(tr("无法读取图片文件 \"%1\"：%2").arg(path, read.reason));
    const QByteArray bytes = std::move(read.bytes);
    Decoded d = decode(bytes);
    if (!d.problem.isEmpty())
        throw KartovoError(tr("无法读取图片文件 \"%1\"：%2").arg(path, d.tooLarge ? d.problem : tr("不是可识别的图片。")));
    m_format = d.format;
    m_bytes = bytes;
    m_image = std::move(d.image);
}

void CardPicture::clear()
{
    m_bytes.clear();
    m_format.clear();
    m_image = QImage();
}
