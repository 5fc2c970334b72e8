/*
 * Keeps the shared print log in an SQLite file. The constructor opens the file and checks or
 * creates its schema. When opened to write, it also runs a quick integrity check and settles runs
 * left behind by ended processes on this machine. A run moves its entries from planned (0) through
 * pending (1) to done (2) or unconfirmed (3) by way of beginRun, stageRows or stageAll,
 * markWrittenUpTo and finishRun, and settleRun closes the run as done or stopped. Each public step
 * catches Failure and hands it to raise, which throws a KartovoError and first moves a damaged
 * file aside. A run stores its owner's host, process id and process start time so that a later
 * opener can tell whether that process still runs.
 */
#include "PrintLog.h"

#include "common/Error.h"
#include "common/Paths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <sqlite3.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using printlog::db::Failure;
using printlog::db::Statement;
using printlog::db::Transaction;

// Messages are looked up in the "PrintLog" context, the same one the query functions use.
QString tr(const char *text)
{
    return QCoreApplication::translate("PrintLog", text);
}

// Both values go into meta when the log is created, and checkSchema requires them. A stored
// version below 1 makes the file count as not a log, and one above kVersion is refused.
constexpr const char *kFormat = "kartovo-print-log";
constexpr int kVersion = 1;

// createSchema runs this in one piece. The state columns of runs and entries hold RunState and
// EntryState values. The indexes serve the lookups made here: open runs by state and host, a run's
// entries by seq or row, and earlier entries of a record for reprint_of.
const char *const kSchema = R"sql(
CREATE TABLE meta(name TEXT PRIMARY KEY, value TEXT);
CREATE TABLE runs(
  id INTEGER PRIMARY KEY,
  started INTEGER NOT NULL,
  finished INTEGER,
  user TEXT, host TEXT, pid INTEGER, pid_started INTEGER,
  output INTEGER NOT NULL,
  template TEXT, front_page TEXT, back_page TEXT,
  table_path TEXT, table_name TEXT, key_field TEXT,
  destination TEXT, destination_before TEXT,
  copies INTEGER, reason TEXT, resumes INTEGER,
  state INTEGER NOT NULL, note TEXT);
CREATE INDEX runs_state ON runs(state, host);
CREATE INDEX runs_table ON runs(table_path, front_page);
CREATE TABLE entries(
  id INTEGER PRIMARY KEY,
  run INTEGER NOT NULL,
  seq INTEGER NOT NULL,
  output INTEGER NOT NULL,
  table_path TEXT, key_field TEXT,
  row INTEGER, record_key TEXT, identity TEXT, page TEXT,
  copies INTEGER, file TEXT, file_before TEXT,
  state INTEGER NOT NULL, time INTEGER, reprint_of INTEGER);
CREATE INDEX entries_run ON entries(run, seq);
CREATE INDEX entries_run_row ON entries(run, row);
CREATE INDEX entries_record ON entries(table_path, key_field, record_key);
CREATE TABLE record_keys(table_path TEXT PRIMARY KEY, field TEXT NOT NULL);
)sql";

qint64 nowMs()
{
    // Every time column in the log holds milliseconds since the epoch, as returned here.
    return QDateTime::currentMSecsSinceEpoch();
}

// A file's modification time in milliseconds; 0 when there is no file.
qint64 modifiedMs(const QString &path)
{
    struct stat st {};
    // The mtime keeps its nanoseconds. For example, tv_sec 5 and tv_nsec 250000000 give 5000 + 250
    // = 5250.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

// Field 22 of /proc/<pid>/stat: when the process started, in clock ticks since boot.
qint64 startTicks(qint64 pid)
{
    // The function returns -1 when the process has no /proc entry or the line cannot be parsed,
    // and alive() reads -1 as not running.
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = f.readAll();
    // The program's name, in parentheses, may hold blanks: count from the last ')'.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return -1;
    // close + 2 skips the ')' and the blank after it, so index 0 is field 3 and field 22 is index
    // 19.
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // After the name come state (field 3) ... starttime (field 22).
    return fields.size() > 19 ? fields.at(19).toLongLong() : -1;
}

} // namespace

QString FileIdentity(const QString &path)
{
    struct stat st {};
    // Only regular files have an identity; an empty path, a missing file or a folder all give an
    // empty string.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QString();
    return QStringLiteral("%1:%2:%3:%4.%5")
        .arg(qulonglong(st.st_dev))
        .arg(qulonglong(st.st_ino))
        .arg(qlonglong(st.st_size))
        .arg(qlonglong(st.st_mtim.tv_sec))
        .arg(qlonglong(st.st_mtim.tv_nsec));
}

RunOwner RunOwner::current()
{
    RunOwner o;
    struct passwd pw {};
    struct passwd *found = nullptr;
    // getpwuid_r fills the passwd entry using this 4096-byte buffer. When the lookup fails or
    // finds no entry, the numeric uid is used as the user name.
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found)
        o.user = QString::fromLocal8Bit(found->pw_name);
    else
        o.user = QString::number(::getuid());
    o.host = QSysInfo::machineHostName();
    o.pid = ::getpid();
    // started is -1 when /proc cannot be read. Such an owner never later counts as alive, because
    // alive() needs ticks >= 0.
    o.started = startTicks(o.pid);
    return o;
}

bool RunOwner::alive(qint64 pid, qint64 started)
{
    // The pid and the start time must both match, so a pid reused by a later process reads as
    // ended. A vanished process gives -1 and so false.
    if (pid <= 0)
        return false;
    const qint64 ticks = startTicks(pid);
    return ticks >= 0 && ticks == started;
}

QString PrintLog::filePath(const QString &programFolder)
{
    return paths::join(paths::lookup(programFolder, QStringLiteral("cfg")), QStringLiteral("PrintLog.db"));
}

PrintLog::PrintLog(const QString &programFolder, Access access)
    : m_programFolder(programFolder), m_path(filePath(programFolder))
{
    const QFileInfo file(m_path);
    // A reader of a missing file stops here with no handle, so exists() is false.
    if (access == Access::Read && !file.exists())
        return;
    if (file.exists() && !file.isFile())
        throw KartovoError(tr("无法打开打印记录“%1”：它不是一个文件").arg(QDir::toNativeSeparators(m_path)));
    // A writer creates the folder first, because SQLite creates a missing database file but not
    // the folders above it.
    if (access == Access::Write && !QDir().mkpath(file.absolutePath()))
        throw KartovoError(tr("无法建立打印记录“%1”：不能建立文件夹“%2”")
                               .arg(QDir::toNativeSeparators(m_path), QDir::toNativeSeparators(file.absolutePath())));
    try {
        m_db = printlog::db::open(m_path, access == Access::Write);
        // An open for writing can still give a read-only handle. It is refused here rather than
        // failing at the first write.
        if (access == Access::Write && sqlite3_db_readonly(m_db.get(), "main") == 1)
            throw KartovoError(tr("无法写入打印记录“%1”：文件是只读的").arg(QDir::toNativeSeparators(m_path)));
        checkSchema();
        // checkSchema drops the handle when it meets an empty file on a read-only handle, hence
        // the test after the call.
        if (!m_db)
            return;
        // Only writers check the whole file and settle abandoned runs, because settling writes.
        if (access == Access::Write) {
            checkWhole();
            settleAbandonedRuns();
        }
    } catch (const Failure &f) {
        // Failures from any step above go through raise. KartovoErrors thrown directly pass
        // through unchanged.
        raise(f);
    }
}

PrintLog::~PrintLog() = default;

void PrintLog::checkSchema()
{
    // Every read is over before a write begins: a reader waiting to become a writer while
    // another desk waits for it to stop reading would make SQLite give up on both.
    bool empty = false;
    {
        // sqlite_master lists every table and index, so a count of zero means the file has no
        // schema at all.
        Statement tables(m_db.get(), "SELECT count(*) FROM sqlite_master");
        tables.step();
        empty = tables.integer(0) == 0;
    }
    if (empty) {
        // A new log (or an empty file): a reader finds nothing in it; a writer sets it up.
        if (sqlite3_db_readonly(m_db.get(), "main") == 1) {
            // A read-only handle cannot set the log up, so the handle is dropped and the log reads
            // as not existing.
            m_db.reset();
            return;
        }
        createSchema();
        return;
    }
    QString format;
    int version = 0;
    try {
        // A missing meta table, or any other failure that is not damaged(), is swallowed. format
        // then stays empty, and the check below rejects the file. A damaged() failure is rethrown
        // unchanged.
        Statement meta(m_db.get(), "SELECT name, value FROM meta");
        while (meta.step()) {
            if (meta.text(0) == QLatin1String("format"))
                format = meta.text(1);
            else if (meta.text(0) == QLatin1String("version"))
                version = meta.text(1).toInt();
        }
    } catch (const Failure &f) {
        if (f.damaged())
            throw;
    }
    if (format != QLatin1String(kFormat) || version < 1)
        throw Failure(SQLITE_NOTADB, tr("这不是 Kartovo 的打印记录"));
    // A log from a newer version is refused as a KartovoError, without touching or moving the
    // file.
    if (version > kVersion)
        throw KartovoError(tr("打印记录“%1”是更新版本的 Kartovo 写的，本版本不能使用它。").arg(QDir::toNativeSeparators(m_path)));
}

void PrintLog::createSchema()
{
    // BEGIN IMMEDIATE takes the write lock before the check. Two desks creating the log at once
    // therefore run one after the other, and the second finds meta already there.
    Transaction t(m_db.get());
    // Another desk may have set it up while this one waited for the lock.
    Statement tables(m_db.get(), "SELECT count(*) FROM sqlite_master WHERE name = 'meta'");
    tables.step();
    const bool missing = tables.integer(0) == 0;
    // The count's read is finished before the schema is written.
    tables.reset();
    if (missing) {
        printlog::db::exec(m_db.get(), kSchema);
        Statement meta(m_db.get(), "INSERT INTO meta(name, value) VALUES (?1, ?2)");
        // run() resets the statement after each row, which lets the same INSERT be bound again for
        // the second pair.
        meta.bind(1, QStringLiteral("format")).bind(2, QString::fromLatin1(kFormat)).run();
        meta.bind(1, QStringLiteral("version")).bind(2, QString::number(kVersion)).run();
    }
    // The transaction is committed even when nothing was created; without the commit the
    // destructor would roll it back.
    t.commit();
}

QString PrintLog::setAside() const
{
    const QFileInfo file(m_path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside;
    for (int n = 0;; ++n) {
        // The first name tried has no suffix, and later tries add -1, -2 and so on. If the names
        // with no suffix and with -1 both exist, n = 2 gives the name used.
        aside = file.dir().filePath(QStringLiteral("PrintLog-damaged-%1%2.db").arg(stamp, n ? QStringLiteral("-%1").arg(n) : QString()));
        if (!QFileInfo::exists(aside))
            break;
    }
    // A failed rename returns an empty string, and raise then asks the person to move the file by
    // hand.
    if (!QFile::rename(m_path, aside))
        return QString();
    // Its journal belongs to it: moved along, so that the new log does not take it for its own.
    const QString journal = m_path + QStringLiteral("-journal");
    // A failure to move the journal is ignored, because the log itself has already been moved.
    if (QFileInfo::exists(journal))
        QFile::rename(journal, aside + QStringLiteral("-journal"));
    return aside;
}

void PrintLog::raise(const Failure &failure) const
{
    const QString name = QDir::toNativeSeparators(m_path);
    // Damage is handled before the code switch, so a damaged file is set aside whatever its code.
    if (failure.damaged()) {
        const QString aside = setAside();
        if (aside.isEmpty())
            throw KartovoError(tr("打印记录“%1”已损坏（%2），也无法把它移开。请把它移到别处保留，然后再试。").arg(name, failure.message));
        throw KartovoError(tr("打印记录“%1”已损坏（%2）。它已改名为“%3”保留，没有被改写；再次打印时会建立新的打印记录。")
                               .arg(name, failure.message, QDir::toNativeSeparators(aside)));
    }
    // Other codes each map to one message: a full disk, a permission or I/O problem, a lock held
    // too long, or SQLite's own text.
    switch (failure.code) {
    case SQLITE_FULL:
        throw KartovoError(tr("无法写入打印记录“%1”：磁盘已满").arg(name));
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_IOERR:
        throw KartovoError(tr("无法写入打印记录“%1”：%2（文件夹没有写入权限、磁盘已满或文件是只读的）").arg(name, failure.message));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw KartovoError(tr("打印记录“%1”正被其他程序长时间占用，请稍后再试").arg(name));
    default:
        throw KartovoError(tr("打印记录“%1”出错：%2").arg(name, failure.message));
    }
}

void PrintLog::checkWhole()
{
    // A damaged page anywhere is found before a run adds to the file; once per opening.
    if (m_checked)
        return;
    QString checked;
    {
        // quick_check(1) stops at the first problem and returns "ok" or a description of it.
        // Getting no row at all also counts as damage, with an empty message.
        Statement check(m_db.get(), "PRAGMA quick_check(1)");
        checked = check.step() ? check.text(0) : QString();
    }
    if (checked != QLatin1String("ok"))
        throw Failure(SQLITE_CORRUPT, checked);
    // m_checked is set only after success, so a failed check runs again on the next call.
    m_checked = true;
}

qint64 PrintLog::beginRun(const LogRunStart &start, const std::vector<LogCard> &cards)
{
    try {
        // This does nothing more after a successful check at opening. On a log opened to read, it
        // runs the check first.
        checkWhole();
        const RunOwner owner = RunOwner::current();
        // The run and all its cards go in one transaction, so another desk never sees a run
        // without its entries, and neither does the next opener after a kill.
        Transaction t(m_db.get());
        Statement run(m_db.get(),
                      "INSERT INTO runs(started, user, host, pid, pid_started, output, template, front_page, back_page,"
                      " table_path, table_name, key_field, destination, destination_before, copies, reason, resumes, state)"
                      " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, 0)");
        run.bind(1, nowMs()).bind(2, owner.user).bind(3, owner.host).bind(4, owner.pid).bind(5, owner.started);
        run.bind(6, int(start.output)).bind(7, start.templatePath).bind(8, start.frontPage).bind(9, start.backPage);
        run.bind(10, start.tablePath).bind(11, start.tableName).bind(12, start.keyField).bind(13, start.destination);
        run.bind(14, start.destinationBefore).bind(15, start.copies).bind(16, start.reason).bind(17, start.resumes);
        run.run();
        // This is the rowid of the runs row just inserted on this connection, and it becomes the
        // run of every entry.
        const qint64 id = sqlite3_last_insert_rowid(m_db.get());
        // A print of a record printed before points at its first entry; pictures never do.
        Statement card(m_db.get(),
                       "INSERT INTO entries(run, seq, output, table_path, key_field, row, record_key, identity, page,"
                       " copies, file, file_before, state, reprint_of)"
                       " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, 0,"
                       " CASE WHEN ?3 < 2 THEN (SELECT min(x.id) FROM entries x WHERE x.table_path = ?4"
                       " AND x.key_field = ?5 AND x.record_key = ?7 AND x.page = ?9 AND x.output < 2"
                       " AND x.state IN (2, 3)) END)");
        // seq is the card's index in cards, which markWrittenUpTo counts against. In the INSERT
        // above, ?3 < 2 means Printer or Pdf. The CASE has no ELSE, so pictures get NULL, and
        // min() over no match gives NULL for a record never printed. Only done or unconfirmed
        // earlier entries count, and they must share the table, key field, key and page.
        for (size_t i = 0; i < cards.size(); ++i) {
            const LogCard &c = cards[i];
            card.bind(1, id).bind(2, qint64(i)).bind(3, int(start.output)).bind(4, start.tablePath).bind(5, start.keyField);
            card.bind(6, c.row).bind(7, c.key).bind(8, c.identity).bind(9, c.page).bind(10, c.copies);
            card.bind(11, c.file).bind(12, c.fileBefore);
            card.run();
        }
        t.commit();
        return id;
    } catch (const Failure &f) {
        raise(f);
    }
}

void PrintLog::stageRows(qint64 run, const std::vector<std::pair<int, int>> &rowCopies)
{
    try {
        Transaction t(m_db.get());
        // Only planned entries of the run change, so staging a row again leaves its first copies
        // and time. Every planned entry of that row is staged, and all rows of one call share one
        // timestamp and one transaction.
        Statement stage(m_db.get(), "UPDATE entries SET state = 1, copies = ?1, time = ?2 WHERE run = ?3 AND row = ?4 AND state = 0");
        const qint64 now = nowMs();
        for (const auto &[row, copies] : rowCopies)
            stage.bind(1, copies).bind(2, now).bind(3, run).bind(4, row).run();
        t.commit();
    } catch (const Failure &f) {
        raise(f);
    }
}

void PrintLog::stageAll(qint64 run)
{
    try {
        // A single UPDATE is atomic by itself, so there is no explicit transaction. time stays
        // unset until markWrittenUpTo stamps it.
        Statement stage(m_db.get(), "UPDATE entries SET state = 1 WHERE run = ?1 AND state = 0");
        stage.bind(1, run).run();
    } catch (const Failure &f) {
        raise(f);
    }
}

void PrintLog::markWrittenUpTo(qint64 run, int count)
{
    try {
        // seq counts from 0, so count 3 marks seq 0, 1 and 2. Only pending entries change, so
        // repeating a call leaves entries already done as they are.
        Statement done(m_db.get(), "UPDATE entries SET state = 2, time = ?1 WHERE run = ?2 AND seq < ?3 AND state = 1");
        done.bind(1, nowMs()).bind(2, run).bind(3, count).run();
    } catch (const Failure &f) {
        raise(f);
    }
}

void PrintLog::finishRun(qint64 run, RunOutcome outcome, const QString &note)
{
    try {
        // settleRun lets Failure through, so settleAbandonedRuns can catch it around its whole
        // loop; this wrapper gives a caller a KartovoError instead.
        settleRun(run, outcome, note);
    } catch (const Failure &f) {
        raise(f);
    }
}

void PrintLog::settleRun(qint64 run, RunOutcome outcome, const QString &note)
{
    sqlite3 *db = m_db.get();
    // The state check and every update share one transaction, so two desks settling the same run
    // cannot both pass the Running test.
    Transaction t(db);
    Statement state(db, "SELECT state FROM runs WHERE id = ?1");
    state.bind(1, run);
    // Returning here leaves the transaction uncommitted, so its destructor rolls it back, and
    // nothing has been changed.
    if (!state.step() || state.integer(0) != int(RunState::Running))
        return;   // settled already (by another desk that found its program gone)
    state.reset();
    switch (outcome) {
    case RunOutcome::Out:
        Statement(db, "UPDATE entries SET state = 2 WHERE run = ?1 AND state = 1").bind(1, run).run();
        break;
    case RunOutcome::NotOut:
        // Pending cards go back to planned with no time, so the run ends stopped and those cards
        // can be made again.
        Statement(db, "UPDATE entries SET state = 0, time = NULL WHERE run = ?1 AND state = 1").bind(1, run).run();
        break;
    case RunOutcome::Unknown:
        Statement(db, "UPDATE entries SET state = 3 WHERE run = ?1 AND state = 1").bind(1, run).run();
        break;
    case RunOutcome::ByDisk: {
        // A pending picture counts as written when a file now exists at its path and its identity
        // differs from the one noted before the run. For example, there was no file before the run
        // and there is one now. All rows are read and the SELECT reset before any UPDATE runs.
        Statement pending(db, "SELECT id, file, file_before FROM entries WHERE run = ?1 AND state = 1");
        Statement out(db, "UPDATE entries SET state = 2, time = ?1 WHERE id = ?2");
        Statement back(db, "UPDATE entries SET state = 0, time = NULL WHERE id = ?1");
        pending.bind(1, run);
        struct Settled
        {
            qint64 id;
            QString file;
            bool written;
        };
        std::vector<Settled> settled;
        while (pending.step()) {
            const QString file = pending.text(1);
            const QString now = FileIdentity(file);
            settled.push_back({pending.integer(0), file, !now.isEmpty() && now != pending.text(2)});
        }
        pending.reset();
        for (const Settled &s : settled) {
            // A picture written by the run: its entry takes the time the file was written.
            if (s.written)
                out.bind(1, modifiedMs(s.file)).bind(2, s.id).run();
            else
                back.bind(1, s.id).run();
        }
        break;
    }
    }
    Statement left(db, "SELECT count(*) FROM entries WHERE run = ?1 AND state = 0");
    left.bind(1, run);
    left.step();
    // A run with no planned card left ends Done, otherwise Stopped, whatever the outcome.
    const bool complete = left.integer(0) == 0;
    left.reset();
    Statement close(db, "UPDATE runs SET state = ?1, finished = ?2, note = ?3 WHERE id = ?4");
    close.bind(1, int(complete ? RunState::Done : RunState::Stopped)).bind(2, nowMs()).bind(3, note).bind(4, run).run();
    t.commit();
}

int PrintLog::settleAbandonedRuns()
{
    struct Abandoned
    {
        qint64 id;
        LogOutput output;
        QString destination;
        QString before;
    };
    std::vector<Abandoned> runs;
    try {
        // Only Running runs of this host are examined, because alive() can only read this
        // machine's /proc.
        Statement open(m_db.get(), "SELECT id, output, destination, destination_before, pid, pid_started FROM runs"
                                   " WHERE state = 0 AND host = ?1");
        open.bind(1, QSysInfo::machineHostName());
        while (open.step())
            if (!RunOwner::alive(open.integer(4), open.integer(5)))
                runs.push_back({open.integer(0), LogOutput(open.integer(1)), open.text(2), open.text(3)});
        // All candidates are read and the SELECT is reset before settleRun starts writing.
        open.reset();
        for (const Abandoned &r : runs) {
            // Pictures keep ByDisk. A PDF run counts as out only if a different file replaced the
            // one noted at start. A printer run cannot be confirmed, so it is Unknown.
            RunOutcome outcome = RunOutcome::ByDisk;
            if (r.output == LogOutput::Pdf) {
                // The PDF is written whole and renamed into place: a new file there means the
                // rename happened, and every pending card is in it.
                const QString now = FileIdentity(r.destination);
                outcome = !now.isEmpty() && now != r.before ? RunOutcome::Out : RunOutcome::NotOut;
            } else if (r.output == LogOutput::Printer) {
                outcome = RunOutcome::Unknown;
            }
            settleRun(r.id, outcome, tr("程序中断"));
        }
    } catch (const Failure &f) {
        raise(f);
    }
    // The count includes every run found ended, even one that another desk settled in the meantime
    // and that settleRun therefore skipped.
    return int(runs.size());
}

std::optional<QString> PrintLog::keyFieldOf(const QString &tablePath) const
{
    // A log opened to read that does not exist has no handle and reports no choice.
    if (!m_db)
        return std::nullopt;
    try {
        Statement key(m_db.get(), "SELECT field FROM record_keys WHERE table_path = ?1");
        key.bind(1, tablePath);
        if (key.step())
            return key.text(0);
        return std::nullopt;
    } catch (const Failure &f) {
        raise(f);
    }
}

void PrintLog::setKeyField(const QString &tablePath, const QString &field)
{
    try {
        // table_path is the primary key, so REPLACE overwrites an earlier choice for the same
        // table.
        Statement key(m_db.get(), "INSERT OR REPLACE INTO record_keys(table_path, field) VALUES (?1, ?2)");
        key.bind(1, tablePath).bind(2, field).run();
    } catch (const Failure &f) {
        raise(f);
    }
}
