/*
 * Stateless helpers over folders and text. ListDataTables and DeleteFolderTree both read a folder
 * through rawEntries, recurse into real subfolders but not into linked ones, and skip names that
 * begin with a dot. NewGuidText and LastCharPos stand alone.
 */
#include "Common_U.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

// Entries in file-system order (QDir::Unsorted), hidden and system ones included.
QFileInfoList rawEntries(const QString &folder)
{
    QDir dir(folder);
    return dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Unsorted);
}

} // namespace

void ListDataTables(const QString &folder, QStringList &list)
{
    // An empty or non-folder path leaves list as it was; list is never cleared, so repeated calls
    // add to it.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    for (const QFileInfo &fi : rawEntries(folder)) {
        const QString name = fi.fileName();
        if (name.startsWith(QLatin1Char('.')))
            continue;
        if (fi.isDir()) {
            // A linked folder is neither entered nor listed, so a link back to an ancestor cannot
            // recurse forever.
            if (!fi.isSymLink())
                ListDataTables(fi.filePath(), list);
            continue;
        }
        // The extension runs from the last dot: "a.b.dbf" gives "a.b" and "x.DbF" gives "x". A
        // name with no dot is passed over.
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot < 0)
            continue;
        if (name.mid(dot).toUpper() == QLatin1String(".DBF"))
            list.append(name.left(dot));
    }
}

bool DeleteFolderTree(const QString &folder, bool removeFolder)
{
    QFileInfo root(folder);
    if (folder.isEmpty() || !root.isDir())
        return false;
    bool ok = true;
    for (const QFileInfo &fi : rawEntries(folder)) {
        if (fi.fileName().startsWith(QLatin1Char('.')))
            continue;
        if (fi.isDir() && !fi.isSymLink()) {
            // The recursive call comes before && ok, so every subfolder is still tried after a
            // failure, and ok stays false once anything has failed.
            ok = DeleteFolderTree(fi.filePath(), removeFolder) && ok;
            continue;
        }
        QFile f(fi.filePath());
        // A read-only file is made writable by its owner before removal; links are removed without
        // changing any permissions.
        if (!fi.isSymLink() && !fi.isWritable())
            f.setPermissions(f.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
        ok = f.remove() && ok;
    }
    // The folder itself is removed only when everything in it went. Dot-named entries are skipped
    // above, so a folder that still holds one fails rmdir, and ok turns false.
    if (removeFolder && ok) {
        QDir parent(root.absoluteFilePath());
        const QString name = parent.dirName();
        ok = parent.cdUp() && parent.rmdir(name);
    }
    return ok;
}

QString NewGuidText()
{
    const QUuid id = QUuid::createUuid();
    if (id.isNull())
        return QString();
    // A null id yields an empty string; otherwise the braced, upper-case form is returned.
    return id.toString(QUuid::WithBraces).toUpper();
}

int LastCharPos(QChar ch, const QString &text)
{
    if (text.isEmpty())
        return -1;
    const int i = text.lastIndexOf(ch);
    // lastIndexOf is 0-based, so '.' in "a.b.c" is found at 3 and reported as 4.
    return i < 0 ? -1 : i + 1;
}
