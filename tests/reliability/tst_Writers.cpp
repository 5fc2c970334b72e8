// Two writers of one table in two processes: the write lock (refused with the holder named,
// taken over from a dead process), two command-line imports at the same moment (every row of
// both kept, or one import refused), and what killed saves leave beside a table.
#include "support/TestFiles.h"
#include "common/AtomicFile.h"
#include "common/FileLock.h"
#include "common/Error.h"
#include "document/TemplateFile.h"
#include "store/ClientDataSet.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <set>

namespace {

struct Run
{
    int code = -1;
    QString err;
};

// A helper process holding the write lock of file until it is told to let go or killed.
class Holder
{
public:
    explicit Holder(const QString &file)
    {
        m_process.start(QStringLiteral(KARTOVO_RELIABILITY_HELPER), {QStringLiteral("hold-lock"), file});
        if (m_process.waitForStarted() && m_process.waitForReadyRead(30000))
            m_locked = m_process.readLine().trimmed() == "locked";
    }
    ~Holder()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            m_process.waitForFinished(30000);
        }
    }
    bool locked() const { return m_locked; }
    qint64 pid() const { return m_process.processId(); }
    void kill()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(30000);
    }

private:
    QProcess m_process;
    bool m_locked = false;
};

} // namespace

class TestWriters : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_template;
    QString m_tableFolder;

    QProcess *startImport(const QString &table, const QString &csv, const QStringList &extra = {})
    {
        auto *p = new QProcess(this);
        p->start(QStringLiteral(KARTOVO_CLI_PATH),
                 QStringList{QStringLiteral("import"), QStringLiteral("--template"), m_template,
                             QStringLiteral("--table"), table, QStringLiteral("--workbook"), csv,
                             QStringLiteral("--bind"), QStringLiteral("号码=编号")} + extra);
        return p;
    }
    static Run finish(QProcess *p)
    {
        p->waitForFinished(120000);
        const Run r{p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1,
                    QString::fromUtf8(p->readAllStandardError()).trimmed()};
        p->deleteLater();
        return r;
    }
    // A workbook of count rows numbered prefix + 0 ... prefix + count - 1.
    QString workbook(const QString &name, int prefix, int count)
    {
        QByteArray csv = "号码\n";
        for (int i = 0; i < count; ++i)
            csv += QByteArray::number(prefix + i) + '\n';
        const QString path = m_dir.path() + QLatin1Char('/') + name;
        return writeBytes(path, csv) ? path : QString();
    }
    std::multiset<int> tableNumbers(const QString &table)
    {
        ClientDataSet ds;
        ds.loadFromFile(m_tableFolder + QLatin1Char('/') + table + QStringLiteral(".DBF"));
        std::multiset<int> numbers;
        for (int r = 0; r < ds.recordCount(); ++r)
            numbers.insert(ds.cell(r, 0).toInt());
        return numbers;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString program = m_dir.path() + QStringLiteral("/prog");
        m_template = program + QStringLiteral("/template/卡.tml");
        m_tableFolder = program + QStringLiteral("/table/卡");
        TemplateFile tpl;
        tpl.sName = QStringLiteral("卡");
        tpl.hasFieldList = true;
        tpl.fields = {{QStringLiteral("编号"), 10, 0}};
        tpl.hasPageList = true;
        QDir().mkpath(QFileInfo(m_template).absolutePath());
        WriteTemplateFile(m_template, tpl);
    }

    // The second writer is refused with the holder named, and nothing is left to it; once
    // the holder dies, its lock is taken over and the leftovers beside the table go.
    void lockHeldByAnotherProcess()
    {
        const QString folder = m_dir.path() + QStringLiteral("/locks");
        const QString table = folder + QStringLiteral("/学生.DBF");
        QVERIFY(writeBytes(table, "x"));
        Holder holder(table);
        QVERIFY(holder.locked());

        FileWriteLock second(table);
        QVERIFY(!second.tryAcquire(0));
        try {
            second.acquire(0);
            QFAIL("taken from a live holder");
        } catch (const KartovoError &e) {
            for (const QString &part : {QStringLiteral("学生.DBF"), QString::number(holder.pid()),
                                        QStringLiteral("kartovo-reliability-helper")})
                QVERIFY2(e.message().contains(part), qPrintable(e.message()));
        }
        QVERIFY(FileWriteLock::holderOf(table).contains(QString::number(holder.pid())));

        // Leftovers of killed saves: removed unless their file's writer is alive; files of
        // other kinds are never touched.
        const QStringList planted = {QStringLiteral("学生.DBF.Ab12Cd"), QStringLiteral("教师.DBF.Xy98Zz"),
                                     QStringLiteral("Option.ini.q1W2e3"), QStringLiteral("照片.jpg.Ab12Cd"),
                                     QStringLiteral("教师.DBF.tmp")};
        for (const QString &name : planted)
            QVERIFY(writeBytes(folder + QLatin1Char('/') + name, "partial"));
        QCOMPARE(RemoveSaveLeftovers(folder), 2);
        const QStringList kept = {QStringLiteral(".学生.DBF.lock"), QStringLiteral("学生.DBF"),
                                  QStringLiteral("学生.DBF.Ab12Cd"), QStringLiteral("教师.DBF.tmp"),
                                  QStringLiteral("照片.jpg.Ab12Cd")};
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), kept);

        holder.kill();
        QCOMPARE(RemoveSaveLeftovers(folder), 2);   // the dead holder's lock and its temporary file
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{QStringLiteral("学生.DBF"), QStringLiteral("教师.DBF.tmp"), QStringLiteral("照片.jpg.Ab12Cd")}));
        second.acquire(0);
        QVERIFY(second.isHeld());
    }

    // An import into a table another process holds is refused with a message naming the
    // table file and the holder, and the table stays as it was.
    void importRefusedWhileHeld()
    {
        const QString csv = workbook(QStringLiteral("held.csv"), 1, 5);
        QCOMPARE(finish(startImport(QStringLiteral("占用"), csv)).code, 0);
        const QString table = m_tableFolder + QStringLiteral("/占用.DBF");
        const QByteArray before = [&] { QFile f(table); return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(); }();
        Holder holder(table);
        QVERIFY(holder.locked());
        const Run refused = finish(startImport(QStringLiteral("占用"), csv, {QStringLiteral("--lock-wait"), QStringLiteral("0")}));
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("占用.DBF")) && refused.err.contains(QString::number(holder.pid())),
                 qPrintable(refused.err));
        QFile f(table);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // Two imports into one table at the same moment: each either reports its rows and they
    // are all in the table, or is refused with a message naming the table; no row is lost
    // and none is doubled.
    void twoImportsAtOnce()
    {
        const int rows = 1500;
        const QString a = workbook(QStringLiteral("a.csv"), 100000, rows);
        const QString b = workbook(QStringLiteral("b.csv"), 200000, rows);
        for (int trial = 0; trial < 3; ++trial) {
            const QString table = QStringLiteral("同时%1").arg(trial);
            // The second table of a trial already holds a row, so both create and append race.
            if (trial > 0)
                QCOMPARE(finish(startImport(table, workbook(QStringLiteral("one.csv"), 1, 1))).code, 0);
            QProcess *first = startImport(table, a);
            QProcess *second = startImport(table, b);
            const Run runs[] = {finish(first), finish(second)};
            std::multiset<int> want;
            if (trial > 0)
                want.insert(1);
            int accepted = 0;
            for (int i = 0; i < 2; ++i) {
                const Run &r = runs[i];
                if (r.code == 0) {
                    QVERIFY2(r.err.contains(QStringLiteral("已导入 %1 条记录").arg(rows)), qPrintable(r.err));
                    for (int n = 0; n < rows; ++n)
                        want.insert((i == 0 ? 100000 : 200000) + n);
                    ++accepted;
                } else {
                    QCOMPARE(r.code, 1);
                    QVERIFY2(r.err.contains(table + QStringLiteral(".DBF")), qPrintable(r.err));
                }
            }
            QVERIFY(accepted >= 1);
            QVERIFY(tableNumbers(table) == want);
        }
    }

    // An import first clears what killed saves and imports left beside the tables, except the
    // files of a table another process is writing now.
    void importClearsLeftovers()
    {
        const QString csv = workbook(QStringLiteral("left.csv"), 1, 3);
        QCOMPARE(finish(startImport(QStringLiteral("留下"), csv)).code, 0);
        const QString busy = m_tableFolder + QStringLiteral("/忙.DBF");
        QVERIFY(writeBytes(busy, "x"));
        Holder holder(busy);
        QVERIFY(holder.locked());
        const QStringList stale = {QStringLiteral("留下.DBF.Ab12Cd"), QStringLiteral("Option.ini.q1W2e3"),
                                   QStringLiteral("killtab.DBF.Zz9Yy8")};
        for (const QString &name : stale)
            QVERIFY(writeBytes(m_tableFolder + QLatin1Char('/') + name, "partial"));
        const QString held = m_tableFolder + QStringLiteral("/忙.DBF.Qw3Er4");
        QVERIFY(writeBytes(held, "partial"));

        const Run run = finish(startImport(QStringLiteral("留下"), csv));
        QVERIFY2(run.code == 0, qPrintable(run.err));
        for (const QString &name : stale)
            QVERIFY2(!QFile::exists(m_tableFolder + QLatin1Char('/') + name), qPrintable(name));
        QVERIFY(QFile::exists(held));
        QCOMPARE(tableNumbers(QStringLiteral("留下")).size(), size_t(6));
    }
};

QTEST_GUILESS_MAIN(TestWriters)
#include "tst_Writers.moc"
