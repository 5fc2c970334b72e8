// The write lock and the stamp a save checks against: what two holders in one process share,
// and a change on disk that keeps the file's size and time.
#include "common/AtomicFile.h"
#include "common/Error.h"
#include "common/FileLock.h"
#include "common/FileStamp.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestFileLocks : public QObject
{
    Q_OBJECT

private slots:
    // The data editor importing into the table it shows takes the lock a second time; letting
    // go of the second must not free the first.
    void secondHolderInOneProcess()
    {
        QTemporaryDir dir;
        const QString table = dir.filePath(QStringLiteral("学生.DBF"));
        FileWriteLock first(table);
        QVERIFY(first.tryAcquire(0));
        {
            FileWriteLock second(table);
            QVERIFY(second.tryAcquire(0));
            second.release();
            QVERIFY(second.tryAcquire(0));
        }
        QVERIFY(first.isHeld());
        QVERIFY2(!FileWriteLock::holderOf(table).isEmpty(), "the first holder lost its lock");
        QVERIFY(QFile::exists(FileWriteLock::lockFilePath(table)));
        first.release();
        QVERIFY(FileWriteLock::holderOf(table).isEmpty());
        QVERIFY(!QFile::exists(FileWriteLock::lockFilePath(table)));
    }

    // Another program rewrote the file with content of the same length and put its time back:
    // one byte changed, in a small file, and in large ones around the pieces a file on disk
    // is hashed in (its stamp must equal the stamp of its bytes in memory).
    void sameSizeAndTimeOtherContent_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("changed");
        QTest::newRow("small") << 9 << 8;
        QTest::newRow("one piece") << (256 << 10) << (256 << 10) - 1;
        QTest::newRow("a piece and a byte") << (256 << 10) + 1 << (256 << 10);
        QTest::newRow("large, near the start") << (6 << 20) << 1000;
        QTest::newRow("large, last byte") << (6 << 20) << (6 << 20) - 1;
    }

    void sameSizeAndTimeOtherContent()
    {
        QFETCH(int, size);
        QFETCH(int, changed);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("卡.tml"));
        QByteArray content(size, 'a');
        for (int i = 0; i < size; i += 4099)
            content[i] = char('c' + i % 7);
        WriteFileAtomic(path, content);
        const FileStamp loaded = FileStamp::of(path);
        QCOMPARE(FileStamp::of(path), loaded);
        QCOMPARE(FileStamp::ofBytes(path, content), loaded);
        const QDateTime time = QFileInfo(path).lastModified();

        content[changed] = 'b';
        WriteFileAtomic(path, content);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
        f.close();
        const FileStamp now = FileStamp::of(path);
        QCOMPARE(now.size, loaded.size);
        QCOMPARE(now.modified, loaded.modified);
        QVERIFY(now != loaded);
        QVERIFY_THROWS_EXCEPTION(KartovoError, CheckUnchangedOnDisk(path, loaded));
    }
};

QTEST_GUILESS_MAIN(TestFileLocks)
#include "tst_FileLocks.moc"
