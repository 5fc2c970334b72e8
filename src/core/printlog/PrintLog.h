// The print log of a program folder: a record of every card that went out, kept in an SQLite
// database in "cfg/PrintLog.db" that every desk sharing the folder writes (SQLite's own
// locking keeps their entries apart; each change is one transaction, so a kill leaves the
// file as it was before or after it).
//
// A run notes its cards before it starts (planned), marks the ones about to go out (pending)
// just before its output is committed, and confirms them (done) once the PDF is renamed into
// place, the printer has the job or the picture file is written. A run whose program ended
// on the way is settled by whoever opens the log next on the same machine: pending cards are
// done when their file is on disk (a new file where the run wrote it), planned again when it
// is not; a printer's pending cards stay as unconfirmed. Only done and unconfirmed cards are
// entries a person sees.
#pragma once

#include "LogDb.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

enum class LogOutput { Printer = 0, Pdf = 1, Pictures = 2 };
enum class EntryState { Planned = 0, Pending = 1, Done = 2, Unconfirmed = 3 };
enum class RunState { Running = 0, Done = 1, Stopped = 2 };

// What a run says about itself when it starts.
struct LogRunStart
{
    LogOutput output = LogOutput::Pdf;
    QString templatePath;        // as stored: relative to the program folder when inside it
    QString frontPage;
    QString backPage;
    QString tablePath;           // as stored
    QString tableName;
    QString keyField;            // the field whose value names a record; empty: record number
    QString destination;         // the printer, the PDF file or the export folder
    // A PDF run: what the file at destination was before the run (FileIdentity).
    QString destinationBefore;
    int copies = 1;
    QString reason;              // why the cards are printed again; empty: a first print
    qint64 resumes = 0;          // the run this one continues; 0: none
};

// A card a run means to make.
struct LogCard
{
    int row = 0;                 // the record in the table (0-based, stored order)
    QString key;                 // the key field's value, or the record number (1-based)
    QString identity;            // the values that say whose card it is: "学号=3；姓名=张三"
    QString page;
    int copies = 1;
    QString file;                // a picture: its file; else empty
    QString fileBefore;          // a picture: what was at file before the run (FileIdentity)
};

// How a run ended, as far as its output is concerned.
enum class RunOutcome {
    Out,        // the pending cards went out (the PDF is in place, the printer took the job)
    NotOut,     // nothing pending went out (cancelled or failed before the commit)
    ByDisk,     // pictures: each pending card is out when its file is on disk
    Unknown,    // a printer's job may or may not have reached the print system: unconfirmed
};

// What the file at path is now ("device:inode:size:mtime"); empty when there is none. A file
// written whole and renamed into place never has the identity of the one it replaced.
QString FileIdentity(const QString &path);

class PrintLog
{
public:
    enum class Access { Write, Read };

    // "cfg/PrintLog.db" below the program folder.
    static QString filePath(const QString &programFolder);

    // Opens the log of programFolder. Write: creates it (with "cfg") when missing and settles
    // the runs of this machine whose program has ended. Read: a missing log reads as empty.
    // Throws KartovoError naming the file and the reason when it cannot be opened or written
    // (a read-only folder, a full disk). A damaged file is moved aside ("PrintLog-damaged-…")
    // and never written; the message says where it went.
    PrintLog(const QString &programFolder, Access access);
    ~PrintLog();
    PrintLog(const PrintLog &) = delete;
    PrintLog &operator=(const PrintLog &) = delete;

    const QString &path() const { return m_path; }
    const QString &programFolder() const { return m_programFolder; }
    // False only for a log opened to read that does not exist yet.
    bool exists() const { return bool(m_db); }

    // Notes a run and its cards (in the order they are made) as planned. Returns the run's id.
    // Throws KartovoError: the run must not start.
    qint64 beginRun(const LogRunStart &start, const std::vector<LogCard> &cards);
    // The records (rows) about to go out with the copies of each: planned -> pending.
    void stageRows(qint64 run, const std::vector<std::pair<int, int>> &rowCopies);
    // Every planned card of the run may go out from now on (a picture export).
    void stageAll(qint64 run);
    // Cards 0 .. count-1 of the run are written (a picture export, in order).
    void markWrittenUpTo(qint64 run, int count);
    // Settles the run's pending cards by outcome and closes it: done when no planned card is
    // left, else stopped (note says why).
    void finishRun(qint64 run, RunOutcome outcome, const QString &note = QString());

    // The field that identifies a table's records, as chosen for it; nullopt: never chosen.
    std::optional<QString> keyFieldOf(const QString &tablePath) const;
    // Empty field: the record number.
    void setKeyField(const QString &tablePath, const QString &field);

    // Runs of this machine whose program has ended, settled; returns how many.
    int settleAbandonedRuns();

    // For the readers of the log (queries); null when the log does not exist.
    sqlite3 *handle() const { return m_db.get(); }
    // Turns a failure of SQLite into a KartovoError for the person (setting a damaged file
    // aside first). Never returns.
    [[noreturn]] void raise(const printlog::db::Failure &failure) const;

private:
    void createSchema();
    void checkSchema();
    void checkWhole();
    void settleRun(qint64 run, RunOutcome outcome, const QString &note);
    QString setAside() const;

    QString m_programFolder;
    QString m_path;
    printlog::db::Db m_db;
    bool m_checked = false;
};

// This process on this machine, as a run notes its owner.
struct RunOwner
{
    QString user;
    QString host;
    qint64 pid = 0;
    qint64 started = 0;   // the process's start time, so that a reused process id is not taken for it
    static RunOwner current();
    // True while a process of this machine with that id and start time runs.
    static bool alive(qint64 pid, qint64 started);
};
