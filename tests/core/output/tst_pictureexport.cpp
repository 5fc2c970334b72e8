// Picture export: file names, sub-folders rebuilt from the import settings, names from record
// values kept inside the export folder, duplicates, threads, cancel and errors.
#include "support/TestFiles.h"
#include "support_output.h"

#include "common/Error.h"
#include "common/OutputTemp.h"
#include "data/ImportSettings.h"
#include "output/JpegIO.h"
#include "output/PdfFile.h"
#include "output/PictureExport.h"
#include "settings/CrypIni.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Every file below folder, relative to it, sorted.
QStringList filesBelow(const QString &folder)
{
    QStringList out;
    // Hidden files are listed as well, so dot-named files such as ".jpg" or the ".kartovo-…tmp"
    // temporaries are seen; sorting makes the lists comparable whatever order the iterator walks
    // in.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

// A template with the pages "A" and "B", a table folder and an export folder below one
// sandbox, so that a file written anywhere else in the sandbox is seen.
class Sandbox
{
public:
    Sandbox()
    {
        // The table folder ends in a slash because writeTable appends the table name straight to
        // it. The export folder is two levels below "out" and is not created here, so the tests
        // that expect cards in it rely on the export making it.
        tableFolder = m_dir.filePath(QStringLiteral("table/卡/"));
        exportFolder = m_dir.filePath(QStringLiteral("out/新/文件夹"));
        QDir().mkpath(tableFolder);
        for (const QString &name : {QStringLiteral("A"), QStringLiteral("B")}) {
            PageRecord p;
            p.sName = name;
            // Each page is stored as the saved content of a card page built by makeCardPage;
            // errorsNameTheirCause overwrites this content to make a damaged page.
            p.bContext = makeCardPage(name)->SaveContent();
            pages.push_back(p);
        }
    }

    // Table "学生" with the fields 姓名, 编号 (number), 照片 and FullPath.
    void writeTable(const QList<QVariantList> &rows, const QString &name = QStringLiteral("学生"))
    {
        // Every row a caller passes must give its values in this column order, e.g. {value, 7,
        // QVariant(), QVariant()} for name, number, photo and full path.
        ClientDataSet t = makeTable({{QStringLiteral("姓名"), FieldType::ftString},
                                     {QStringLiteral("编号"), FieldType::ftInteger},
                                     {QStringLiteral("照片"), FieldType::ftString},
                                     {QStringLiteral("FullPath"), FieldType::ftString}},
                                    rows);
        t.saveToFile(tableFolder + name + QStringLiteral(".DBF"));
    }

    // iType < 0: the value is not stored.
    void writeSettings(const QString &sPath, int iType, const QString &fullFileField)
    {
        // The settings go into the encrypted import settings file of the table folder. They sit in
        // the section for "学生.DBF", so they apply only to the default table name.
        TCrypIni ini(ImportSettingsFile(tableFolder));
        ini.CrypKey = ImportSettingsKey();
        const QString section = QStringLiteral("学生.DBF");
        ini.WriteString(section, QStringLiteral("sPath"), sPath);
        // A negative iType leaves the key out altogether, which is how the "kind not stored" row
        // reaches the default kind.
        if (iType >= 0)
            ini.WriteInteger(section, QStringLiteral("iType"), iType);
        ini.WriteString(section, QStringLiteral("fullFileField"), fullFileField);
    }

    PictureExportRequest request(const QStringList &checked) const
    {
        // Card file names come from the 姓名 field. Bitmap output, thread count, progress and cancel
        // keep their defaults unless a test sets them.
        PictureExportRequest r;
        r.pages = pages;
        r.checkedPages = checked;
        r.tableFolder = tableFolder;
        r.tableName = QStringLiteral("学生");
        r.exportFolder = exportFolder;
        r.fileNameField = QStringLiteral("姓名");
        return r;
    }

    QString photo(const QString &name, const QColor &color)
    {
        // Photos go below "photos/", which written() leaves out, so source pictures are never
        // mistaken for output.
        return writePhoto(m_dir.filePath(QStringLiteral("photos/") + name), color);
    }
    // Files written outside the table and photo folders, relative to the sandbox.
    QStringList written() const
    {
        // Anything outside the table and photo folders counts as written, so a name that escaped
        // the export folder, e.g. through "../x", would show up in the comparison.
        QStringList out;
        const QStringList all = filesBelow(m_dir.path());
        for (const QString &f : all)
            if (!f.startsWith(QLatin1String("table/")) && !f.startsWith(QLatin1String("photos/")))
                out << f;
        return out;
    }
    QString path(const QString &rel) const { return m_dir.filePath(rel); }

    QString tableFolder;
    QString exportFolder;
    std::vector<PageRecord> pages;

private:
    QTemporaryDir m_dir;
};

bool plant(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QStringList prefixed(const QString &prefix, const QStringList &names)
{
    // The result is sorted so that it can be compared with the sorted lists from written() and
    // filesBelow.
    QStringList out;
    for (const QString &n : names)
        out << prefix + n;
    out.sort();
    return out;
}

} // namespace

class TestPictureExport : public QObject
{
    Q_OBJECT

private slots:
    void fileNames_data();
    void fileNames();
    void subFolder_data();
    void subFolder();
    void foldersFromImportSettings_data();
    void foldersFromImportSettings();
    void laterDuplicateReplacesEarlier();
    void threadCountDoesNotChangeTheFiles();
    void cancelKeepsWhatWasWritten();
    void emptyTableDoesNothing();
    void errorsNameTheirCause();
    void killedRunsLeaveNoPile();
};

void TestPictureExport::fileNames_data()
{
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("asBitmap");
    QTest::addColumn<QStringList>("expected");

    const QStringList a{QStringLiteral("A")}, ab{QStringLiteral("A"), QStringLiteral("B")};
    QTest::newRow("one page") << a << QVariant("N") << false << QStringList{"N.jpg"};
    QTest::newRow("two pages") << ab << QVariant("N") << false << QStringList{"N_A.jpg", "N_B.jpg"};
    QTest::newRow("bitmap") << a << QVariant("张三") << true << QStringList{"张三.bmp"};
    // An empty value leaves just the extension, a hidden name that is found only because
    // filesBelow lists hidden files.
    QTest::newRow("empty value") << a << QVariant("") << false << QStringList{".jpg"};
    QTest::newRow("null value, two pages") << ab << QVariant() << false << QStringList{"_A.jpg", "_B.jpg"};
    // These rows give values that try to reach a parent folder; written() would reveal any file
    // landing outside the export folder.
    QTest::newRow("parent folder") << a << QVariant("../x") << false << QStringList{"_._x.jpg"};
    QTest::newRow("separators") << a << QVariant("a/b\\c:d") << false << QStringList{"a_b_c_d.jpg"};
    QTest::newRow("only dots") << a << QVariant("..") << false << QStringList{"_.jpg"};
    // Without a checked page that exists among the pages, no file is written, yet the record is
    // still counted, since records is compared to 1 for every row.
    QTest::newRow("no page") << QStringList{} << QVariant("N") << false << QStringList{};
    QTest::newRow("unknown page") << QStringList{"Z"} << QVariant("N") << false << QStringList{};
}

void TestPictureExport::fileNames()
{
    QFETCH(QStringList, checked);
    QFETCH(QVariant, value);
    QFETCH(bool, asBitmap);
    QFETCH(QStringList, expected);
    Sandbox box;
    // A single record: the name under test, number 7, and a null photo and full path.
    box.writeTable({{value, 7, QVariant(), QVariant()}});
    PictureExportRequest r = box.request(checked);
    r.asBitmap = asBitmap;
    QList<QPair<int, int>> progress;
    // Each call is recorded so the test can check that the last one reports one record done out of
    // one.
    r.progress = [&](int done, int total) { progress.append({done, total}); };

    const PictureExportResult result = ExportPictures(r);

    QCOMPARE(box.written(), prefixed(QStringLiteral("out/新/文件夹/"), expected));
    QCOMPARE(result.records, 1);
    // One card per expected file, and each written image must have the card size of 240 by 150.
    QCOMPARE(result.cardsWritten, int(expected.size()));
    QVERIFY(!result.cancelled);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last(), qMakePair(1, 1));
    for (const QString &f : std::as_const(expected)) {
        const QImage card(box.exportFolder + QLatin1Char('/') + f);
        QCOMPARE(card.size(), QSize(240, 150));
    }
}

void TestPictureExport::subFolder_data()
{
    QTest::addColumn<QString>("fullPath");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("expected");
    // The part of the file's folder below the root is kept, with '/' between parts. For example,
    // "/photos/g1/class1/a.jpg" under "/photos" drops the root and the file name, leaving
    // "g1/class1".
    QTest::newRow("sub-folder") << "/photos/class1/a.jpg" << "/photos" << "class1";
    QTest::newRow("root with separator") << "/photos/class1/a.jpg" << "/photos/" << "class1";
    QTest::newRow("nested") << "/photos/g1/class1/a.jpg" << "/photos" << "g1/class1";
    QTest::newRow("in the root") << "/photos/a.jpg" << "/photos" << "";
    QTest::newRow("backslashes") << "D:\\photos\\class1\\a.jpg" << "D:\\photos" << "class1";
    QTest::newRow("mixed") << "D:\\photos/class1\\sub/a.jpg" << "D:\\photos" << "class1/sub";
    QTest::newRow("elsewhere") << "/other/class1/a.jpg" << "/photos" << "";
    // The root must match whole path parts and the same letter case; otherwise, and for an empty
    // root, the result is empty.
    QTest::newRow("sibling with the same start") << "/photos2/a.jpg" << "/photos" << "";
    QTest::newRow("case differs") << "/Photos/class1/a.jpg" << "/photos" << "";
    QTest::newRow("no root") << "/photos/class1/a.jpg" << "" << "";
    // Parent parts become "_" and refused characters become "_", while empty and "." parts are
    // dropped.
    QTest::newRow("parent folders") << "/photos/../../etc/a.jpg" << "/photos" << "_/_/etc";
    QTest::newRow("refused characters") << "/photos/a:b*c/x.jpg" << "/photos" << "a_b_c";
    QTest::newRow("empty and dot parts") << "/photos//./c1/a.jpg" << "/photos" << "c1";
}

void TestPictureExport::subFolder()
{
    QFETCH(QString, fullPath);
    QFETCH(QString, root);
    QFETCH(QString, expected);
    QCOMPARE(ExportSubFolder(fullPath, root), expected);
}

void TestPictureExport::foldersFromImportSettings_data()
{
    QTest::addColumn<bool>("hasSettings");
    QTest::addColumn<int>("iType");
    QTest::addColumn<QString>("fullFileField");
    QTest::addColumn<QStringList>("expected");

    // Every card lands directly in the export folder.
    const QStringList flat{"n1.jpg", "n2.jpg", "n3.jpg", "n4.jpg", "n5.jpg"};
    // n1 goes into class1. n2 sits in the root, n4 is outside the root and n5 has no path, so all
    // three stay flat. n3's parent parts are rewritten to "_/_/evil", which keeps it inside the
    // export folder.
    QTest::newRow("picture folder") << true << 0 << "FullPath"
                                    << QStringList{"_/_/evil/n3.jpg", "class1/n1.jpg", "n2.jpg", "n4.jpg", "n5.jpg"};
    QTest::newRow("field in other case") << true << 0 << "FULLPATH" << QStringList{"_/_/evil/n3.jpg", "class1/n1.jpg", "n2.jpg", "n4.jpg", "n5.jpg"};
    QTest::newRow("workbook") << true << 1 << "FullPath" << flat;
    QTest::newRow("kind not stored") << true << -1 << "FullPath" << flat;
    QTest::newRow("no settings") << false << 0 << "" << flat;
    // Sub-folders appear only with settings present, kind 0, and a full path field that exists in
    // the table (case ignored).
    QTest::newRow("no full path field") << true << 0 << "" << flat;
    QTest::newRow("field missing") << true << 0 << "路径" << flat;
}

void TestPictureExport::foldersFromImportSettings()
{
    QFETCH(bool, hasSettings);
    QFETCH(int, iType);
    QFETCH(QString, fullFileField);
    QFETCH(QStringList, expected);
    Sandbox box;
    // Full paths use backslashes under the root "D:\photos" written to the settings.
    box.writeTable({{"n1", 1, QVariant(), "D:\\photos\\class1\\a.jpg"},
                    {"n2", 2, QVariant(), "D:\\photos\\b.jpg"},
                    {"n3", 3, QVariant(), "D:\\photos\\..\\..\\evil\\c.jpg"},
                    {"n4", 4, QVariant(), "E:\\other\\d.jpg"},
                    {"n5", 5, QVariant(), QVariant()}});
    // Without settings no settings file is written, so both the export and ReadImportSettings see
    // the defaults.
    if (hasSettings)
        box.writeSettings(QStringLiteral("D:\\photos"), iType, fullFileField);

    ExportPictures(box.request({QStringLiteral("A")}));

    QCOMPARE(filesBelow(box.exportFolder), expected);
    // The export and every other reader of the settings see the same kind: a table whose
    // kind is not stored counts as not imported from a picture folder.
    const int storedKind = hasSettings && iType >= 0 ? iType : 1;
    QCOMPARE(ReadImportSettings(box.tableFolder, QStringLiteral("学生.DBF")).iType, storedKind);
}

void TestPictureExport::laterDuplicateReplacesEarlier()
{
    // Seven records but two names: six share 同名 and only the last of them, i == 5, carries the
    // blue photo.
    Sandbox box;
    const QString red = box.photo(QStringLiteral("r.jpg"), Qt::red);
    const QString blue = box.photo(QStringLiteral("b.jpg"), Qt::blue);
    QList<QVariantList> rows;
    for (int i = 0; i < 6; ++i)
        rows.append({QStringLiteral("同名"), i, i == 5 ? blue : red, QVariant()});
    rows.append({QStringLiteral("别名"), 9, red, QVariant()});
    box.writeTable(rows);
    PictureExportRequest r = box.request({QStringLiteral("A")});
    // Even with three threads working, table order decides which of the same-named records is left
    // on disk, not the order in which they finish.
    r.threads = 3;

    const PictureExportResult result = ExportPictures(r);

    QCOMPARE(filesBelow(box.exportFolder), (QStringList{"别名.jpg", "同名.jpg"}));
    // cardsWritten counts files that remain, two here, not the seven records.
    QCOMPARE(result.cardsWritten, 2);
    const QImage card(box.exportFolder + QStringLiteral("/同名.jpg"));
    // The photo area of the card is averaged; blue shows that record 5 replaced the earlier red
    // ones.
    QVERIFY(nearColor(averageColor(card, kPhotoRect), Qt::blue));
}

void TestPictureExport::threadCountDoesNotChangeTheFiles()
{
    Sandbox box;
    QList<QVariantList> rows;
    // 17 records times 2 checked pages give 34 cards. The full paths spread them over the
    // sub-folders c0, c1 and c2 below the root "/ph".
    for (int i = 0; i < 17; ++i) {
        // A hue step of 20 gives each record its own photo colour, from 0 to 320.
        const QColor c = QColor::fromHsv(i * 20, 200, 220);
        rows.append({QStringLiteral("卡%1").arg(i), 1000 + i,
                     box.photo(QStringLiteral("p%1.jpg").arg(i), c), QStringLiteral("/ph/c%1/x.jpg").arg(i % 3)});
    }
    box.writeTable(rows);
    box.writeSettings(QStringLiteral("/ph"), 0, QStringLiteral("FullPath"));

    PictureExportRequest one = box.request({QStringLiteral("A"), QStringLiteral("B")});
    one.threads = 1;
    one.exportFolder = box.path(QStringLiteral("one"));
    // The copy differs from the first request only in thread count and folder, so any difference
    // in the files comes from threading.
    PictureExportRequest many = one;
    many.threads = 4;
    many.exportFolder = box.path(QStringLiteral("many"));
    QCOMPARE(ExportPictures(one).cardsWritten, 34);
    QCOMPARE(ExportPictures(many).cardsWritten, 34);

    const QStringList files = filesBelow(one.exportFolder);
    QCOMPARE(files.size(), 34);
    QCOMPARE(filesBelow(many.exportFolder), files);
    // The bytes must match exactly, not merely look alike.
    for (const QString &f : files)
        QVERIFY2(readBytes(one.exportFolder + QLatin1Char('/') + f) == readBytes(many.exportFolder + QLatin1Char('/') + f),
                 qPrintable(f));
}

void TestPictureExport::cancelKeepsWhatWasWritten()
{
    Sandbox box;
    QList<QVariantList> rows;
    for (int i = 0; i < 40; ++i)
        rows.append({QStringLiteral("c%1").arg(i), i, QVariant(), QVariant()});
    box.writeTable(rows);
    // Cancel is asked for once progress reaches 3 done. With two threads, work already started may
    // still finish, so only bounds are checked.
    std::atomic_bool cancel{false};
    PictureExportRequest r = box.request({QStringLiteral("A")});
    r.threads = 2;
    r.cancel = &cancel;
    r.progress = [&](int done, int) {
        if (done >= 3)
            cancel = true;
    };

    const PictureExportResult result = ExportPictures(r);

    QVERIFY(result.cancelled);
    // records still reports all 40 rows even though the run stopped early.
    QCOMPARE(result.records, 40);
    QVERIFY(result.cardsWritten >= 3);
    QVERIFY(result.cardsWritten < 40);
    // Each file on disk matches a counted card, so cancelling leaves no file beyond those counted.
    QCOMPARE(int(filesBelow(box.exportFolder).size()), result.cardsWritten);
}

void TestPictureExport::emptyTableDoesNothing()
{
    Sandbox box;
    box.writeTable({});
    // With no records nothing is written anywhere in the sandbox outside the table and photo
    // folders.
    const PictureExportResult result = ExportPictures(box.request({QStringLiteral("A")}));
    QCOMPARE(result.records, 0);
    QCOMPARE(box.written(), QStringList());
}

void TestPictureExport::errorsNameTheirCause()
{
    // Each failure must throw a KartovoError whose message contains the given cause: the blocking
    // file's path, the missing table, the damaged page's name, the unknown field, or the message
    // for an empty folder.
    const auto expectError = [](const PictureExportRequest &r, const QString &part) {
        try {
            ExportPictures(r);
            QFAIL("no error");
        } catch (const KartovoError &e) {
            QVERIFY2(e.message().contains(part), qPrintable(e.message()));
        }
    };
    Sandbox box;
    box.writeTable({{"a", 1, QVariant(), QVariant()}, {"b", 2, QVariant(), QVariant()}});

    // The export folder is a file: nothing can be written below it.
    QDir().mkpath(box.path(QStringLiteral("out")));
    QFile blocker(box.path(QStringLiteral("out/file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PictureExportRequest r = box.request({QStringLiteral("A")});
    r.exportFolder = blocker.fileName();
    expectError(r, QStringLiteral("out/file"));

    PictureExportRequest table = box.request({QStringLiteral("A")});
    table.tableName = QStringLiteral("缺表");
    expectError(table, QStringLiteral("缺表"));

    PictureExportRequest damaged = box.request({QStringLiteral("A")});
    damaged.pages[0].bContext = "damaged";
    expectError(damaged, QStringLiteral("A"));

    PictureExportRequest field = box.request({QStringLiteral("A")});
    field.fileNameField = QStringLiteral("学号");
    expectError(field, QStringLiteral("学号"));

    PictureExportRequest empty = box.request({QStringLiteral("A")});
    empty.exportFolder.clear();
    expectError(empty, QStringLiteral("存放路径不能为空！"));

    // None of the failing runs left a file in the normal export folder.
    QCOMPARE(filesBelow(box.exportFolder), QStringList());
}

// A killed export or print leaves its temporary file beside its output; the next run in
// that folder removes the ones whose writer is gone, and only those.
void TestPictureExport::killedRunsLeaveNoPile()
{
    Sandbox box;
    box.writeTable({{QStringLiteral("张三"), 1, QString(), QString()}});
    const QString pdfFolder = box.path(QStringLiteral("pdf"));
    QVERIFY(QDir().mkpath(box.exportFolder) && QDir().mkpath(pdfFolder));
    qint64 dead = 0;
    {
        // "true" is started and waited for, so dead holds the id of a process that has ended.
        QProcess p;
        p.start(QStringLiteral("true"), {});
        QVERIFY(p.waitForStarted());
        dead = p.processId();
        QVERIFY(p.waitForFinished());
    }
    const auto temp = [dead](const QString &folder, int n) {
        // Temporary names follow ".kartovo-<pid>-<n>.tmp" with n as 16 zero-padded hex digits,
        // e.g. n = 3 gives "0000000000000003".
        return folder + QStringLiteral("/.kartovo-%1-%2.tmp").arg(dead).arg(n, 16, 16, QLatin1Char('0'));
    };
    // Three temporaries of the dead writer go in each folder; all of them must be gone after the
    // next run there.
    for (const QString &folder : {box.exportFolder, pdfFolder})
        for (int n = 1; n <= 3; ++n)
            QVERIFY(plant(temp(folder, n), "partial"));
    // Being written by this process now.
    QString live;
    // This process keeps the returned descriptor open until the end of the test, so the file's
    // writer is alive while the cleanup runs.
    const int liveFd = CreateOutputTemp(box.exportFolder, live);
    QVERIFY(liveFd >= 0);
    // A dead writer's id that a live writer has again: the file's lock tells.
    const QString reused = temp(box.exportFolder, 0xfff);
    QVERIFY(plant(reused, "partial"));
    const int reusedFd = ::open(QFile::encodeName(reused).constData(), O_RDONLY | O_CLOEXEC);
    // The exclusive non-blocking lock succeeds here, so this process holds it; the file must
    // survive even though its name carries the dead id.
    QVERIFY(reusedFd >= 0 && ::flock(reusedFd, LOCK_EX | LOCK_NB) == 0);
    // Files of other kinds.
    QVERIFY(plant(box.exportFolder + QStringLiteral("/notes.tmp"), "mine"));
    // Neither name carries a pid and a number, so both must be left alone.
    QVERIFY(plant(box.exportFolder + QStringLiteral("/.kartovo-old.tmp"), "mine"));

    // The export cleans its own folder. The PDF output, built and destroyed at once, cleans the
    // PDF folder and leaves no file of its own behind.
    ExportPictures(box.request({QStringLiteral("A")}));
    { PdfFileOutput unfinished(pdfFolder + QStringLiteral("/cards.pdf")); }

    // Kept: the card, the live and locked temporaries, and the two files of other kinds; the dead
    // writer's files are gone.
    QStringList want{QStringLiteral("张三.jpg"), QFileInfo(live).fileName(), QFileInfo(reused).fileName(),
                     QStringLiteral("notes.tmp"), QStringLiteral(".kartovo-old.tmp")};
    want.sort();
    QCOMPARE(filesBelow(box.exportFolder), want);
    QCOMPARE(filesBelow(pdfFolder), QStringList());
    ::close(liveFd);
    ::close(reusedFd);
    // The live temporary is removed by hand once its descriptor is closed.
    QFile::remove(live);
}

QTEST_MAIN(TestPictureExport)
#include "tst_pictureexport.moc"
