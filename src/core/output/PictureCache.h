// Decoded pictures kept between merges of one page with different records, so that stepping
// back and forth through a table decodes each photo once. An entry serves again while its file
// is unchanged (size and modification time) and its decode is large enough for what the object
// asks now; a file that could not be read keeps its message until the file changes.
#pragma once

#include "RecordMerge.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>

class PictureCache
{
public:
    // At most maxEntries pictures and about maxBytes of decoded pixels; the least recently
    // used go first.
    explicit PictureCache(int maxEntries = 64, qint64 maxBytes = qint64(192) << 20);

    // The picture of the file at path, decoded as request asks; throws KartovoError as
    // CardPicture::loadFromFile does. Safe to call from several threads.
    CardPicture load(const QString &path, const PictureRequest &request);
    // load() as the record merge takes it; the cache must outlive the source.
    PictureSource source();
    void clear();

    // Files decoded so far (a decode served from the cache does not count).
    int decodeCount() const;

private:
    struct Entry
    {
        qint64 size = -1;
        QDateTime modified;
        CardPicture picture;
        QString problem;        // the file could not be read
        quint64 used = 0;
        qint64 bytes = 0;
    };
    static bool serves(const Entry &entry, const PictureRequest &request);
    void store(const QString &path, Entry entry);

    const int m_maxEntries;
    const qint64 m_maxBytes;
    mutable QMutex m_mutex;
    QHash<QString, Entry> m_entries;
    qint64 m_bytes = 0;
    quint64 m_clock = 0;
    int m_decodes = 0;
};
