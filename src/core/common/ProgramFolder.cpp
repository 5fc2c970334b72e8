/*
 * Decides which folder a run works in, and converts paths between absolute and
 * program-folder-relative form. programFolderCandidates gathers the option, the environment
 * variable, the executable folder and the data folder. chooseProgramFolder picks one of them by a
 * fixed priority. setUpProgramFolder then checks or prepares that folder, copying the packaged
 * sample with fillFromSample when the data folder has no library yet, and only after that hands it
 * to setProgramFolder. Every chosen folder passes through absoluteFolder, so later joins and
 * prefix tests see an absolute, cleaned path with a trailing separator. toStoredPath and
 * fromStoredPath undo each other for paths inside the program folder and leave other paths as
 * given.
 */
#include "ProgramFolder.h"

#include "AtomicFile.h"
#include "Error.h"
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ProgramFolder", text);
}

const QLatin1String kOption("--program-folder");

// A relative folder is resolved against the process's current folder at the time of the call, then
// "." and ".." are removed and a trailing separator is added; for example, "lib/../data" run from
// /home/u gives "/home/u/data" plus the separator.
QString absoluteFolder(const QString &folder)
{
    return paths::withSeparator(QDir::cleanPath(QDir::current().absoluteFilePath(folder)));
}

// A folder counts as holding a library only when its "template" entry, found in any letter case by
// paths::lookup, is a directory; a plain file of that name does not count.
bool holdsLibrary(const QString &folder)
{
    return QFileInfo(paths::lookup(folder, QStringLiteral("template"))).isDir();
}

} // namespace

namespace paths {

// The first non-empty candidate wins, except that the executable folder must also be writable and
// hold a library; the data folder is the fallback. Option and environment folders are not checked
// for existence here; setUpProgramFolder refuses them when they are missing.
ProgramFolderChoice chooseProgramFolder(const ProgramFolderCandidates &c)
{
    if (!c.option.isEmpty())
        return {absoluteFolder(c.option), ProgramFolderSource::Option};
    if (!c.environment.isEmpty())
        return {absoluteFolder(c.environment), ProgramFolderSource::Environment};
    if (!c.executableFolder.isEmpty() && c.executableFolderWritable && holdsLibrary(c.executableFolder))
        return {absoluteFolder(c.executableFolder), ProgramFolderSource::ExecutableFolder};
    return {absoluteFolder(c.userDataFolder), ProgramFolderSource::UserDataFolder};
}

ProgramFolderCandidates programFolderCandidates(const QStringList &arguments)
{
    ProgramFolderCandidates c;
    // The scan starts at index 1 to skip the program's own name, and the first occurrence in
    // either form wins. A bare option as the last argument has no value and does not match the "="
    // form, so it is ignored.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == kOption && i + 1 < arguments.size()) {
            c.option = arguments.at(i + 1);
            break;
        }
        if (a.startsWith(kOption + QLatin1Char('='))) {
            // For "--program-folder=/srv/lib", mid(17) yields "/srv/lib": the option has 16
            // characters and the '=' makes 17. An empty value after '=' leaves the option empty,
            // which counts as not given.
            c.option = a.mid(kOption.size() + 1);
            break;
        }
    }
    c.environment = qEnvironmentVariable("KARTOVO_HOME");
    // Without a QCoreApplication the executable folder cannot be asked for, so it stays empty and
    // is never chosen.
    c.executableFolder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    c.executableFolderWritable = !c.executableFolder.isEmpty() && QFileInfo(c.executableFolder).isWritable();
    // The generic data location is $XDG_DATA_HOME (~/.local/share): one folder for all three
    // programs, whatever each one's application name.
    c.userDataFolder = join(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                            QStringLiteral("kartovo"));
    return c;
}

// Removes every occurrence, not only the first one programFolderCandidates reads, and always keeps
// index 0. In the two-word form the value is dropped together with the option.
QStringList withoutProgramFolderOption(const QStringList &arguments)
{
    QStringList out;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (i > 0 && a == kOption) {
            ++i;
            continue;
        }
        if (i > 0 && a.startsWith(kOption + QLatin1Char('=')))
            continue;
        out << a;
    }
    return out;
}

QString packagedLibraryFolder()
{
    if (!QCoreApplication::instance())
        return QString();
    // cleanPath removes the "..", so the result is the share folder beside the executable's bin
    // folder, as an absolute path.
    const QString folder = QDir::cleanPath(QCoreApplication::applicationDirPath()
                                           + QStringLiteral("/../share/kartovo/library"));
    return QFileInfo(folder).isDir() ? withSeparator(folder) : QString();
}

void fillFromSample(const QString &folder, const QString &sample)
{
    // mkpath also succeeds when the folder already exists, so filling an existing folder again is
    // allowed.
    if (!QDir().mkpath(folder))
        throw KartovoError(tr("无法创建程序文件夹“%1”。").arg(QDir::toNativeSeparators(folder)));
    const QDir from(sample);
    // Only files are listed, hidden ones included, through all subfolders. Folders are made per
    // file below, so an empty folder of the sample is not recreated.
    QDirIterator it(sample, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = join(folder, from.relativeFilePath(source));
        // Files already present are never overwritten, so a later call only adds what is missing.
        if (QFileInfo::exists(target))
            continue;
        // Written whole under a temporary name and renamed, so a copy cut short never leaves a
        // half file under the sample's name; the copy is the user's, writable whatever the
        // packaged file's mode.
        try {
            const QString targetFolder = QFileInfo(target).absolutePath();
            if (!QDir().mkpath(targetFolder))
                throw KartovoError(tr("无法创建文件夹“%1”。").arg(QDir::toNativeSeparators(targetFolder)));
            WriteFileAtomic(target, ReadWholeFile(source));
        } catch (const KartovoError &e) {
            throw KartovoError(tr("无法把示例文件“%1”复制到“%2”：%3")
                                   .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target), e.message()));
        }
    }
}

ProgramFolderChoice setUpProgramFolder(const QStringList &arguments)
{
    return setUpProgramFolder(programFolderCandidates(arguments), packagedLibraryFolder());
}

ProgramFolderChoice setUpProgramFolder(const ProgramFolderCandidates &candidates, const QString &sample)
{
    // Only named folders are checked for existence; the executable folder was already checked by
    // chooseProgramFolder; only the data folder is created or filled.
    const ProgramFolderChoice choice = chooseProgramFolder(candidates);
    switch (choice.source) {
    case ProgramFolderSource::Option:
    case ProgramFolderSource::Environment:
        if (!QFileInfo(choice.folder).isDir())
            throw KartovoError(tr("程序文件夹“%1”不存在（%2）。")
                                   .arg(QDir::toNativeSeparators(choice.folder),
                                        choice.source == ProgramFolderSource::Option ? QString(kOption)
                                                                                      : QStringLiteral("KARTOVO_HOME")));
        break;
    case ProgramFolderSource::ExecutableFolder:
        break;
    // Filled from the sample only when it has no library yet and a sample exists; otherwise the
    // folder is just created, so a run without a packaged sample still gets an empty program
    // folder.
    case ProgramFolderSource::UserDataFolder: {
        if (!holdsLibrary(choice.folder) && !sample.isEmpty())
            fillFromSample(choice.folder, sample);
        else if (!QDir().mkpath(choice.folder))
            throw KartovoError(tr("无法创建程序文件夹“%1”。").arg(QDir::toNativeSeparators(choice.folder)));
        break;
    }
    }
    // Reached only when no check threw, so a refused folder never becomes the process's program
    // folder.
    setProgramFolder(choice.folder);
    return choice;
}

QString programFolderOfTableFolder(const QString &tableFolder)
{
    const QString current = programFolder();
    if (isInside(tableFolder, current))
        return current;
    // Walks up one parent at a time. For example, with /mnt/s/Table/class1 and /mnt/s/template
    // present: at ancestor /mnt/s/Table the name matches "table" ignoring case and /mnt/s holds a
    // library, so /mnt/s is returned with a trailing separator.
    QString ancestor = QDir::cleanPath(QDir::current().absoluteFilePath(tableFolder));
    for (;;) {
        const QFileInfo info(ancestor);
        const QString parent = info.path();
        // At the root, QFileInfo::path returns the path itself, which ends the walk.
        if (parent == ancestor)
            return current;
        if (info.fileName().compare(QLatin1String("table"), Qt::CaseInsensitive) == 0 && holdsLibrary(parent))
            return withSeparator(parent);
        ancestor = parent;
    }
}

QString toStoredPath(const QString &path, const QString &programFolder)
{
    if (path.isEmpty() || programFolder.isEmpty())
        return path;
    const QString from = QDir::fromNativeSeparators(path);
    if (QDir::isRelativePath(from))
        return path;   // already relative: it was stored that way
    // Compares cleaned, "/"-separated forms. For example, "/home/u/lib/photos/a.jpg" with folder
    // "/home/u/lib/" becomes "photos/a.jpg". The '/' after root keeps "/home/u/library2" from
    // counting as inside "/home/u/lib", and the folder itself is not made relative.
    const QString root = QDir::cleanPath(QDir::fromNativeSeparators(programFolder));
    const QString clean = QDir::cleanPath(from);
    if (clean.startsWith(root + QLatin1Char('/')) && root != QLatin1String("/"))
        return clean.mid(root.size() + 1);
    // The same folder reached through a link (a share mounted under two names).
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString canonical = QFileInfo(clean).canonicalFilePath();
    if (!canonicalRoot.isEmpty() && !canonical.isEmpty() && canonical.startsWith(canonicalRoot + QLatin1Char('/'))
        && canonicalRoot != QLatin1String("/"))
        return canonical.mid(canonicalRoot.size() + 1);
    return path;
}

QString fromStoredPath(const QString &stored, const QString &programFolder)
{
    if (stored.isEmpty() || programFolder.isEmpty())
        return stored;
    const QString from = QDir::fromNativeSeparators(stored);
    if (!QDir::isRelativePath(from))
        return stored;
    // For example, "photos/a.jpg" with "/home/u/lib/" gives "/home/u/lib/photos/a.jpg", always
    // with "/" separators.
    return QDir::cleanPath(join(QDir::fromNativeSeparators(programFolder), from));
}

} // namespace paths
