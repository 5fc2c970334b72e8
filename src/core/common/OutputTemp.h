// The temporary file a PDF or a card picture is written into beside its target, before it is
// renamed over it: ".kartovo-<process id>-<16 hex digits>.tmp". The writer holds a lock on the
// open file (flock), so another run can tell a file being written from one that a killed run
// left behind, and removes the latter.
#pragma once

#include <QString>

// Creates a new temporary file in folder, open for reading and writing and locked. Returns
// its descriptor and sets path; -1 with errno set when no file could be made there.
int CreateOutputTemp(const QString &folder, QString &path);

// Removes the temporary files in folder whose writer is gone: the process named in the name
// has ended and no one holds the file's lock. Files being written, files of other kinds and
// folders that cannot be changed are left alone. Returns the number removed; never throws.
int RemoveStaleOutputTemps(const QString &folder);
