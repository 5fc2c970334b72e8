// Which folder is the program folder (option, KARTOVO_HOME, a writable executable folder that
// holds a library, the user's data folder filled from the sample), and paths stored relative
// to it.
#include "support/TestFiles.h"
#include "common/Error.h"
#include "common/Paths.h"
#include "common/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using paths::ProgramFolderSource;

namespace {

} // namespace

// Builds its fixture folders once in initTestCase. cleanup clears the program folder after each
// test, so no test sees the folder an earlier one set.
class TestProgramFolder : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Its library folder is spelled "Template" with a capital, while the sample uses "template",
    // so the library check must ignore case.
    QString m_exe;        // an executable folder that holds a library ("Template")
    QString m_bare;       // one that does not
    QString m_sample;     // the packaged sample library
    // Named as the command-line choice. It must never be filled from the sample.
    QString m_option;
    // Stands as the KARTOVO_HOME value in choice_data.
    QString m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_exe = m_root.filePath(QStringLiteral("portable"));
        m_bare = m_root.filePath(QStringLiteral("usr/bin"));
        m_sample = m_root.filePath(QStringLiteral("usr/share/kartovo/library"));
        m_option = m_root.filePath(QStringLiteral("chosen"));
        m_home = m_root.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(m_exe + QStringLiteral("/Template")));
        QVERIFY(QDir().mkpath(m_bare));
        QVERIFY(QDir().mkpath(m_option));
        QVERIFY(QDir().mkpath(m_home));
        // The sample holds one template and a History.dat naming it, so a filled data folder can
        // be told from an empty one.
        QVERIFY(writeBytes(m_sample + QStringLiteral("/template/示例/员工证.tml"), "template"));
        QVERIFY(writeBytes(m_sample + QStringLiteral("/cfg/History.dat"), "template/示例/员工证.tml\r\n"));
    }

    void cleanup()
    {
        // An empty text clears the program folder set by setUpProgramFolder or setProgramFolder.
        paths::setProgramFolder(QString());
    }

    // The order of the choice, and what a start does with the folder it chose.
    void choice_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("executable");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<int>("source");
        // The order is: option, then environment, then the executable folder if it is writable and
        // holds a library, then the user's data folder.
        QTest::newRow("option wins over all") << m_option << m_home << m_exe << true << int(ProgramFolderSource::Option);
        QTest::newRow("variable over the executable folder")
            << QString() << m_home << m_exe << true << int(ProgramFolderSource::Environment);
        QTest::newRow("writable executable folder with a library (any case)")
            << QString() << QString() << m_exe << true << int(ProgramFolderSource::ExecutableFolder);
        // A library in a read-only executable folder is passed over for the data folder.
        QTest::newRow("read-only executable folder: data folder from the sample")
            << QString() << QString() << m_exe << false << int(ProgramFolderSource::UserDataFolder);
        QTest::newRow("executable folder without a library: data folder from the sample")
            << QString() << QString() << m_bare << true << int(ProgramFolderSource::UserDataFolder);
    }

    void choice()
    {
        QFETCH(QString, option);
        QFETCH(QString, environment);
        QFETCH(QString, executable);
        QFETCH(bool, writable);
        QFETCH(int, source);
        // The data tag gives each row its own data folder, so one row's filling is not seen by the
        // next.
        const QString data = m_root.filePath(QStringLiteral("data-%1/kartovo").arg(QTest::currentDataTag()));
        const paths::ProgramFolderCandidates candidates{option, environment, executable, writable, data};
        const paths::ProgramFolderChoice c = paths::setUpProgramFolder(candidates, m_sample);
        QCOMPARE(int(c.source), source);
        const QString expected = source == int(ProgramFolderSource::Option) ? option
            : source == int(ProgramFolderSource::Environment)              ? environment
            : source == int(ProgramFolderSource::ExecutableFolder)         ? executable
                                                                           : data;
        // The chosen folder comes back with a trailing slash and becomes the current program
        // folder.
        QCOMPARE(c.folder, expected + QLatin1Char('/'));
        QCOMPARE(paths::programFolder(), c.folder);
        // Only the data folder is made and filled; a folder the user names is used as it is.
        const bool filled = source == int(ProgramFolderSource::UserDataFolder);
        QCOMPARE(QFileInfo::exists(data + QStringLiteral("/template/示例/员工证.tml")), filled);
        // The data folder is not even created unless it is the one chosen.
        QCOMPARE(QFileInfo::exists(data), filled);
        QVERIFY(!QFileInfo::exists(m_option + QStringLiteral("/template")));
    }

    void candidatesFromArgumentsAndEnvironment()
    {
        qputenv("KARTOVO_HOME", "/srv/cards");
        // The option given as two arguments, followed by another argument that is not taken as its
        // value.
        paths::ProgramFolderCandidates c = paths::programFolderCandidates(
            {QStringLiteral("kartovo"), QStringLiteral("--program-folder"), QStringLiteral("/mnt/share"), QStringLiteral("a.tml")});
        QCOMPARE(c.option, QStringLiteral("/mnt/share"));
        QCOMPARE(c.environment, QStringLiteral("/srv/cards"));
        QVERIFY(c.userDataFolder.endsWith(QStringLiteral("/kartovo")));
        // The "=" form is also read, and the program name in the first argument does not matter.
        c = paths::programFolderCandidates({QStringLiteral("tabulix"), QStringLiteral("--program-folder=/mnt/x")});
        QCOMPARE(c.option, QStringLiteral("/mnt/x"));
        qunsetenv("KARTOVO_HOME");
        // With the variable unset, the environment candidate is empty.
        QVERIFY(paths::programFolderCandidates({QStringLiteral("kartovo")}).environment.isEmpty());
        // Removes both the option and its value and keeps every other argument in order.
        QCOMPARE(paths::withoutProgramFolderOption({QStringLiteral("kartovo"), QStringLiteral("--program-folder"),
                                                    QStringLiteral("/mnt/share"), QStringLiteral("a.tml")}),
                 QStringList({QStringLiteral("kartovo"), QStringLiteral("a.tml")}));
    }

    // The data folder of a first start gets the sample library; a second start keeps what
    // the user changed and adds what is missing.
    void dataFolderFilledFromSample()
    {
        const QString sample = m_root.filePath(QStringLiteral("share/library"));
        QVERIFY(writeBytes(sample + QStringLiteral("/template/示例/员工证.tml"), "template"));
        QVERIFY(writeBytes(sample + QStringLiteral("/cfg/History.dat"), "template/示例/员工证.tml\r\n"));
        QVERIFY(writeBytes(sample + QStringLiteral("/samples/photos/研发部/100001.jpg"), "photo"));
        // The sample's History.dat is read-only, yet its copy in the data folder must be writable.
        QFile::setPermissions(sample + QStringLiteral("/cfg/History.dat"), QFile::ReadOwner | QFile::ReadOther);
        const QString data = m_root.filePath(QStringLiteral("fill/kartovo"));

        paths::fillFromSample(data, sample);
        // 5 bytes, the length of "photo".
        QCOMPARE(QFile(data + QStringLiteral("/samples/photos/研发部/100001.jpg")).size(), 5);
        QVERIFY(QFileInfo(data + QStringLiteral("/cfg/History.dat")).isWritable());

        QVERIFY(writeBytes(data + QStringLiteral("/template/示例/员工证.tml"), "changed by the user"));
        QFile::remove(data + QStringLiteral("/samples/photos/研发部/100001.jpg"));
        // The second fill leaves the user's template as it is and puts back the removed photo.
        paths::fillFromSample(data, sample);
        QFile changed(data + QStringLiteral("/template/示例/员工证.tml"));
        QVERIFY(changed.open(QIODevice::ReadOnly));
        QCOMPARE(changed.readAll(), QByteArray("changed by the user"));
        QVERIFY(QFileInfo::exists(data + QStringLiteral("/samples/photos/研发部/100001.jpg")));
    }

    // A folder named on the command line or in KARTOVO_HOME must exist: an unmounted share is
    // reported, never replaced by a new empty folder.
    void namedFolderMustExist()
    {
        const QString missing = m_root.filePath(QStringLiteral("not-mounted"));
        try {
            // This overload reads the candidates from the argument list. The missing folder must
            // be reported in native separators and never created.
            paths::setUpProgramFolder({QStringLiteral("kartovo"), QStringLiteral("--program-folder"), missing});
            QFAIL("a missing program folder was accepted");
        } catch (const KartovoError &e) {
            QVERIFY(e.message().contains(QDir::toNativeSeparators(missing)));
        }
        QVERIFY(!QFileInfo::exists(missing));

        const QString existing = m_root.filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkpath(existing));
        qputenv("KARTOVO_HOME", existing.toUtf8());
        // An existing folder named in KARTOVO_HOME is used with no option given.
        const paths::ProgramFolderChoice c = paths::setUpProgramFolder({QStringLiteral("kartovo")});
        qunsetenv("KARTOVO_HOME");
        QCOMPARE(c.folder, existing + QLatin1Char('/'));
        QCOMPARE(paths::programFolder(), existing + QLatin1Char('/'));
        // Cleared here as well as in cleanup.
        paths::setProgramFolder(QString());
    }

    // The data editor stores photo paths relative to the program folder its table folder
    // belongs to, also when it was started on another library's table tree.
    void programFolderOfTableFolder()
    {
        const QString library = m_root.filePath(QStringLiteral("other-library"));
        // Table folders sit several levels below TABLE in the other library.
        const QString tables = library + QStringLiteral("/TABLE/类型/卡");
        QVERIFY(QDir().mkpath(library + QStringLiteral("/template")));
        QVERIFY(QDir().mkpath(tables));
        paths::setProgramFolder(m_option);
        // A table folder inside a library that holds a "template" folder belongs to that library,
        // not to the current program folder.
        QCOMPARE(paths::programFolderOfTableFolder(tables), library + QLatin1Char('/'));
        // A table folder outside any library falls back to the current program folder.
        QCOMPARE(paths::programFolderOfTableFolder(m_root.filePath(QStringLiteral("loose/table"))), m_option + QLatin1Char('/'));
        paths::setProgramFolder(library);
        QCOMPARE(paths::programFolderOfTableFolder(tables), library + QLatin1Char('/'));
    }

    void storedPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("stored");
        // A path under the folder is stored relative to it.
        QTest::newRow("below the program folder") << QStringLiteral("/p/kartovo/samples/photos/a.jpg")
                                                  << QStringLiteral("samples/photos/a.jpg");
        // "." and ".." are resolved before the path is compared with the folder.
        QTest::newRow("the program folder's parts cleaned") << QStringLiteral("/p/kartovo/./template/../template/x.tml")
                                                            << QStringLiteral("template/x.tml");
        QTest::newRow("elsewhere stays absolute") << QStringLiteral("/home/u/photos/a.jpg")
                                                  << QStringLiteral("/home/u/photos/a.jpg");
        // "/p/kartovo2" shares the text prefix "/p/kartovo" but is another folder, so it stays
        // absolute.
        QTest::newRow("a sibling with the same prefix") << QStringLiteral("/p/kartovo2/a.jpg")
                                                        << QStringLiteral("/p/kartovo2/a.jpg");
        QTest::newRow("already relative") << QStringLiteral("samples/a.jpg") << QStringLiteral("samples/a.jpg");
        QTest::newRow("empty") << QString() << QString();
    }

    void storedPaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, stored);
        // Given with a trailing slash, as setUpProgramFolder returns it.
        const QString folder = QStringLiteral("/p/kartovo/");
        QCOMPARE(paths::toStoredPath(path, folder), stored);
        // Read back against the folder, or against a moved copy of it.
        if (stored.isEmpty() || stored.startsWith(QLatin1Char('/'))) {
            // Absolute and empty stored paths come back unchanged from any folder.
            QCOMPARE(paths::fromStoredPath(stored, QStringLiteral("/moved/")), stored);
        } else {
            // A relative stored path is joined to whichever folder it is read against.
            QCOMPARE(paths::fromStoredPath(stored, QStringLiteral("/moved/")), QStringLiteral("/moved/") + stored);
        }
    }

    // A folder reached through a link is still the program folder.
    void storedPathThroughLink()
    {
        const QString real = m_root.filePath(QStringLiteral("real"));
        const QString link = m_root.filePath(QStringLiteral("link"));
        QVERIFY(writeBytes(real + QStringLiteral("/samples/a.jpg"), "x"));
        QVERIFY(QFile::link(real, link));
        // The folder is given through the link, without a trailing slash, and the path through its
        // real target, and the path is still stored relative.
        QCOMPARE(paths::toStoredPath(real + QStringLiteral("/samples/a.jpg"), link), QStringLiteral("samples/a.jpg"));
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_ProgramFolder.moc"
