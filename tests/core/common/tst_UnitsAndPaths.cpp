// Millimetre/pixel conversion, code-page text lengths and file name handling.
#include "common/Paths.h"
#include "common/Units.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestUnitsAndPaths : public QObject
{
    Q_OBJECT

private slots:
    // Each row expects mm / 25.4 × resolution rounded to the nearest pixel. At 72 dpi, 210 mm is
    // 595.28 and gives 595, while 297 mm is 841.89 and gives 842, so truncating would fail that
    // row. A negative length rounds the same way (-28.35 gives -28), and a zero resolution gives 0
    // rather than falling back to 72.
    void mmToPixels_data()
    {
        QTest::addColumn<int>("resolution");
        QTest::addColumn<float>("mm");
        QTest::addColumn<int>("pixels");
        QTest::newRow("A4 width") << 72 << 210.0f << 595;
        QTest::newRow("A4 height") << 72 << 297.0f << 842;
        QTest::newRow("card at 300 dpi") << 300 << 85.6f << 1011;
        QTest::newRow("card height at 300 dpi") << 300 << 54.0f << 638;
        QTest::newRow("zero length") << 72 << 0.0f << 0;
        QTest::newRow("zero resolution") << 0 << 210.0f << 0;
        QTest::newRow("negative") << 72 << -10.0f << -28;
        QTest::newRow("one inch") << 96 << 25.4f << 96;
    }
    void mmToPixels()
    {
        QFETCH(int, resolution);
        QFETCH(float, mm);
        // QTEST compares the result with the current row's "pixels" column, so the expectation
        // needs no separate QFETCH.
        QTEST(MmToPixels(resolution, mm), "pixels");
    }

    // The inverse is pixels × 25.4 / resolution: 595 at 72 dpi is 15113 / 72 = 209.90278 mm. Zero
    // and negative resolutions both give 0.
    void pixelsToMm_data()
    {
        QTest::addColumn<int>("resolution");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<double>("mm");
        QTest::newRow("A4 width") << 72 << 595 << 209.90278;
        QTest::newRow("A4 height") << 72 << 842 << 297.03889;
        QTest::newRow("300 dpi") << 300 << 1011 << 85.598;
        QTest::newRow("zero length") << 72 << 0 << 0.0;
        QTest::newRow("zero resolution") << 0 << 595 << 0.0;
        QTest::newRow("negative resolution") << -72 << 595 << 0.0;
    }
    void pixelsToMm()
    {
        QFETCH(int, resolution);
        QFETCH(int, pixels);
        QFETCH(double, mm);
        // The expected values are rounded to five or three decimals, so the result is compared
        // within 5e-5; on failure the actual value is printed with six decimals.
        QVERIFY2(qAbs(double(PixelsToMm(resolution, pixels)) - mm) < 5e-5,
                 qPrintable(QString::number(PixelsToMm(resolution, pixels), 'f', 6)));
    }

    // Zero and negative resolutions fall back to 72; a positive one is kept as it is.
    void effectiveResolution()
    {
        QCOMPARE(EffectiveResolution(0), 72);
        QCOMPARE(EffectiveResolution(-1), 72);
        QCOMPARE(EffectiveResolution(300), 300);
    }

    // Every character outside ASCII counts two, including an accented Latin letter and a whole
    // surrogate pair, so "a😀b" measures 4. A cut keeps only whole characters that fit: "中文字" with
    // limit 5 stops at "中文" (4), because the third character would reach 6.
    void codePageLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("cut");
        QTest::newRow("ascii") << "abcdef" << 6 << 4 << "abcd";
        QTest::newRow("CJK counts two") << "中文字" << 6 << 4 << "中文";
        QTest::newRow("never half a character") << "中文字" << 6 << 5 << "中文";
        QTest::newRow("mixed") << "a中b" << 4 << 3 << "a中";
        QTest::newRow("fits") << "a中b" << 4 << 20 << "a中b";
        QTest::newRow("zero limit") << "abc" << 3 << 0 << "";
        QTest::newRow("empty") << "" << 0 << 5 << "";
        QTest::newRow("surrogate pair is one character") << "a😀b" << 4 << 2 << "a";
        QTest::newRow("surrogate pair kept whole") << "a😀b" << 4 << 3 << "a😀";
        QTest::newRow("latin accent counts two") << "é1" << 3 << 2 << "é";
    }
    void codePageLength()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QTEST(CodePageLength(text), "length");
        QTEST(CutToCodePageLength(text, limit), "cut");
    }

    void lookupIgnoresCase()
    {
        QTemporaryDir dir;
        // The folder and file are created with a spelling whose case differs from the lookups
        // below; opening for writing creates the empty file.
        QDir().mkpath(dir.filePath(QStringLiteral("Cfg")));
        QFile(dir.filePath(QStringLiteral("Cfg/OPTION.ini"))).open(QIODevice::WriteOnly);
        const QString root = dir.path();
        QCOMPARE(paths::lookup(root, QStringLiteral("cfg/option.INI")), dir.filePath(QStringLiteral("Cfg/OPTION.ini")));
        QCOMPARE(paths::lookup(root, QStringLiteral("CFG")), dir.filePath(QStringLiteral("Cfg")));
        // A missing entry keeps the caller's spelling below the folder that was found.
        QCOMPARE(paths::lookup(root, QStringLiteral("cfg/History.dat")), dir.filePath(QStringLiteral("Cfg/History.dat")));
        // With no matching folder at all, the relative path comes back unchanged below the root.
        QCOMPARE(paths::lookup(root, QStringLiteral("tmp/a.jpg")), dir.filePath(QStringLiteral("tmp/a.jpg")));
        // The exact spelling wins when two entries differ only by case.
        QFile(dir.filePath(QStringLiteral("Cfg/option.ini"))).open(QIODevice::WriteOnly);
        QCOMPARE(paths::lookup(root, QStringLiteral("Cfg/option.ini")), dir.filePath(QStringLiteral("Cfg/option.ini")));
        // A trailing separator on the root and a leading one on the relative path do not double
        // up.
        QCOMPARE(paths::lookup(root + QLatin1Char('/'), QStringLiteral("/Cfg")), dir.filePath(QStringLiteral("Cfg")));
    }

    void joinAndSeparator()
    {
        // join leaves exactly one separator between the parts whatever each side brings, and
        // withSeparator appends one only when it is missing.
        QCOMPARE(paths::join(QStringLiteral("/a"), QStringLiteral("b")), QStringLiteral("/a/b"));
        QCOMPARE(paths::join(QStringLiteral("/a/"), QStringLiteral("/b")), QStringLiteral("/a/b"));
        QCOMPARE(paths::withSeparator(QStringLiteral("/a")), QStringLiteral("/a/"));
        QCOMPARE(paths::withSeparator(QStringLiteral("/a/")), QStringLiteral("/a/"));
    }

    void safeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "表一" << true;
        QTest::newRow("with blank and dot") << "员工 2024.DBF" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("inner dot dot") << "a..b" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("colon") << "c:x" << false;
        QTest::newRow("wildcard") << "a*" << false;
        QTest::newRow("control") << "a\tb" << false;
        QTest::newRow("trailing dot") << "name." << false;
        QTest::newRow("trailing blank") << "name " << false;
        QTest::newRow("too long") << QString(86, QChar(u'中')) << false;   // 258 UTF-8 bytes
        // 85 such characters make 255 UTF-8 bytes and pass, so the length limit lies between 255
        // and 257 bytes.
        QTest::newRow("longest") << QString(85, QChar(u'中')) << true;
    }
    void safeNames()
    {
        QFETCH(QString, name);
        QTEST(paths::isSafeName(name), "safe");
        // Whatever the input, cleanName must return a name that passes isSafeName, and a name that
        // already passes must come back unchanged.
        const QString cleaned = paths::cleanName(name);
        QVERIFY2(paths::isSafeName(cleaned), qPrintable(cleaned));
        if (paths::isSafeName(name))
            QCOMPARE(cleaned, name);
    }

    void programFolderOverride()
    {
        QTemporaryDir dir;
        // programFolder returns the override with a separator appended; an empty override restores
        // the default, which also ends in one.
        paths::setProgramFolder(dir.path());
        QCOMPARE(paths::programFolder(), dir.path() + QLatin1Char('/'));
        paths::setProgramFolder(QString());
        QVERIFY(paths::programFolder().endsWith(QLatin1Char('/')));
    }
};

QTEST_GUILESS_MAIN(TestUnitsAndPaths)
#include "tst_UnitsAndPaths.moc"
