// Which folder is the program folder of a run, and paths stored relative to it.
// A build or a portable copy works in the executable's folder; an installed package works in a
// folder the user names (--program-folder, KARTOVO_HOME) or in the user's own data folder,
// which starts as a copy of the packaged sample library.
#pragma once

#include <QString>
#include <QStringList>

namespace paths {

enum class ProgramFolderSource { Option, Environment, ExecutableFolder, UserDataFolder };

// What the choice looks at. Empty option / environment: not given.
struct ProgramFolderCandidates
{
    QString option;             // --program-folder DIR
    QString environment;        // KARTOVO_HOME
    QString executableFolder;   // the running program's folder
    bool executableFolderWritable = false;
    QString userDataFolder;     // $XDG_DATA_HOME/kartovo
};

struct ProgramFolderChoice
{
    QString folder;             // absolute, with a trailing separator
    ProgramFolderSource source = ProgramFolderSource::ExecutableFolder;
};

// In this order: the option, the environment variable, the executable's folder when it is
// writable and holds a library (a "template" folder in any letter case), otherwise the user's
// data folder. Looks at the file system only for the executable folder's library.
ProgramFolderChoice chooseProgramFolder(const ProgramFolderCandidates &candidates);

// The candidates of this process: "--program-folder DIR" or "--program-folder=DIR" in
// arguments (the first argument, the program, is skipped), KARTOVO_HOME, the executable's folder
// and the data folder.
ProgramFolderCandidates programFolderCandidates(const QStringList &arguments);

// arguments without the "--program-folder" option and its value.
QStringList withoutProgramFolderOption(const QStringList &arguments);

// The sample library a package installs: <prefix>/share/kartovo/library beside <prefix>/bin.
// The build tree has the same layout. Empty when there is none.
QString packagedLibraryFolder();

// Copies every file of sample that folder lacks (existing files are kept), creating folder.
// Throws KartovoError naming what could not be made or copied.
void fillFromSample(const QString &folder, const QString &sample);

// What a program does at start: choose the program folder, refuse a named folder that does
// not exist (a share that is not mounted must not be replaced by an empty local folder), fill
// the data folder from the sample library when it holds no library yet, and make the choice
// the program folder of the process (setProgramFolder). Throws KartovoError with a message for
// the user.
ProgramFolderChoice setUpProgramFolder(const ProgramFolderCandidates &candidates, const QString &sampleFolder);
// The same with this process's candidates and the packaged sample library.
ProgramFolderChoice setUpProgramFolder(const QStringList &arguments);

// The program folder a table folder belongs to: the current program folder when the table
// folder lies inside it, else the folder that holds the "table" tree it lies in (beside a
// "template" folder), else the current program folder.
QString programFolderOfTableFolder(const QString &tableFolder);

// A path as the program's own files store it: relative to programFolder (with "/") when it
// lies inside it, so that the whole folder can be moved; any other path as given.
QString toStoredPath(const QString &path, const QString &programFolder);
// A stored path made usable: a relative one is taken against programFolder; an absolute one
// (a path elsewhere, or a file written before paths were stored relative) stays as it is.
QString fromStoredPath(const QString &stored, const QString &programFolder);

} // namespace paths
