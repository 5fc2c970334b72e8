/*
 * Keeps the recent-template list in memory as cleaned full paths, oldest first, and mirrors it to
 * the history file. load() fills the list from the file, and noteOpened, addToHistory and
 * removeFromHistory change it and then write it back through save(). Every lookup goes through
 * indexOf, which resolves a relative or stored spelling against the program folder and compares
 * without regard to case, so these calls keep a file listed under two spellings only once.
 * menuEntries drops entries whose file is gone, and menuCaptions shortens the offered paths into
 * menu captions.
 */
#include "RecentList.h"

#include "SettingsText.h"
#include "common/AtomicFile.h"
#include "common/Paths.h"
#include "common/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

RecentList::RecentList(const QString &programFolder)
    : m_programFolder(programFolder)
{
}

QString RecentList::filePath() const
{
    return paths::lookup(m_programFolder, QStringLiteral("cfg/History.dat"));
}

void RecentList::load()
{
    m_entries.clear();
    const QString path = filePath();
    if (!QFileInfo(path).isFile())
        return;
    // The whole file is read as UTF-8 and split on CR LF, LF or CR alike.
    const QStringList lines = settings_text::splitLines(QString::fromUtf8(ReadWholeFile(path)));
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        // Entries below the program folder are stored relative to it; older files hold full
        // paths. The same file listed twice (a full and a relative spelling) keeps its newer
        // place.
        const QString entry = QDir::cleanPath(paths::fromStoredPath(line, m_programFolder));
        // The entry is already full and clean, so indexOf amounts to a case-insensitive search
        // here; removing the earlier match keeps the later line's place.
        const qsizetype i = indexOf(entry);
        if (i >= 0)
            m_entries.removeAt(i);
        m_entries.append(entry);
    }
}

void RecentList::save() const
{
    const QString path = filePath();
    // Creates the cfg folder when it is missing, so the first save into a fresh program folder can
    // write the file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QStringList stored;
    stored.reserve(m_entries.size());
    for (const QString &entry : m_entries)
        stored.append(paths::toStoredPath(entry, m_programFolder));
    // joinLines ends every line with CR LF, so an empty list writes an empty file.
    WriteFileAtomic(path, settings_text::joinLines(stored));
}

qsizetype RecentList::indexOf(const QString &path) const
{
    // Resolved and cleaned exactly as load() and the mutators store entries, so a relative and a
    // full spelling of one file compare equal.
    const QString wanted = QDir::cleanPath(paths::fromStoredPath(path, m_programFolder));
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void RecentList::noteOpened(const QString &path)
{
    // Removing and then appending moves a listed path to the newest end. No limit is applied, so
    // opening can grow the list past kSaveLimit.
    const qsizetype i = indexOf(path);
    if (i >= 0)
        m_entries.removeAt(i);
    m_entries.append(QDir::cleanPath(paths::fromStoredPath(path, m_programFolder)));
    save();
}

void RecentList::addToHistory(const QString &path)
{
    // An already-listed path returns before save(), so nothing is written.
    if (indexOf(path) >= 0)
        return;
    m_entries.append(QDir::cleanPath(paths::fromStoredPath(path, m_programFolder)));
    // Only one entry is dropped, so a list grown past the limit by noteOpened stays long: 10
    // entries plus one gives 11, then 10 after the oldest goes.
    if (m_entries.size() > kSaveLimit)
        m_entries.removeFirst();
    save();
}

void RecentList::removeFromHistory(const QString &path)
{
    const qsizetype i = indexOf(path);
    if (i < 0)
        return;
    m_entries.removeAt(i);
    save();
}

QStringList RecentList::menuEntries(const QString &templateName)
{
    QStringList offered;
    // Walking from the end yields newest first and lets removeAt(i) drop a missing file without
    // shifting the entries still to visit. The removal is not saved here.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        const QString &path = m_entries.at(i);
        if (!QFileInfo(path).isFile()) {
            m_entries.removeAt(i);
            continue;
        }
        // The open template is matched by name alone, so a template with the same file name in
        // another folder is left out as well.
        if (templateNameOf(path).compare(templateName, Qt::CaseInsensitive) != 0)
            offered.append(path);
    }
    return offered;
}

QString RecentList::templateNameOf(const QString &path)
{
    QString name = QFileInfo(path).fileName();
    // Every occurrence of ".tml" is removed, wherever it stands in the name.
    name.remove(QStringLiteral(".tml"), Qt::CaseInsensitive);
    return name;
}

QStringList RecentList::menuCaptions(const QStringList &entries) const
{
    // Each caption is the template's name with as many of its folders in front as it takes
    // to tell it from every other entry of the menu ("示例/员工证", "2024/员工证").
    const QString templateRoot = QDir::cleanPath(paths::lookup(m_programFolder, QStringLiteral("template")));
    std::vector<QStringList> parts;
    parts.reserve(size_t(entries.size()));
    for (const QString &entry : entries) {
        QString path = QDir::cleanPath(entry);
        if (path.startsWith(templateRoot + QLatin1Char('/'), Qt::CaseInsensitive))
            path = path.mid(templateRoot.size() + 1);
        QStringList p = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (!p.isEmpty())
            p.last() = templateNameOf(p.last());
        parts.push_back(p);
    }
    // tail(p, n) joins the last n parts; when n is larger than the list, the whole path comes
    // back.
    auto tail = [](const QStringList &p, qsizetype n) { return p.mid(qMax<qsizetype>(0, p.size() - n)).join(QLatin1Char('/')); };
    QStringList captions;
    for (size_t i = 0; i < parts.size(); ++i) {
        // Captions grow one folder at a time until no other entry ends the same way. "x/A/card"
        // and "y/B/card" clash at n=1 ("card") and settle at n=2 ("A/card", "B/card"). The loop
        // also stops once n covers all of the entry's parts, so identical paths end with their
        // full text.
        qsizetype n = 1;
        for (;;) {
            bool clash = false;
            for (size_t j = 0; j < parts.size() && !clash; ++j)
                clash = j != i && tail(parts[i], n).compare(tail(parts[j], n), Qt::CaseInsensitive) == 0;
            if (!clash || n >= parts[i].size())
                break;
            ++n;
        }
        // Separators are turned into the platform's own for display.
        captions.append(QDir::toNativeSeparators(tail(parts[i], n)));
    }
    return captions;
}
