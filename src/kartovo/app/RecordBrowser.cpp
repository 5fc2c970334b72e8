/*
 * Keeps the designer's view of one table in memory. setTableFolder and the file watcher both lead
 * to refresh: watcher events only restart a short timer, so a burst of events gives one refresh.
 * refresh lists and sorts the tables, keeps or replaces the chosen one, and calls readIfChanged,
 * which reads the file again only when its path, size or time differ. read rebuilds the record
 * texts and field names and sets the problem text, keeping the place as far as the table allows.
 * setCurrent looks at the file first, so a step after a save shows the new data. mergedPage and
 * find work on the records read last.
 */
#include "RecordBrowser.h"

#include "fields/SelectTable_U.h"

#include "common/Error.h"
#include "common/Paths.h"
#include "document/Editor_U.h"
#include "store/ClientDataSet.h"

#include <QFileInfo>

RecordBrowser::RecordBrowser(QObject *parent)
    : QObject(parent)
{
    // Single shot: each event restarts the 150 ms wait, so refresh runs once, 150 ms after the
    // last event of a save.
    m_settle.setSingleShot(true);
    m_settle.setInterval(150);
    connect(&m_settle, &QTimer::timeout, this, &RecordBrowser::refresh);
    // qOverload<> picks the start() without arguments, so the changed path is dropped and the wait
    // simply restarts.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle, qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_settle, qOverload<>(&QTimer::start));
    m_problem = tr("没有数据表：页面显示字段名。");
}

void RecordBrowser::setTableFolder(const QString &folder)
{
    if (folder == m_folder)
        return;
    m_folder = folder;
    // Clearing the table lets refresh take the first table of the new folder, and the photo cache
    // is emptied along with it.
    m_table.clear();
    m_pictures.clear();
    refresh();
}

void RecordBrowser::setTable(const QString &name)
{
    // The same table (in any case) or a name not in the list changes nothing and sends no signal.
    if (name.compare(m_table, Qt::CaseInsensitive) == 0 || !m_tables.contains(name, Qt::CaseInsensitive))
        return;
    m_table = name;
    m_current = 0;
    // Forced, so the new table is read with its place reset to the first record.
    readIfChanged(true);
    watch();
    emit changed();
}

void RecordBrowser::refresh()
{
    // In a steady order: the folder's own order changes with every save.
    QStringList tables = PrintableTables(m_folder);
    tables.sort(Qt::CaseInsensitive);
    bool changedNow = tables != m_tables;
    m_tables = tables;
    if (!m_tables.contains(m_table, Qt::CaseInsensitive)) {
        // The table on view is gone (or none was chosen): the first one takes its place.
        m_table = m_tables.value(0);
        m_current = 0;
        readIfChanged(true);
        changedNow = true;
    } else {
        // The read comes first so that it always runs; with changedNow on the left, || would skip
        // it.
        changedNow = readIfChanged() || changedNow;
    }
    // Runs after the read so that the file watched is the one just read.
    watch();
    if (changedNow)
        emit changed();
}

void RecordBrowser::watch()
{
    // A folder that does not exist yet is watched from its parent's side by nobody: the next
    // refresh (choosing the record view, opening a template) finds it.
    const QStringList old = m_watcher.files() + m_watcher.directories();
    if (!old.isEmpty())
        m_watcher.removePaths(old);
    QStringList paths;
    if (!m_folder.isEmpty() && QFileInfo(m_folder).isDir())
        paths << m_folder;
    if (!m_file.isEmpty() && QFileInfo(m_file).isFile())
        paths << m_file;
    if (!paths.isEmpty())
        m_watcher.addPaths(paths);
}

bool RecordBrowser::readIfChanged(bool force)
{
    const QString file = m_table.isEmpty() ? QString() : paths::lookup(m_folder, m_table + QStringLiteral(".DBF"));
    const QFileInfo info(file);
    // A missing file counts as size -1 with a null time, so the same path turning up later differs
    // and is read.
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    // Nothing is read when the path, size and time all equal the last read's, for example the same
    // file of 4096 bytes with the same time.
    if (!force && file == m_file && size == m_size && modified == m_modified)
        return false;
    m_file = file;
    m_size = size;
    m_modified = modified;
    read();
    return true;
}

void RecordBrowser::read()
{
    // The place is taken before read sets m_current to -1, which any early return below leaves as
    // "no record".
    const int wanted = m_current;
    m_texts = RecordTexts();
    m_fields.clear();
    m_current = -1;
    if (m_file.isEmpty()) {
        m_problem = tr("没有数据表：页面显示字段名。");
        return;
    }
    try {
        ClientDataSet table;
        table.loadFromFile(m_file);
        if (!table.active())
            table.open();
        for (int f = 0; f < table.fieldCount(); ++f)
            m_fields << table.fieldDef(f).name;
        m_texts = RecordTexts(table, 0, table.recordCount(), m_fields);
    } catch (const KartovoError &e) {
        m_problem = tr("无法读取数据表“%1”：%2").arg(m_table, e.message());
        return;
    }
    if (m_texts.count() == 0) {
        m_problem = tr("数据表“%1”没有记录：页面显示字段名。").arg(m_table);
        return;
    }
    m_problem.clear();
    // The same table read again keeps its place, as far as it still has records.
    m_current = qBound(0, wanted, m_texts.count() - 1);
}

void RecordBrowser::setCurrent(int row)
{
    // The data editor may have saved since the last look; a stat per step costs nothing.
    const bool reread = readIfChanged();
    const int before = m_current;
    // Without records the current record stays -1.
    if (m_texts.count() > 0)
        m_current = qBound(0, row, m_texts.count() - 1);
    if (reread || m_current != before)
        emit changed();
}

int RecordBrowser::find(const QString &text) const
{
    const int n = m_texts.count();
    if (text.isEmpty() || n == 0)
        return -1;
    // The search starts just after the record on view and wraps round; with 5 records and record 3
    // on view it checks 4, 0, 1, 2 and then 3 itself.
    for (int i = 1; i <= n; ++i) {
        const int row = m_texts.rowAt((qMax(0, m_current) + i) % n);
        for (const QString &field : m_fields)
            if (m_texts.text(row, field).contains(text, Qt::CaseInsensitive))
                return row;
    }
    return -1;
}

std::unique_ptr<TEditor_F> RecordBrowser::mergedPage(const TEditor_F &page, QStringList *problems)
{
    // Without a record on view there is no card.
    if (m_current < 0)
        return nullptr;
    // The merge goes into a copy, so the designed page is never altered.
    std::unique_ptr<TEditor_F> card = ClonePage(page);
    MergeProblemSink sink;
    // The sink collects messages only when the caller asked for problems.
    if (problems)
        sink = [problems](const QString &message) { problems->append(message); };
    FillPageFromValues(*card, m_texts.source(m_texts.rowAt(m_current)), sink, QString(), m_pictures.source());
    return card;
}
