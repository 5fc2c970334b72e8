#include "RecentList.h"

#include "SettingsText.h"
#include "common/AtomicFile.h"
#include "common/Paths.h"

#include <QDir>
#include <QFileInfo>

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
    const QStringList lines = settings_text::splitLines(QString::fromUtf8(ReadWholeFile(path)));
    for (const QString &line : lines)
        if (!line.trimmed().isEmpty())
            m_entries.append(line);
}

void RecentList::save() const
{
    const QString path = filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteFileAtomic(path, settings_text::joinLines(m_entries));
}

qsizetype RecentList::indexOf(const QString &path) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).compare(path, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void RecentList::noteOpened(const QString &path)
{
    const qsizetype i = indexOf(path);
    if (i >= 0)
        m_entries.removeAt(i);
    m_entries.append(path);
    save();
}

void RecentList::addToHistory(const QString &path)
{
    if (indexOf(path) >= 0)
        return;
    m_entries.append(path);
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
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        const QString &path = m_entries.at(i);
        if (!QFileInfo(path).isFile()) {
            m_entries.removeAt(i);
            continue;
        }
        if (templateNameOf(path).compare(templateName, Qt::CaseInsensitive) != 0)
            offered.append(path);
    }
    return offered;
}

QString RecentList::templateNameOf(const QString &path)
{
    QString name = QFileInfo(path).fileName();
    name.remove(QStringLiteral(".tml"), Qt::CaseInsensitive);
    return name;
}
