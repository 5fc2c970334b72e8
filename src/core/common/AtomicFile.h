// Files are written whole: a temporary file beside the target, renamed over it at the end.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// Writes data to path atomically (QSaveFile). Throws KartovoError naming the file on failure;
// the old file then stays as it was.
void WriteFileAtomic(const QString &path, const QByteArray &data);

// The same in two steps, for a caller with work to do between them: write() puts the bytes
// into the temporary file beside path, commit() puts that file in place. Without commit()
// the temporary file is removed and path stays as it was.
class AtomicFileWrite
{
public:
    explicit AtomicFileWrite(const QString &path);
    ~AtomicFileWrite();
    AtomicFileWrite(const AtomicFileWrite &) = delete;
    AtomicFileWrite &operator=(const AtomicFileWrite &) = delete;

    void write(const QByteArray &data);
    void commit();

private:
    QString m_path;
    std::unique_ptr<class QSaveFile> m_file;
};
// Reads a whole regular file of at most kMaxWholeFileBytes (ReadRegularFile). Throws
// KartovoError naming the file when it cannot be read.
QByteArray ReadWholeFile(const QString &path);

// Removes what saves killed midway left in folder: the temporary files that a save writes
// beside its target ("学生.DBF.a1B2c3") and lock files of processes that have died. A file
// whose lock a live process holds is left alone, and so are its temporary files (the save may
// be running now). Files of other kinds are never touched. Returns the number removed;
// a folder that cannot be changed (read-only) is left as it is, without an error.
int RemoveSaveLeftovers(const QString &folder);
