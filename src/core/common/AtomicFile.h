// Files are written whole: a temporary file beside the target, renamed over it at the end.
#pragma once

#include <QByteArray>
#include <QString>

// Writes data to path atomically (QSaveFile). Throws KartovoError naming the file on failure;
// the old file then stays as it was.
void WriteFileAtomic(const QString &path, const QByteArray &data);
// Reads a whole regular file of at most kMaxWholeFileBytes (ReadRegularFile). Throws
// KartovoError naming the file when it cannot be read.
QByteArray ReadWholeFile(const QString &path);

// Removes what saves killed midway left in folder: the temporary files that a save writes
// beside its target ("学生.DBF.a1B2c3") and lock files of processes that have died. A file
// whose lock a live process holds is left alone, and so are its temporary files (the save may
// be running now). Files of other kinds are never touched. Returns the number removed;
// a folder that cannot be changed (read-only) is left as it is, without an error.
int RemoveSaveLeftovers(const QString &folder);
