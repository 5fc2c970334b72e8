// The picture of an image object: the original file bytes, stored as they are, and the image
// decoded from them once. Painting only reads the decoded image.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class CardPicture
{
public:
    CardPicture() = default;

    bool isEmpty() const { return m_bytes.isEmpty(); }
    const QByteArray &bytes() const { return m_bytes; }
    const QImage &image() const { return m_image; }
    // Lower-case format name the decoder recognised ("jpeg", "bmp", "png", "gif", ...).
    const QByteArray &format() const { return m_format; }
    // A device-independent bitmap: its bottom-left pixel is its transparent colour.
    bool isBitmap() const { return m_format == "bmp"; }

    // Both throw KartovoError when the data is missing or not a readable picture; the picture
    // then stays as it was.
    void loadFromFile(const QString &path);
    void loadFromBytes(const QByteArray &bytes);
    void clear();

    bool operator==(const CardPicture &o) const { return m_bytes == o.m_bytes; }

private:
    QByteArray m_bytes;
    QByteArray m_format;
    QImage m_image;
};
