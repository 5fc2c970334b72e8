// The list of recently used templates, kept in "History.dat" in the program's cfg folder:
// one template path per line, oldest first; a path below the program folder is written
// relative to it, so that the folder can be moved. In memory every entry is a full path. The main window owns one and builds its
// "历史" submenu from menuEntries().
#pragma once

#include <QString>
#include <QStringList>

class RecentList
{
public:
    // Save and Save As keep at most this many entries; opening applies no limit.
    static constexpr int kSaveLimit = 8;

    explicit RecentList(const QString &programFolder);

    // The list file, found whatever the letter case of "cfg" and "History.dat".
    QString filePath() const;

    // Empties the list and reads the file when it exists (blank lines skipped, relative entries
    // taken against the program folder, a file listed twice kept once at its newest place).
    void load();
    // Writes the whole list to the file (UTF-8, CR LF), paths below the program folder relative
    // to it. Throws KartovoError on failure.
    void save() const;

    // A template was opened: its path moves to (or is added as) the newest entry; saved.
    void noteOpened(const QString &path);
    // Save and Save As: a path already listed stays where it is and nothing is written;
    // otherwise it is appended, the single oldest entry dropped when the list then holds
    // more than kSaveLimit entries, and the list saved.
    void addToHistory(const QString &path);
    // Save As: the path is removed and the list saved, when listed.
    void removeFromHistory(const QString &path);

    // The menu walk, newest first: entries whose file is missing are dropped from the list
    // (written at the next save); the entry of the open template (templateName, compared
    // without regard to case) is kept but not offered. Returns the paths to offer.
    QStringList menuEntries(const QString &templateName);

    // The menu's captions for entries (from menuEntries): the template's name, with as many of
    // the folders above it as it takes to tell entries with the same name apart.
    QStringList menuCaptions(const QStringList &entries) const;

    const QStringList &entries() const { return m_entries; }   // oldest first, full paths
    bool isEmpty() const { return m_entries.isEmpty(); }
    QString newest() const { return m_entries.isEmpty() ? QString() : m_entries.last(); }
    bool contains(const QString &path) const { return indexOf(path) >= 0; }

    // A template's name: the file name of its path with ".tml" removed (any letter case).
    static QString templateNameOf(const QString &path);

private:
    qsizetype indexOf(const QString &path) const;   // paths compared without regard to case

    QString m_programFolder;
    QStringList m_entries;
};
