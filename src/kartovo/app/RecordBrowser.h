// The records the designer's record view shows: the tables of the open template's table
// folder, the chosen one read once into memory (again when its file changes on disk), the
// record on view and a search through the records. Cards are made from it by the record merge
// on a fresh copy of the page, as every output makes them, with the photos decoded once and
// kept. It only reads: neither the table nor the template is ever written here.
#pragma once

#include "document/Editor_U.h"
#include "output/CardBatch.h"
#include "output/PictureCache.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>


class RecordBrowser : public QObject
{
    Q_OBJECT
public:
    explicit RecordBrowser(QObject *parent = nullptr);

    // The open template's table folder; empty for a template without one (never saved).
    void setTableFolder(const QString &folder);
    QString tableFolder() const { return m_folder; }

    QStringList tables() const { return m_tables; }
    // The chosen table's name; empty when there is none. Choosing one shows its first record.
    QString table() const { return m_table; }
    void setTable(const QString &name);

    int count() const { return m_texts.count(); }
    // The record on view, 0-based; -1 when there is none.
    int current() const { return m_current; }
    // Clamped to the records; the file is looked at first, and read again when it changed.
    void setCurrent(int row);
    void step(int delta) { setCurrent(m_current + delta); }
    // The first record after the one on view, round the end, with a field whose text contains
    // text (without regard to case); -1 when none does or text is empty.
    int find(const QString &text) const;

    // Why no record can be shown (no table, an empty or unreadable table); empty when one can.
    QString problem() const { return m_problem; }
    bool hasRecord() const { return m_current >= 0; }

    // A fresh copy of page with the record on view merged into it, as that record's card is
    // made; none without a record. problems (when given) gets the objects left as designed.
    std::unique_ptr<TEditor_F> mergedPage(const TEditor_F &page, QStringList *problems = nullptr);

    // Looks at the folder and the chosen table's file again and reads what changed.
    void refresh();

    PictureCache &pictures() { return m_pictures; }

signals:
    // The tables, the chosen table's records or the record on view changed.
    void changed();

private:
    // Reads the chosen table when its file is not the one read (or force); true when it was read.
    bool readIfChanged(bool force = false);
    void read();
    void watch();

    QString m_folder;
    QStringList m_tables;
    QString m_table;
    QString m_file;
    qint64 m_size = -1;
    QDateTime m_modified;
    RecordTexts m_texts;
    QStringList m_fields;
    int m_current = -1;
    QString m_problem;
    PictureCache m_pictures;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;   // a save shows as several file events: read once they are over
};
