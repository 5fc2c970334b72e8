// What every fuzz target shares: a Qt application object, a scratch folder for the readers
// that take a file name, and a way to stop on a broken promise so that libFuzzer keeps the
// input that broke it.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Creates the application object once (a QGuiApplication on the offscreen platform when gui
// is true: painting needs fonts). Call from LLVMFuzzerInitialize.
void initialize(int *argc, char ***argv, bool gui = false);

// The input as a QByteArray (a copy: readers may keep what they are given).
inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A folder of this process for the files the inputs are written to; in memory when /dev/shm
// is there. Removed at exit.
const QString &scratchFolder();
// Writes data to name in the scratch folder, replacing what was there; returns the path.
QString writeScratch(const QString &name, const QByteArray &data);
QByteArray readScratch(const QString &path);

// Stops the process with a message: a property every input must keep does not hold.
[[noreturn]] void broken(const char *what);
inline void expect(bool condition, const char *what)
{
    if (!condition)
        broken(what);
}

} // namespace fuzz
