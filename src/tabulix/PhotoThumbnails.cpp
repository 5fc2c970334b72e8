/*
 * Draws a small thumbnail at the left of each cell whose column header names a picture field, with
 * the decoding done on a two-thread pool. paint asks thumbnail() for the cell's stored value. The
 * first request marks the value pending, resolves it to a file and queues a decode; until then the
 * cell is drawn as plain text. The decoded image returns to the delegate's thread, is cached, and
 * thumbnailReady is emitted so the view can repaint. setPictureFields must be called first: with
 * no fields, no column is a picture column.
 */
#include "PhotoThumbnails.h"

#include <QAbstractItemModel>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int kThumbHeight = 48;
// Beyond this many thumbnails the oldest are dropped (a long table scrolled end to end).
constexpr int kKeep = 4000;

// Returns a null image for a missing file, a path that is no file or an unreadable size. Null
// results are cached like any other. The size fits a 192 × 48 box: a 4000 × 3000 photo decodes at
// 64 × 48.
QImage decodeThumbnail(const QString &file)
{
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return {};
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {};
    // JPEG decodes straight at the small size.
    reader.setScaledSize(size.scaled(QSize(kThumbHeight * 4, kThumbHeight), Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace

PhotoThumbnails::PhotoThumbnails(QObject *parent) : QStyledItemDelegate(parent)
{
    // At most two decodes run at a time; further requests wait in the pool's queue.
    m_pool.setMaxThreadCount(2);
}

PhotoThumbnails::~PhotoThumbnails()
{
    // Decodes that have not started are dropped, and the running ones are waited for, before the
    // pool is destroyed.
    m_pool.clear();
    m_pool.waitForDone();
}

void PhotoThumbnails::setPictureFields(const QStringList &names, std::function<QString(const QString &)> resolve)
{
    m_fields.clear();
    for (const QString &n : names)
        m_fields.insert(n.toLower());
    m_resolve = std::move(resolve);
    // Cached thumbnails are dropped because the new resolver may map the same stored value to
    // another file.
    m_done.clear();
}

bool PhotoThumbnails::isPictureColumn(const QModelIndex &index) const
{
    if (m_fields.isEmpty() || !index.model())
        return false;
    // A column is matched by its horizontal header text in lower case, so a field named "Photo"
    // matches a header "PHOTO".
    return m_fields.contains(index.model()->headerData(index.column(), Qt::Horizontal).toString().toLower());
}

QImage PhotoThumbnails::thumbnail(const QString &value) const
{
    if (value.trimmed().isEmpty())
        return {};
    const auto it = m_done.constFind(value);
    if (it != m_done.constEnd())
        return *it;
    // A value already queued is not queued twice; its cell stays plain until the result arrives.
    if (m_pending.contains(value))
        return {};
    m_pending.insert(value);
    const QString file = m_resolve ? m_resolve(value) : value;
    QPointer<PhotoThumbnails> self(const_cast<PhotoThumbnails *>(this));
    (void)QtConcurrent::run(&m_pool, [self, value, file] {
        const QImage image = decodeThumbnail(file);
        // The result comes back as a queued call on the delegate's thread, so m_done and m_pending
        // are changed there and not on a pool thread. Once the cache holds kKeep entries, it is
        // emptied whole before the insert.
        QMetaObject::invokeMethod(self.data(), [self, value, image] {
            if (!self)
                return;
            if (self->m_done.size() >= kKeep)
                self->m_done.clear();
            self->m_done.insert(value, image);
            self->m_pending.remove(value);
            emit self->thumbnailReady();
        }, Qt::QueuedConnection);
    });
    return {};
}

void PhotoThumbnails::waitForDecodes()
{
    m_pool.waitForDone();
}

void PhotoThumbnails::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!isPictureColumn(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QImage thumb = thumbnail(index.data(Qt::DisplayRole).toString());
    if (thumb.isNull()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The thumbnail at the cell's left, as tall as the cell; the path beside it.
    const QRect cell = option.rect.adjusted(1, 1, -1, -1);
    // Example: a 64 × 48 thumbnail in a cell 22 pixels high (20 after the 1-pixel inset) is drawn
    // 26 × 20, and the text starts 30 pixels right of the cell's left edge.
    const QSize size = thumb.size().scaled(QSize(cell.height() * 4, cell.height()), Qt::KeepAspectRatio);
    QStyleOptionViewItem rest = option;
    rest.rect.setLeft(option.rect.left() + size.width() + 4);
    QStyledItemDelegate::paint(painter, rest, index);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRect(cell.topLeft(), size), thumb);
    painter->restore();
}
