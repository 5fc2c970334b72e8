// The picture of an image object: the original file bytes, stored as they are, and the image
// decoded from them once, upright (EXIF orientation applied). A picture taken for a card is
// decoded no larger than the object needs; size() is always the whole upright picture's, so
// every layout rule works in the same units whatever was decoded. Painting only reads it.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

// What an object asks of a picture it is about to take. neededSize gets the whole upright
// size and the face found (none before the search or without a face) and returns the upright
// size the object's look needs; an invalid size (or no function) means the whole picture.
struct PictureRequest
{
    std::function<QSize(QSize size, const std::optional<QRectF> &face)> neededSize;
    bool findFace = false;
};

class CardPicture
{
public:
    using Request = PictureRequest;

    CardPicture() = default;

    bool isEmpty() const { return m_bytes.isEmpty(); }
    const QByteArray &bytes() const { return m_bytes; }
    // The decoded picture, upright; it may hold fewer pixels than size().
    const QImage &image() const { return m_image; }
    // The whole picture's upright size in pixels.
    QSize size() const { return m_size; }
    // Lower-case format name the decoder recognised ("jpeg", "bmp", "png", "gif", ...).
    const QByteArray &format() const { return m_format; }
    // A device-independent bitmap: its bottom-left pixel is its transparent colour.
    bool isBitmap() const { return m_format == "bmp"; }

    // The largest face, in size() coordinates, once searchFace() ran (or a load asked for it).
    bool faceSearched() const { return m_faceSearched; }
    const std::optional<QRectF> &face() const { return m_face; }
    // Looks for the largest face in the decoded picture; does nothing when already done. What
    // it finds is remembered with the picture, which stays the same picture (so it is const).
    void searchFace() const;

    // Both throw KartovoError when the data is missing or not a readable picture; the picture
    // then stays as it was.
    void loadFromFile(const QString &path, const Request &request = {});
    void loadFromBytes(const QByteArray &bytes, const Request &request = {});
    void clear();

    bool operator==(const CardPicture &o) const { return m_bytes == o.m_bytes; }

private:
    // Empty when loaded; otherwise the message (tooLarge: the problem is the picture's size).
    // path: the file the bytes were read from, whose face a search may remember; empty: none.
    QString load(const QByteArray &bytes, const Request &request, bool *tooLarge, const QString &path = QString());

    QByteArray m_bytes;
    QByteArray m_format;
    QImage m_image;
    QSize m_size;
    mutable std::optional<QRectF> m_face;      // what searchFace() found, kept with the picture
    mutable bool m_faceSearched = false;
};
