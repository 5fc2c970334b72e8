// kartovo-cli end to end: each command run as a process on a small program folder.
#include "support/TestFiles.h"
#include "common/AtomicFile.h"
#include "common/Paths.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "document/TemplateDocument.h"
#include "document/TemplateFile.h"
#include "output/JpegIO.h"
#include "settings/CrypIni.h"
#include "store/ClientDataSet.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "support_cli.h"

#include <QtTest>

namespace {

// A solid-colour 60 by 80 JPEG, so each photo's colour can be recognized on the exported card.
QByteArray photo(QColor color)
{
    QImage img(60, 80, QImage::Format_RGB32);
    img.fill(color);
    return EncodeJpeg(img, 90, 96);
}

} // namespace

// QtTest runs the slots in declaration order and they share m_dir. printToPdf, readOnlyTableFolder
// and the template tests read the template, and the first two also read the tables, that earlier
// slots leave behind.
class TestCli : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The program folder. The CLI's table folders mirror the template's path under it:
    // template/类型/卡.tml pairs with table/类型/卡.
    QString m_program;
    QString m_template;

private Q_SLOTS:
    void initTestCase()
    {
        m_program = m_dir.path() + QStringLiteral("/prog");
        m_template = m_program + QStringLiteral("/template/类型/卡.tml");
        BadgePage page;
        page.rows = 2;
        page.columns = 2;
        page.reportWidth = 40;
        page.reportHeight = 24;
        BadgePage back = page;
        page.name = QStringLiteral("A");
        back.name = QStringLiteral("B");
        // Two pages, A and B, each with 2 rows by 2 columns of cards, and three fields; the test
        // reads 照片 as the photo path.
        writeTemplate(m_template, badgeTemplate(QStringLiteral("卡"), {page, back},
                                                {{QStringLiteral("姓名"), 20, 0}, {QStringLiteral("编号"), 10, 2}, {QStringLiteral("照片"), 255, 1}}));

        // Photos in two sub-folders, the way a photo-folder import finds them.
        QVERIFY(writeBytes(m_dir.path() + QStringLiteral("/photos/一班/1001.jpg"), photo(Qt::red)));
        QVERIFY(writeBytes(m_dir.path() + QStringLiteral("/photos/二班/1002.JPG"), photo(Qt::green)));
        // A file that is not a picture, beside the photos; the export later counts exactly four
        // card files, which also shows that no record was made for it.
        QVERIFY(writeBytes(m_dir.path() + QStringLiteral("/photos/readme.txt"), "not a photo"));
    }

    // Exit code 2 marks a usage error and 1 a failed command. @T and @W are placeholders that the
    // test swaps for the template and a small CSV workbook.
    void errorsAreOneClearLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("needle");
        QTest::newRow("no command") << QStringList() << 2 << QStringLiteral("用法");
        QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")} << 2 << QStringLiteral("frobnicate");
        QTest::newRow("missing template") << QStringList{QStringLiteral("export"), QStringLiteral("--template"), QStringLiteral("/nonexistent/x.tml"), QStringLiteral("--table"), QStringLiteral("t"), QStringLiteral("--out"), QStringLiteral("/tmp/x")} << 1 << QStringLiteral("x.tml");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("dump"), QStringLiteral("--nope")} << 2 << QStringLiteral("--nope");
        QTest::newRow("bad bind") << QStringList{QStringLiteral("import"), QStringLiteral("--template"), QStringLiteral("@T"), QStringLiteral("--table"), QStringLiteral("学生"), QStringLiteral("--workbook"), QStringLiteral("@W"), QStringLiteral("--bind"), QStringLiteral("姓名")} << 2 << QStringLiteral("--bind");
        QTest::newRow("bad table name") << QStringList{QStringLiteral("import"), QStringLiteral("--template"), QStringLiteral("@T"), QStringLiteral("--table"), QStringLiteral("../evil"), QStringLiteral("--folder"), QStringLiteral("/tmp")} << 1 << QString();
    }
    void errorsAreOneClearLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, needle);
        const QString csv = m_dir.path() + QStringLiteral("/w.csv");
        QVERIFY(writeBytes(csv, "姓名,编号\n张三,1\n"));
        // Arguments are taken by reference, so each placeholder is replaced in place before the
        // run.
        for (QString &a : args) {
            if (a == QLatin1String("@T"))
                a = m_template;
            if (a == QLatin1String("@W"))
                a = csv;
        }
        const Run r = cli(args);
        QCOMPARE(r.code, code);
        QVERIFY2(!r.err.isEmpty(), "no message on standard error");
        QVERIFY2(r.err.contains(needle), qPrintable(r.err));
        // A failed command must say so on one line; a usage error may print several, such as the
        // usage text.
        QVERIFY2(code == 2 || !r.err.contains(QLatin1Char('\n')), qPrintable(r.err));
        // The rejected table name must not leave a table file under the program's table folder.
        QVERIFY(!QFileInfo::exists(m_program + QStringLiteral("/table/evil.DBF")));
    }

    // A photo-folder import, the export that rebuilds its class folders, then a workbook import
    // into the same table and its dump.
    void importDumpExport()
    {
        // The photo folder is scanned through its sub-folders. Each photo's file name goes to 姓名
        // and its full path to 照片, which is why the names later dumped are 1001 and 1002.
        const Run folder = cli({QStringLiteral("import"), QStringLiteral("--template"), m_template,
                                QStringLiteral("--table"), QStringLiteral("学生"), QStringLiteral("--folder"),
                                m_dir.path() + QStringLiteral("/photos"), QStringLiteral("--file-name-field"),
                                QStringLiteral("姓名"), QStringLiteral("--full-path-field"), QStringLiteral("照片")});
        QVERIFY2(folder.code == 0, qPrintable(folder.err));
        const QString tableFolder = m_program + QStringLiteral("/table/类型/卡");
        QVERIFY(QFileInfo::exists(tableFolder + QStringLiteral("/学生.DBF")));
        TCrypIni ini(tableFolder + QStringLiteral("/Option.ini"));
        ini.CrypKey = ImportSettingsKey();
        // The import writes its settings to the table folder's encrypted Option.ini; the folder
        // import leaves iType 0 under the table's section.
        QCOMPARE(ini.ReadInteger(QStringLiteral("学生.DBF"), QStringLiteral("iType"), -1), 0);

        const QString out = m_dir.path() + QStringLiteral("/out");
        // Both pages, as BMP, on two threads: two records times two pages makes the four files
        // counted below.
        const Run exp = cli({QStringLiteral("export"), QStringLiteral("--template"), m_template, QStringLiteral("--table"),
                             QStringLiteral("学生"), QStringLiteral("--out"), out, QStringLiteral("--pages"),
                             QStringLiteral("A,B"), QStringLiteral("--format"), QStringLiteral("bmp"), QStringLiteral("--threads"), QStringLiteral("2")});
        QVERIFY2(exp.code == 0, qPrintable(exp.err));
        // Cards of photo-folder records rebuild the class folders; the workbook row has no photo path.
        QVERIFY(QFileInfo::exists(out + QStringLiteral("/一班/1001_A.bmp")));
        QVERIFY(QFileInfo::exists(out + QStringLiteral("/二班/1002_B.bmp")));
        int files = 0;
        for (QDirIterator it(out, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
            ++files;
        QCOMPARE(files, 4);
        const QImage card(out + QStringLiteral("/一班/1001_A.bmp"));
        // dotsPerMeterX() times 0.0254 gives dots per inch; for example, 5906 dots per metre
        // rounds to 150.
        QCOMPARE(card.size(), QSize(200, 120));
        QCOMPARE(qRound(card.dotsPerMeterX() * 0.0254), 150);
        // This pixel lies inside the photo area, so 1001's red photo shows there.
        QCOMPARE(QColor(card.pixel(130, 40)).red() > 200 && QColor(card.pixel(130, 40)).green() < 60, true);

        const QString csv = m_dir.path() + QStringLiteral("/more.csv");
        // The quoted name contains a comma, to show that the CSV reader keeps it as one field; the
        // headers differ from the field names and are mapped by --bind source=target.
        QVERIFY(writeBytes(csv, "名字,号码\n\"王, 五\",1003\n"));
        const Run sheet = cli({QStringLiteral("import"), QStringLiteral("--template"), m_template,
                               QStringLiteral("--table"), QStringLiteral("学生"), QStringLiteral("--workbook"), csv,
                               QStringLiteral("--bind"), QStringLiteral("名字=姓名"), QStringLiteral("--bind"),
                               QStringLiteral("号码=编号")});
        QVERIFY2(sheet.code == 0, qPrintable(sheet.err));

        const Run dump = cli({QStringLiteral("dump"), QStringLiteral("--table"), tableFolder + QStringLiteral("/学生.DBF"),
                              QStringLiteral("--format"), QStringLiteral("json")});
        QCOMPARE(dump.code, 0);
        const QJsonArray records = QJsonDocument::fromJson(dump.out).array();
        // Three records: the two photos and the one workbook row added to the same table.
        QCOMPARE(records.size(), 3);
        QStringList names;
        for (const QJsonValue &r : records)
            names << r.toObject().value(QStringLiteral("姓名")).toString();
        names.sort();
        // Sorted before comparing, since the dump's order is not what is tested; the digit names
        // sort before the CJK one.
        QCOMPARE(names, (QStringList{QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("王, 五")}));
        const Run csvDump = cli({QStringLiteral("dump"), QStringLiteral("--table"), tableFolder + QStringLiteral("/学生.DBF")});
        // Without --format, the dump is CSV with a header of field names and CRLF line ends.
        QVERIFY(csvDump.out.startsWith("姓名,编号,照片\r\n"));
        // The comma name is quoted again, and the empty photo path leaves a trailing comma.
        QVERIFY(csvDump.out.contains("\"王, 五\",1003,"));

        // An OpenDocument sheet (the flat form LibreOffice also writes) through the same import,
        // into a table of its own.
        const QString fods = m_dir.path() + QStringLiteral("/名单.fods");
        // The first cell's text is split by a span and must come out joined as 赵六. The number cell
        // has no text at all and must be read from its office:value.
        QVERIFY(writeBytes(fods, "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
                    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
                    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
                    "<table:table table:name=\"表1\"><table:table-row><table:table-cell><text:p>名字</text:p></table:table-cell>"
                    "<table:table-cell><text:p>号码</text:p></table:table-cell></table:table-row><table:table-row>"
                    "<table:table-cell><text:p>赵<text:span>六</text:span></text:p></table:table-cell><table:table-cell "
                    "office:value-type=\"float\" office:value=\"1004\"/></table:table-row></table:table>"
                    "</office:spreadsheet></office:body></office:document>"));
        QCOMPARE(cli({QStringLiteral("import"), QStringLiteral("--template"), m_template, QStringLiteral("--table"),
                      QStringLiteral("新生"), QStringLiteral("--workbook"), fods, QStringLiteral("--bind"), QStringLiteral("名字=姓名"),
                      QStringLiteral("--bind"), QStringLiteral("号码=编号")}).code, 0);
        const Run odsDump = cli({QStringLiteral("dump"), QStringLiteral("--table"), tableFolder + QStringLiteral("/新生.DBF")});
        QVERIFY2(odsDump.out.contains("赵六,1004,"), odsDump.out.constData());

        // A table that does not exist gives code 1, and the message names both the missing table
        // and the existing 学生.
        const Run unknown = cli({QStringLiteral("export"), QStringLiteral("--template"), m_template, QStringLiteral("--table"),
                                 QStringLiteral("没有这个表"), QStringLiteral("--out"), out});
        QCOMPARE(unknown.code, 1);
        QVERIFY2(unknown.err.contains(QStringLiteral("没有这个表")) && unknown.err.contains(QStringLiteral("学生")), qPrintable(unknown.err));
    }

    // Runs after importDumpExport: three records at 2 x 2 fill one sheet.
    void printToPdf()
    {
        const QString pdf = m_dir.path() + QStringLiteral("/cards.pdf");
        // Three records at four cards per sheet fit on one sheet, so the PDF must have exactly one
        // page.
        const Run r = cli({QStringLiteral("print"), QStringLiteral("--template"), m_template, QStringLiteral("--table"),
                           QStringLiteral("学生"), QStringLiteral("--page"), QStringLiteral("B"), QStringLiteral("--pdf"), pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        // The page count needs the external pdfinfo tool; when it is absent or fails, the rest of
        // the test is skipped rather than failed.
        if (!info.waitForFinished(30000) || info.exitCode() != 0)
            QSKIP("pdfinfo (poppler-utils) is not available");
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));

        // Page C is not in the template; its quoted name must appear in the error.
        const Run noPage = cli({QStringLiteral("print"), QStringLiteral("--template"), m_template, QStringLiteral("--table"),
                                QStringLiteral("学生"), QStringLiteral("--page"), QStringLiteral("C"), QStringLiteral("--pdf"), pdf});
        QCOMPARE(noPage.code, 1);
        QVERIFY2(noPage.err.contains(QStringLiteral("\"C\"")), qPrintable(noPage.err));
    }

    // Runs after importDumpExport: export and print only read the table folder, so they work
    // when it is read-only (a shared library) and leave every file of it as it was.
    void readOnlyTableFolder()
    {
        const QString tableFolder = m_program + QStringLiteral("/table/类型/卡");
        const QDir dir(tableFolder);
        // Each file is recorded as its name, its modification time in milliseconds and its base64
        // content, so any rewrite or touch changes the list; a file that cannot be read records
        // "?".
        auto snapshot = [&] {
            QStringList s;
            for (const QFileInfo &fi : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
                QFile f(fi.filePath());
                const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
                s << fi.fileName() + QLatin1Char(' ') + QString::number(fi.lastModified().toMSecsSinceEpoch())
                         + QLatin1Char(' ') + QString::fromLatin1(bytes.toBase64());
            }
            return s;
        };
        const QStringList before = snapshot();
        // Hidden files are listed too, and the settings file must be among them, or the test would
        // not show that it stays untouched.
        QVERIFY(before.join(QLatin1Char('\n')).contains(QStringLiteral("Option.ini")));
        const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
            QVERIFY(QFile::setPermissions(dir.filePath(name), readOnly));
        // The folder stays readable and searchable so the CLI can open its files, but nothing can
        // be created in it.
        QVERIFY(QFile::setPermissions(tableFolder, readOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));

        const Run exp = cli({QStringLiteral("export"), QStringLiteral("--template"), m_template, QStringLiteral("--table"),
                             QStringLiteral("学生"), QStringLiteral("--out"), m_dir.path() + QStringLiteral("/out-ro"),
                             QStringLiteral("--pages"), QStringLiteral("A")});
        const Run print = cli({QStringLiteral("print"), QStringLiteral("--template"), m_template, QStringLiteral("--table"),
                               QStringLiteral("学生"), QStringLiteral("--page"), QStringLiteral("A"), QStringLiteral("--pdf"),
                               m_dir.path() + QStringLiteral("/ro.pdf")});
        // The second snapshot is taken before write permission is restored, and the permissions
        // are restored before any check, so a failing check cannot leave files the temporary
        // folder cannot delete.
        const QStringList after = snapshot();
        QVERIFY(QFile::setPermissions(tableFolder, readOnly | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
            QVERIFY(QFile::setPermissions(dir.filePath(name), readOnly | QFile::WriteOwner));
        QVERIFY2(exp.code == 0, qPrintable(exp.err));
        int cards = 0;
        for (QDirIterator it(m_dir.path() + QStringLiteral("/out-ro"), QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
            ++cards;
        // Three records times page A alone makes three cards.
        QCOMPARE(cards, 3);
        QVERIFY2(print.code == 0, qPrintable(print.err));
        QCOMPARE(after, before);
    }

    void templateJsonRoundTrip()
    {
        // The export prints the template as JSON on standard output.
        const Run first = cli({QStringLiteral("template"), QStringLiteral("export"), m_template});
        QVERIFY2(first.code == 0, qPrintable(first.err));
        const QString json = m_dir.path() + QStringLiteral("/t.json");
        QVERIFY(writeBytes(json, first.out));
        const QString copy = m_dir.path() + QStringLiteral("/copy.tml");
        const Run imported = cli({QStringLiteral("template"), QStringLiteral("import"), json, copy});
        QVERIFY2(imported.code == 0, qPrintable(imported.err));
        const Run second = cli({QStringLiteral("template"), QStringLiteral("export"), copy});
        // A second export must be byte for byte the same, and the two files must read back equal.
        QCOMPARE(second.out, first.out);
        QCOMPARE(ReadTemplateFile(copy), ReadTemplateFile(m_template));

        // While a designer has the template open, an import over it is refused, naming the holder.
        {
            // Loading the template in this process holds it open, so the CLI's import is refused
            // and its message carries this test's process id.
            TemplateDocument open;
            open.load(copy, m_dir.path(), QStringLiteral("第一页"));
            const QByteArray before = ReadWholeFile(copy);
            const Run locked = cli({QStringLiteral("template"), QStringLiteral("import"), json, copy});
            QCOMPARE(locked.code, 1);
            QVERIFY2(locked.err.contains(QString::number(QCoreApplication::applicationPid())), qPrintable(locked.err));
            QCOMPARE(ReadWholeFile(copy), before);
        }

        // An image object's fit mode travels in the JSON; a value outside the modes is refused.
        {
            QByteArray fitted = first.out;
            QVERIFY(fitted.contains("\"class\": \"TRotateImage\""));
            // Every TRotateImage object gets FitMode 3, which must survive import and export; then
            // 7, which is outside the modes, must be refused before any file is created.
            fitted.replace("\"class\": \"TRotateImage\"", "\"FitMode\": 3, \"class\": \"TRotateImage\"");
            QVERIFY(writeBytes(json, fitted));
            const QString faced = m_dir.path() + QStringLiteral("/faced.tml");
            const Run in = cli({QStringLiteral("template"), QStringLiteral("import"), json, faced});
            QVERIFY2(in.code == 0, qPrintable(in.err));
            QVERIFY(cli({QStringLiteral("template"), QStringLiteral("export"), faced}).out.contains("\"FitMode\": 3"));
            fitted.replace("\"FitMode\": 3", "\"FitMode\": 7");
            QVERIFY(writeBytes(json, fitted));
            const QString never = m_dir.path() + QStringLiteral("/unfitted.tml");
            QCOMPARE(cli({QStringLiteral("template"), QStringLiteral("import"), json, never}).code, 1);
            QVERIFY(!QFileInfo::exists(never));
        }

        // A damaged page in the JSON is refused and nothing is written.
        QByteArray broken = first.out;
        // An unknown object class in the page makes the import fail without creating the target.
        broken.replace("\"TAALabel\"", "\"TNoSuchThing\"");
        QVERIFY(writeBytes(json, broken));
        const QString target = m_dir.path() + QStringLiteral("/never.tml");
        const Run refused = cli({QStringLiteral("template"), QStringLiteral("import"), json, target});
        QCOMPARE(refused.code, 1);
        QVERIFY(!QFileInfo::exists(target));
    }

    // A page renamed in the JSON stays renamed: the designer names a page by its stream's
    // caption and saves that. Two pages of one name are refused, and the file stays.
    void templateImportPageNames()
    {
        const Run exported = cli({QStringLiteral("template"), QStringLiteral("export"), m_template});
        QVERIFY2(exported.code == 0, qPrintable(exported.err));
        QJsonObject root = QJsonDocument::fromJson(exported.out).object();
        QJsonArray pages = root.value(QStringLiteral("pages")).toArray();
        QVERIFY(!pages.isEmpty());
        QJsonObject first = pages.at(0).toObject();
        // Renames the first page in the JSON. The name must reach both the page stream's Caption
        // and the name the document reports.
        first.insert(QStringLiteral("sName"), QStringLiteral("改名的页"));
        pages.replace(0, first);
        root.insert(QStringLiteral("pages"), pages);
        const QString json = m_dir.path() + QStringLiteral("/renamed.json");
        QVERIFY(writeBytes(json, QJsonDocument(root).toJson()));
        const QString renamed = m_dir.path() + QStringLiteral("/renamed.tml");
        const Run in = cli({QStringLiteral("template"), QStringLiteral("import"), json, renamed});
        QVERIFY2(in.code == 0, qPrintable(in.err));
        TEditor_F stream;
        stream.LoadContent(ReadTemplateFile(renamed).pages.at(0).bContext);
        QCOMPARE(stream.Caption, QStringLiteral("改名的页"));
        TemplateDocument doc;
        doc.load(renamed, m_dir.path(), QStringLiteral("第一页"));
        QCOMPARE(doc.pageName(0), QStringLiteral("改名的页"));

        // Adding a copy of the renamed page gives two pages with the same name.
        pages.append(first);
        root.insert(QStringLiteral("pages"), pages);
        QVERIFY(writeBytes(json, QJsonDocument(root).toJson()));
        const QByteArray before = ReadWholeFile(renamed);
        // Loading a new blank document releases the file, so the import is refused for the
        // duplicate name and not for being open; the file must stay byte for byte as before.
        doc.newBlank(QStringLiteral("新"), QStringLiteral("A"));   // lets go of the file
        const Run twice = cli({QStringLiteral("template"), QStringLiteral("import"), json, renamed});
        QCOMPARE(twice.code, 1);
        QVERIFY2(twice.err.contains(QStringLiteral("相同名称的页面")) && twice.err.contains(QStringLiteral("改名的页")),
                 qPrintable(twice.err));
        QCOMPARE(ReadWholeFile(renamed), before);
    }
};

// Runs the slots under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
