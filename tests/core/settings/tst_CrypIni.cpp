// The enciphered settings file: exact encodings, file layout and the read/write rules.
#include "support/TestFiles.h"
#include "settings/CrypIni.h"
#include "common/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

} // namespace

// The tests drive TCrypIni against one file in a temporary folder, and replace its start-byte
// source with a fixed or counting function so that encodings and whole files can be predicted;
// cleanup hands it an empty function after each test function.
class TestCrypIni : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of Option.ini inside m_dir; init removes it before every test function call, so each
    // test starts with no file.
    QString m_path;
    // The start byte the next encoding will get, shared with the lambda through this; it keeps
    // advancing across every Encode made after seedCounting, whichever TCrypIni object makes it.
    int m_nextSeed = 0;

    // Start bytes 0x10, 0x20, 0x30 ... so that whole files can be predicted.
    void seedCounting(int first)
    {
        m_nextSeed = first;
        // Hands out first, then first + 0x10, and so on: in exactFileOfFirstWrite the section
        // header takes 0x10 and the "A=1" line takes 0x20, as the expected bytes there show.
        TCrypIni::setSeedSource([this] {
            const int s = m_nextSeed;
            m_nextSeed += 0x10;
            return s;
        });
    }

    // The default key is ImportSettingsKey(), which settingsFileFoundInAnyCase expects to be
    // "qmv"; each call builds a fresh object on m_path, so a read through a new ini() sees only
    // what is on disk.
    TCrypIni ini(const QString &key = ImportSettingsKey())
    {
        TCrypIni i(m_path);
        i.CrypKey = key;
        return i;
    }

    // The file's lines decoded (headers as "[name]"), to check order and placement.
    QStringList decodedLines()
    {
        // Used only to decode: the start byte travels as the first two hex digits of each code, so
        // Decode does not depend on the seed source.
        TCrypIni c = ini();
        QStringList out;
        // Split on '\n' alone; trimming then drops the '\r' of each CRLF line and turns the
        // single-blank lines before headers into empty ones, which are skipped.
        const QList<QByteArray> lines = readBytes(m_path).split('\n');
        for (QByteArray line : lines) {
            line = line.trimmed();
            if (line.isEmpty())
                continue;
            // A header is "[" + code + "]", so mid(1, size - 2) strips both brackets, e.g.
            // "[1012]" gives "1012", which decodes to "S".
            if (line.startsWith('['))
                out << QLatin1Char('[') + QString::fromUtf8(c.Decode(QString::fromLatin1(line.mid(1, line.size() - 2)))) + QLatin1Char(']');
            else
                out << QString::fromUtf8(c.Decode(QString::fromLatin1(line)));
        }
        return out;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // QTemporaryDir keeps one folder for the whole object, so removing the file is what keeps
        // one test's writes from reaching the next.
        m_path = m_dir.filePath(QStringLiteral("Option.ini"));
        QFile::remove(m_path);
    }
    void cleanup() { TCrypIni::setSeedSource({}); }

    void encodeVectors_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("seed");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("code");
        // By hand: q=71 m=6D v=76. 'A'(41)+10=51^71=20; '='(3D)+20=5D^6D=30; '1'(31)+30=61^76=17.
        QTest::newRow("qmv") << "qmv" << 0x10 << QByteArray("A=1") << "10203017";
        // 'a'(61)+F0=151 mod FF=52^6B=39; the one-byte key starts over: 'b'(62)+39=9B^6B=F0.
        QTest::newRow("mod 255 and key wrap") << "k" << 0xF0 << QByteArray("ab") << "F039F0";
        // With no text the code is only the two hex digits of the start byte: 0xAB gives "AB".
        QTest::newRow("empty text is the start byte") << "qmv" << 0xAB << QByteArray() << "AB";
    }
    void encodeVectors()
    {
        QFETCH(QString, key);
        QFETCH(int, seed);
        QFETCH(QByteArray, text);
        QFETCH(QString, code);
        // A fixed seed makes Encode deterministic; the lower-case check shows Decode accepts
        // either case of hex digit.
        TCrypIni::setSeedSource([seed] { return seed; });
        const TCrypIni c = ini(key);
        QCOMPARE(c.Encode(text), code);
        QCOMPARE(c.Decode(code), text);
        QCOMPARE(c.Decode(code.toLower()), text);
    }

    void everyStartByteRoundTrips()
    {
        const QByteArray text = QStringLiteral("姓名=张三 path=C:\\照片\\~!").toUtf8();
        const TCrypIni c = ini();
        // Each start byte 0..255 in turn: the code is two hex digits for the start byte plus two
        // per UTF-8 byte, always upper case, and multi-byte CJK, backslashes and '~' come back
        // unchanged.
        for (int seed = 0; seed < 256; ++seed) {
            TCrypIni::setSeedSource([seed] { return seed; });
            const QString code = c.Encode(text);
            QCOMPARE(code.size(), 2 + 2 * text.size());
            QCOMPARE(code, code.toUpper());
            QCOMPARE(c.Decode(code), text);
        }
    }

    void exactFileOfFirstWrite()
    {
        seedCounting(0x10);
        // The expected file is a line holding one blank, the bracketed header, then the entry,
        // each ended by CRLF.
        ini().WriteString(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("1"));
        // 'S'(53)+10=63^71=12; then "A=1" from 20: 41+20=61^71=10, 3D+10=4D^6D=20, 31+20=51^76=27.
        QCOMPARE(readBytes(m_path), QByteArray(" \r\n[1012]\r\n20102027\r\n"));
    }

    // Reading never writes: a missing file stays missing, an existing one keeps its bytes and
    // its time (a table folder may be read-only to the reader).
    void readingWritesNothing()
    {
        TCrypIni c = ini();
        QCOMPARE(c.ReadString(QStringLiteral("s"), QStringLiteral("n"), QStringLiteral("dflt")), QStringLiteral("dflt"));
        QCOMPARE(c.ReadInteger(QStringLiteral("s"), QStringLiteral("n"), 7), 7);
        QVERIFY(!QFile::exists(m_path));

        c.WriteString(QStringLiteral("s"), QStringLiteral("n"), QStringLiteral("v"));
        const QByteArray before = readBytes(m_path);
        // Backdating by a day makes any rewrite during a read show as a changed time, even if it
        // wrote the same bytes back.
        const QDateTime time = QDateTime::currentDateTimeUtc().addDays(-1);
        {
            QFile f(m_path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
        }
        QCOMPARE(c.ReadString(QStringLiteral("s"), QStringLiteral("n"), QString()), QStringLiteral("v"));
        // A miss in a section the file lacks leaves the file alone as well.
        QCOMPARE(c.ReadString(QStringLiteral("other"), QStringLiteral("n"), QStringLiteral("-")), QStringLiteral("-"));
        QCOMPARE(readBytes(m_path), before);
        QCOMPARE(QFileInfo(m_path).lastModified().toUTC(), time);
    }

    void emptyKeyTouchesNothing()
    {
        // With an empty key every read and write throws KartovoError before the file is created,
        // so none exists afterwards.
        TCrypIni c = ini(QString());
        auto expectKeyError = [](const std::function<void()> &op) {
            try {
                op();
                QFAIL("no error");
            } catch (const KartovoError &e) {
                QCOMPARE(e.message(), QStringLiteral("You must enter a valid CrypKey!"));
            }
        };
        expectKeyError([&] { c.ReadString(QStringLiteral("s"), QStringLiteral("n"), QString()); });
        expectKeyError([&] { c.ReadInteger(QStringLiteral("s"), QStringLiteral("n"), 0); });
        expectKeyError([&] { c.WriteString(QStringLiteral("s"), QStringLiteral("n"), QStringLiteral("v")); });
        expectKeyError([&] { c.WriteInteger(QStringLiteral("s"), QStringLiteral("n"), 1); });
        QVERIFY(!QFile::exists(m_path));
    }

    void valuesReadBack_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("read");
        QTest::newRow("plain") << "D:\\photos" << "D:\\photos";
        QTest::newRow("equals signs stay in the value") << "a=b==c" << "a=b==c";
        // A stored empty value is not returned; the caller's default comes back instead.
        QTest::newRow("empty reads as default") << "" << "<default>";
        QTest::newRow("CJK and letter case kept") << "照片 MiXed" << "照片 MiXed";
    }
    void valuesReadBack()
    {
        QFETCH(QString, written);
        QFETCH(QString, read);
        // Written with one letter case for section and name, read back with another.
        ini().WriteString(QStringLiteral("t1.DBF"), QStringLiteral("sPath"), written);
        // Names match whatever the case of their ASCII letters.
        QCOMPARE(ini().ReadString(QStringLiteral("T1.dbf"), QStringLiteral("SPATH"), QStringLiteral("<default>")), read);
    }

    void cjkNames()
    {
        // CJK names match exactly, and a section differing by one CJK character misses.
        ini().WriteString(QStringLiteral("表一.DBF"), QStringLiteral("字段"), QStringLiteral("值"));
        QCOMPARE(ini().ReadString(QStringLiteral("表一.dbf"), QStringLiteral("字段"), QString()), QStringLiteral("值"));
        QCOMPARE(ini().ReadString(QStringLiteral("表二.dbf"), QStringLiteral("字段"), QStringLiteral("-")), QStringLiteral("-"));
    }

    // A new name goes to the top of its section (two above one, then three above two), a rewrite
    // replaces the line where it stands and takes the new case ("TWO"), "a" joins section A, and
    // B, made later, comes after A.
    void newestNameFirstAndReplaceInPlace()
    {
        TCrypIni c = ini();
        c.WriteString(QStringLiteral("A"), QStringLiteral("one"), QStringLiteral("1"));
        c.WriteString(QStringLiteral("B"), QStringLiteral("x"), QStringLiteral("b"));
        c.WriteString(QStringLiteral("a"), QStringLiteral("two"), QStringLiteral("2"));
        c.WriteString(QStringLiteral("A"), QStringLiteral("three"), QStringLiteral("3"));
        c.WriteString(QStringLiteral("A"), QStringLiteral("TWO"), QStringLiteral("22"));
        QCOMPARE(decodedLines(), QStringList({QStringLiteral("[A]"), QStringLiteral("three=3"),
                                              QStringLiteral("TWO=22"), QStringLiteral("one=1"),
                                              QStringLiteral("[B]"), QStringLiteral("x=b")}));
        QCOMPARE(c.ReadString(QStringLiteral("b"), QStringLiteral("X"), QString()), QStringLiteral("b"));
        // Finds "TWO=22" through the lower-case name "two".
        QCOMPARE(c.ReadInteger(QStringLiteral("A"), QStringLiteral("two"), 0), 22);
    }

    void sameValueTwiceStillChangesFile()
    {
        // The second write gets later start bytes, so the bytes differ while the line count stays
        // equal, showing the entry was replaced and not appended.
        seedCounting(0x10);
        ini().WriteString(QStringLiteral("s"), QStringLiteral("n"), QStringLiteral("v"));
        const QByteArray first = readBytes(m_path);
        ini().WriteString(QStringLiteral("s"), QStringLiteral("n"), QStringLiteral("v"));
        QVERIFY(readBytes(m_path) != first);
        QCOMPARE(readBytes(m_path).count('\n'), first.count('\n'));
    }

    void twoSectionsOfOneName()
    {
        // Two sections "T", built line by line: the first holds an empty "a", the second "a=x".
        seedCounting(0x40);
        const TCrypIni c = ini();
        // Every Encode takes the next counting seed, so the two equal headers and the lines are
        // built with distinct start bytes.
        const QByteArray head = (QLatin1Char('[') + c.Encode("T") + QLatin1Char(']')).toLatin1();
        QByteArray file = " \r\n" + head + "\r\n" + c.Encode("a=").toLatin1() + "\r\n"
            + " \r\n" + head + "\r\n" + c.Encode("a=x").toLatin1() + "\r\n" + c.Encode("b=second").toLatin1() + "\r\n";
        QVERIFY(writeBytes(m_path, file));
        // The empty "a" of the first section does not end the search; the value comes from the
        // second section of that name.
        QCOMPARE(ini().ReadString(QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("-")), QStringLiteral("x"));
        QCOMPARE(ini().ReadString(QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("-")), QStringLiteral("second"));
        // The write goes to the top of the first section "T", although "b" already exists in the
        // second one.
        ini().WriteString(QStringLiteral("T"), QStringLiteral("b"), QStringLiteral("first"));
        QCOMPARE(decodedLines(), QStringList({QStringLiteral("[T]"), QStringLiteral("b=first"), QStringLiteral("a="),
                                              QStringLiteral("[T]"), QStringLiteral("a=x"), QStringLiteral("b=second")}));
        // Reads stop at the first match, so the new value hides "b=second".
        QCOMPARE(ini().ReadString(QStringLiteral("T"), QStringLiteral("b"), QStringLiteral("-")), QStringLiteral("first"));
    }

    void wrongKeyReadsDefaults()
    {
        // Under another key the stored lines decode to other bytes, so nothing matches and both
        // reads fall back to their defaults; the right key still reads the value.
        ini().WriteString(QStringLiteral("sec"), QStringLiteral("name"), QStringLiteral("value"));
        ini().WriteInteger(QStringLiteral("sec"), QStringLiteral("n"), 5);
        QCOMPARE(ini(QStringLiteral("other")).ReadString(QStringLiteral("sec"), QStringLiteral("name"), QStringLiteral("-")), QStringLiteral("-"));
        QCOMPARE(ini(QStringLiteral("other")).ReadInteger(QStringLiteral("sec"), QStringLiteral("n"), -1), -1);
        QCOMPARE(ini().ReadString(QStringLiteral("sec"), QStringLiteral("name"), QStringLiteral("-")), QStringLiteral("value"));
    }

    // Decimal, "0x"/"0X" and "$" hex are parsed; any other text, a bare prefix, a fraction, an
    // out-of-range number or an empty value gives the default -1.
    void integers_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("decimal") << "42" << 42;
        QTest::newRow("negative") << "-7" << -7;
        QTest::newRow("0x hex") << "0x1F" << 31;
        QTest::newRow("0X hex") << "0X10" << 16;
        QTest::newRow("$ hex") << "$ff" << 255;
        QTest::newRow("bare 0x") << "0x" << -1;
        QTest::newRow("word") << "abc" << -1;
        QTest::newRow("trailing text") << "12a" << -1;
        QTest::newRow("float") << "1.5" << -1;
        QTest::newRow("too large") << "2147483648" << -1;
        // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int before
        // negation.
        QTest::newRow("smallest") << "-2147483648" << int(-2147483647 - 1);
        QTest::newRow("empty") << "" << -1;
    }
    void integers()
    {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        ini().WriteString(QStringLiteral("s"), QStringLiteral("i"), stored);
        QCOMPARE(ini().ReadInteger(QStringLiteral("s"), QStringLiteral("i"), -1), expected);
    }

    void integerRoundTrip()
    {
        // WriteInteger stores decimal text, which ReadString returns as is.
        ini().WriteInteger(QStringLiteral("s"), QStringLiteral("iType"), -123456);
        QCOMPARE(ini().ReadInteger(QStringLiteral("s"), QStringLiteral("iType"), 0), -123456);
        QCOMPARE(ini().ReadString(QStringLiteral("s"), QStringLiteral("iType"), QString()), QStringLiteral("-123456"));
    }

    // Hand-edited or damaged files: an undecodable line that an operation has to read stops
    // it with an error naming the file, and the file stays as it was.
    void undecodableLineLeavesFile_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<bool>("inSection");   // read by a write into section "s" as well
        QTest::newRow("plain header") << QByteArray(" \r\n[Grid]\r\n") << false;
        QTest::newRow("empty header") << QByteArray(" \r\n[]\r\n") << false;
        QTest::newRow("plain value in the section") << QByteArray("Name=Value\r\n") << true;
        QTest::newRow("odd number of digits") << QByteArray("4A4\r\n") << true;
    }
    // The file is one valid section "s" followed by the tail; reading a missing name must scan to
    // the end, so every row fails the read, while a write into "s" reads into the bad line only
    // when it sits inside that section.
    void undecodableLineLeavesFile()
    {
        QFETCH(QByteArray, tail);
        QFETCH(bool, inSection);
        const TCrypIni c = ini();
        const QByteArray file = " \r\n[" + c.Encode("s").toLatin1() + "]\r\n" + tail;
        QVERIFY(writeBytes(m_path, file));
        try {
            ini().ReadString(QStringLiteral("s"), QStringLiteral("missing"), QString());
            QFAIL("no error");
        } catch (const KartovoError &e) {
            // The message has to contain the file's path.
            QVERIFY2(e.message().contains(m_path), qPrintable(e.message()));
        }
        if (inSection)
            QVERIFY_THROWS_EXCEPTION(KartovoError, ini().WriteString(QStringLiteral("s"), QStringLiteral("missing"), QStringLiteral("v")));
        // Neither failed operation changed a byte.
        QCOMPARE(readBytes(m_path), file);
    }

    // Shapes the class never writes but a file may have: handled without reading past the end.
    void oddButReadableFiles_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::newRow("blank last line") << QByteArray(" \r\n");
        QTest::newRow("two blank lines") << QByteArray("\r\n\r\n");
        // A header with no entries after it, as the file's last line.
        QTest::newRow("header last") << QByteArray("[" + QByteArray("AB") + "]\r\n");
        QTest::newRow("LF only") << QByteArray("\n");
    }
    void oddButReadableFiles()
    {
        QFETCH(QByteArray, tail);
        // A valid file is written first and each row's tail appended to it.
        seedCounting(0x10);
        ini().WriteString(QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("1"));
        QVERIFY(writeBytes(m_path, readBytes(m_path) + tail));
        QCOMPARE(ini().ReadString(QStringLiteral("s"), QStringLiteral("missing"), QStringLiteral("-")), QStringLiteral("-"));
        QCOMPARE(ini().ReadString(QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("-")), QStringLiteral("1"));
        // The write must cope with the appended tail and still be found by a read in other letter
        // case.
        ini().WriteString(QStringLiteral("s"), QStringLiteral("b"), QStringLiteral("2"));
        QCOMPARE(ini().ReadString(QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("-")), QStringLiteral("2"));
    }

    void emptySectionNameStaysReadable()
    {
        // An empty name encodes to its start byte alone, so its header still holds two hex digits,
        // and a later section is written and read normally.
        ini().WriteString(QString(), QStringLiteral("n"), QStringLiteral("v"));
        QCOMPARE(ini().ReadString(QString(), QStringLiteral("n"), QStringLiteral("-")), QStringLiteral("v"));
        ini().WriteString(QStringLiteral("s"), QStringLiteral("n"), QStringLiteral("w"));
        QCOMPARE(ini().ReadString(QStringLiteral("s"), QStringLiteral("n"), QStringLiteral("-")), QStringLiteral("w"));
    }

    void settingsFileFoundInAnyCase()
    {
        QTemporaryDir table;
        // With no settings file the path of Option.ini is returned; once OPTION.INI exists its
        // path comes back with its own letter case.
        QCOMPARE(ImportSettingsFile(table.path()), QDir(table.path()).filePath(QStringLiteral("Option.ini")));
        QVERIFY(writeBytes(QDir(table.path()).filePath(QStringLiteral("OPTION.INI")), QByteArray()));
        QCOMPARE(ImportSettingsFile(table.path()), QDir(table.path()).filePath(QStringLiteral("OPTION.INI")));
        QCOMPARE(ImportSettingsKey(), QStringLiteral("qmv"));
    }
};

// QTEST_GUILESS_MAIN starts the tests without a GUI application.
QTEST_GUILESS_MAIN(TestCrypIni)
#include "tst_CrypIni.moc"
