#include "CardPicture.h"

#include "common/AtomicFile.h"
#include "common/Error.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("CardPicture", text);
}
} // namespace

void CardPicture::loadFromBytes(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        throw KartovoError(tr("图片数据为空。"));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    const QByteArray format = reader.format().toLower(); // before read(): it probes the data
    QImage image = reader.read();
    if (image.isNull())
        throw KartovoError(tr("无法识别的图片格式：%1").arg(reader.errorString()));
    m_format = format;
    m_bytes = bytes;
    m_image = std::move(image);
}

void CardPicture::loadFromFile(const QString &path)
{
    const QByteArray bytes = ReadWholeFile(path);
    try {
        loadFromBytes(bytes);
    } catch (const KartovoError &) {
        throw KartovoError(tr("无法读取图片文件 \"%1\"：不是可识别的图片。").arg(path));
    }
}

void CardPicture::clear()
{
    m_bytes.clear();
    m_format.clear();
    m_image = QImage();
}
