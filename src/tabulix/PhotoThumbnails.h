// Small photo thumbnails in the cells of picture fields. A cell shows its thumbnail once it is
// decoded; decoding runs on a small thread pool, never on the GUI thread, so scrolling through
// a table of any length stays smooth. Decoded thumbnails are kept for the next paint.
#pragma once

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <QThreadPool>

#include <functional>

class PhotoThumbnails : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit PhotoThumbnails(QObject *parent = nullptr);
    ~PhotoThumbnails() override;

    // The fields (by name, any letter case) whose values are picture paths, and how a stored
    // value becomes the file to read.
    void setPictureFields(const QStringList &names, std::function<QString(const QString &)> resolve);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The thumbnail of a stored value when it is decoded; a null image otherwise (a decode is
    // then started). For tests and the painter.
    QImage thumbnail(const QString &value) const;
    // Waits until every decode started has ended (tests).
    void waitForDecodes();

signals:
    void thumbnailReady();

private:
    bool isPictureColumn(const QModelIndex &index) const;

    QSet<QString> m_fields;   // lower case
    std::function<QString(const QString &)> m_resolve;
    mutable QHash<QString, QImage> m_done;   // stored value -> thumbnail (null: not a picture)
    mutable QSet<QString> m_pending;
    mutable QThreadPool m_pool;
};
