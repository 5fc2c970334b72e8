// Reads of paths a user or a record names: devices, FIFOs, sockets and folders are refused
// at once (a FIFO without a writer would block for ever, /dev/zero never ends), sizes are
// held to the limit even for a file that holds more than its size says, and a path is only
// "inside" a folder when it stays there after "..", and links are followed.
#include "common/BoundedRead.h"
#include "common/Error.h"
#include "common/Paths.h"
#include "document/CardPicture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Lets FileReadStatus values travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(FileReadStatus)

class TestBoundedReads : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // A FIFO with a picture-like name, so it is also tried as a record's picture path.
    QString m_fifo;
    QString m_socket;
    // Kept open for the whole run and closed in cleanupTestCase().
    int m_socketFd = -1;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_fifo = m_dir.filePath(QStringLiteral("pipe.jpg"));
        // No one ever opens the write end, so opening this FIFO for reading would wait for ever.
        QCOMPARE(::mkfifo(QFile::encodeName(m_fifo).constData(), 0600), 0);
        m_socket = m_dir.filePath(QStringLiteral("sock.jpg"));
        m_socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(m_socket);
        // The path must leave room for the terminating NUL. The zero-initialised address keeps
        // that NUL after the memcpy.
        QVERIFY(size_t(native.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        // Binding creates the socket file at m_socket.
        QCOMPARE(::bind(m_socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        QFile f(m_dir.filePath(QStringLiteral("ten.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Exactly ten bytes, which the "regular file" and "one byte over" rows depend on.
        f.write("0123456789");
    }
    void cleanupTestCase() { ::close(m_socketFd); }

    void refusedOrRead_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<FileReadStatus>("status");
        QTest::newRow("regular file") << QStringLiteral("@/ten.txt") << qint64(10) << FileReadStatus::Ok;
        // With limit 10 the ten-byte file reads, but with 9 it is too large, so the limit is
        // inclusive.
        QTest::newRow("one byte over") << QStringLiteral("@/ten.txt") << qint64(9) << FileReadStatus::TooLarge;
        QTest::newRow("missing") << QStringLiteral("@/none.txt") << qint64(10) << FileReadStatus::Missing;
        QTest::newRow("folder") << QStringLiteral("@") << qint64(10) << FileReadStatus::NotRegular;
        // The one-megabyte limit would otherwise be reached; the row expects refusal by file type
        // instead.
        QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero") << qint64(1 << 20) << FileReadStatus::NotRegular;
        QTest::newRow("/dev/urandom") << QStringLiteral("/dev/urandom") << qint64(1 << 20) << FileReadStatus::NotRegular;
        QTest::newRow("FIFO without writer") << QStringLiteral("@/pipe.jpg") << qint64(10) << FileReadStatus::NotRegular;
        QTest::newRow("socket") << QStringLiteral("@/sock.jpg") << qint64(10) << FileReadStatus::NotRegular;
        // A regular file whose size reads as 0 and that holds more: the read itself stops.
        QTest::newRow("more than its size says") << QStringLiteral("/proc/self/status") << qint64(64) << FileReadStatus::TooLarge;
    }
    void refusedOrRead()
    {
        QFETCH(QString, path);
        QFETCH(qint64, limit);
        QFETCH(FileReadStatus, status);
        // Rows that start with '@' name files made in initTestCase().
        path.replace(QLatin1Char('@'), m_dir.path());
        const FileReadResult r = ReadRegularFile(path, limit);
        QCOMPARE(r.status, status);
        if (status == FileReadStatus::Ok) {
            QCOMPARE(r.bytes, QByteArray("0123456789"));
            return;
        }
        // A refused read returns no bytes at all, not the part read before the refusal.
        QVERIFY(r.bytes.isEmpty());
        try {
            // The throwing variant must fail on the same paths, and its message must name the path
            // and the same reason.
            ReadRegularFileOrThrow(path, limit);
            QFAIL("read");
        } catch (const KartovoError &e) {
            QVERIFY2(e.message().contains(path) && e.message().contains(r.reason), qPrintable(e.message()));
        }
    }

    // A record's picture path is read through the same door: the FIFO does not block.
    void pictureFromDeviceOrFifo()
    {
        // A FIFO, a device and a folder. Each must throw with the path in the message and leave
        // the picture empty.
        for (const QString &path : {m_fifo, QStringLiteral("/dev/zero"), m_dir.path()}) {
            CardPicture picture;
            try {
                picture.loadFromFile(path);
                QFAIL("loaded");
            } catch (const KartovoError &e) {
                QVERIFY2(e.message().contains(path), qPrintable(e.message()));
            }
            QVERIFY(picture.isEmpty());
        }
    }

    // prog/out is a link back to the temporary folder, so "@/prog/out/x" lies outside prog once
    // the link is followed.
    void inside_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("inside");
        QTest::newRow("the folder") << QStringLiteral("@/prog") << true;
        QTest::newRow("below, not yet there") << QStringLiteral("@/prog/table/a/b") << true;
        QTest::newRow("climbing out") << QStringLiteral("@/prog/table/../../x") << false;
        // "program" begins with the same characters as "prog" but is not below it.
        QTest::newRow("name with the folder's prefix") << QStringLiteral("@/program") << false;
        QTest::newRow("through a link out") << QStringLiteral("@/prog/out/x") << false;
        // Resolved against prog/table, which inside() makes current, so "../../x" ends in the
        // temporary folder.
        QTest::newRow("relative, climbing out") << QStringLiteral("../../x") << false;
    }
    void inside()
    {
        QFETCH(QString, path);
        QFETCH(bool, inside);
        // Both run for every row. After the first row the folder and link already exist, and the
        // link's result is not checked.
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("prog/table"))));
        QFile::link(m_dir.path(), m_dir.filePath(QStringLiteral("prog/out")));
        path.replace(QLatin1Char('@'), m_dir.path());
        const QString saved = QDir::currentPath();
        // The current folder is restored before QCOMPARE, which returns on failure and would
        // otherwise leave it changed.
        QDir::setCurrent(m_dir.filePath(QStringLiteral("prog/table")));
        const bool result = paths::isInside(path, m_dir.filePath(QStringLiteral("prog")));
        QDir::setCurrent(saved);
        QCOMPARE(result, inside);
    }
};

QTEST_GUILESS_MAIN(TestBoundedReads)
#include "tst_BoundedReads.moc"
