/*
 * Keeps decoded pictures keyed by path, each with the file size and modification time it was
 * decoded from. load() looks up an entry under the mutex and returns it when the file is unchanged
 * and serves() finds the decode large enough. Otherwise it decodes without the lock and stores the
 * result through store(), which evicts the least recently used entries past the count or byte
 * limits. A failed read of an existing file is stored as a message and thrown again until the file
 * changes.
 */
#include "PictureCache.h"

#include "common/Error.h"

#include <QFileInfo>
#include <QMutexLocker>

PictureCache::PictureCache(int maxEntries, qint64 maxBytes)
    : m_maxEntries(qMax(1, maxEntries)), m_maxBytes(qMax<qint64>(1, maxBytes))
{
}

// A stored failure serves any request, so load() throws it again instead of decoding.
bool PictureCache::serves(const Entry &entry, const PictureRequest &request)
{
    if (!entry.problem.isEmpty())
        return true;
    const CardPicture &picture = entry.picture;
    if (request.findFace && !picture.faceSearched())
        return false;
    const QSize have = picture.image().size();
    if (have == picture.size())
        return true;   // decoded whole: enough for anything
    // Without a neededSize callback the need is invalid, and only a whole decode serves.
    const QSize need = request.neededSize ? request.neededSize(picture.size(), picture.face()) : QSize();
    return need.isValid() && have.width() >= need.width() && have.height() >= need.height();
}

CardPicture PictureCache::load(const QString &path, const PictureRequest &request)
{
    const QFileInfo info(path);
    // A missing file gets size -1 and an invalid time, matching only a stored entry made while it
    // was also missing.
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    {
        QMutexLocker lock(&m_mutex);
        auto it = m_entries.find(path);
        if (it != m_entries.end() && it->size == size && it->modified == modified && serves(*it, request)) {
            // The rising clock marks use; store() evicts the lowest value first.
            it->used = ++m_clock;
            if (!it->problem.isEmpty())
                throw KartovoError(it->problem);
            return it->picture;
        }
    }

    // Decoded outside the lock: another thread may ask for another file meanwhile.
    Entry entry;
    entry.size = size;
    entry.modified = modified;
    try {
        entry.picture.loadFromFile(path, request);
    } catch (const KartovoError &e) {
        // A missing file is looked for again next time (it may yet appear); a file that is
        // there but unreadable is not decoded again until it changes.
        if (size >= 0) {
            entry.problem = e.message();
            store(path, std::move(entry));
        }
        throw;
    }
    entry.bytes = entry.picture.image().sizeInBytes();
    // The copy is taken before the entry is moved into the cache.
    CardPicture picture = entry.picture;
    store(path, std::move(entry));
    return picture;
}

void PictureCache::store(const QString &path, Entry entry)
{
    QMutexLocker lock(&m_mutex);
    if (entry.problem.isEmpty())
        ++m_decodes;
    entry.used = ++m_clock;
    // When two threads decode the same path, the later store replaces the earlier entry, and its
    // bytes are taken off the total first.
    if (auto it = m_entries.find(path); it != m_entries.end()) {
        m_bytes -= it->bytes;
        m_entries.erase(it);
    }
    m_bytes += entry.bytes;
    m_entries.insert(path, std::move(entry));
    // The newest entry has the highest clock value and is never evicted while others remain, and
    // it stays even when it alone exceeds maxBytes; each eviction is a linear scan for the
    // smallest used value.
    while (m_entries.size() > 1 && (m_entries.size() > m_maxEntries || m_bytes > m_maxBytes)) {
        auto oldest = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->used < oldest->used)
                oldest = it;
        m_bytes -= oldest->bytes;
        m_entries.erase(oldest);
    }
}

PictureSource PictureCache::source()
{
    return [this](const QString &path, const PictureRequest &request) { return load(path, request); };
}

void PictureCache::clear()
{
    QMutexLocker lock(&m_mutex);
    // The decode count and the clock are kept across a clear.
    m_entries.clear();
    m_bytes = 0;
}

int PictureCache::decodeCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_decodes;
}
