// The command line and the data editor attacked from outside, as careless users, full disks
// and kills do: pages no picture can hold, tables and folders outside their folder, devices
// and FIFOs where files belong, templates the designer would refuse. Every case ends with a
// clear exit code and message, nothing hangs, and the good outputs of an earlier run stay
// byte for byte.
#include "support/TestFiles.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "document/TemplateFile.h"
#include "output/JpegIO.h"
#include "photo/PhotoDecode.h"
#include "store/ClientDataSet.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Result of one child process: its exit code, or a negative marker, and its standard error,
// trimmed of surrounding white space.
struct Run
{
    int code = -1;   // -1: crashed or killed, -2: still running at the time limit
    QString err;
};

// Starts the program with the test's own environment plus the overrides in env, waits at most two
// minutes, and reads only standard error. childSetup, when given, runs in the child before the
// program starts, so limits it sets touch only that child.
Run run(const QString &program, const QStringList &args, const QString &workDir = QString(),
        const QStringList &env = {}, const std::function<void()> &childSetup = {})
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // Each override is split at its first '=' only: "KARTOVO_CLOSE_AFTER_MS=0" sets
    // KARTOVO_CLOSE_AFTER_MS to "0", and any later '=' stays in the value.
    for (const QString &kv : env)
        e.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(e);
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    if (childSetup)
        p.setChildProcessModifier(childSetup);
    p.start(program, args);
    // 120000 ms is the two-minute limit; a child still blocked then, for example on a FIFO, is
    // killed and reaped before the QProcess goes out of scope.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {-2, QStringLiteral("still running after two minutes")};
    }
    // After a crash or signal the exit code means nothing, so -1 is returned in its place.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError()).trimmed()};
}

// Runs the command-line program in the test's working directory, with the environment unchanged.
Run cli(const QStringList &args, const std::function<void()> &childSetup = {})
{
    return run(QStringLiteral(KARTOVO_CLI_PATH), args, QString(), {}, childSetup);
}

// A file that cannot be opened reads as empty, so its hash will not match any recorded sum of a
// real file.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One-page badge template named 员工证. Width and height go into the page unchecked, so initTestCase
// can also build pages far larger than any picture can hold.
TemplateFile cardTemplate(int width, int height)
{
    BadgePage page;
    page.width = width;
    page.height = height;
    page.photo = QRect(120, 10, 60, 80);
    page.rows = 2;
    page.columns = 2;
    page.reportWidth = 40;
    page.reportHeight = 27;
    return badgeTemplate(QStringLiteral("员工证"), {page});
}

// Each row must hold at least two strings: the name goes to 姓名, the photo path to 照片. The parent
// folder is made first, so a table can be written into a folder that does not exist yet.
void writeTable(const QString &path, const QList<QStringList> &rows)
{
    ClientDataSet table;
    table.addFieldDef(QStringLiteral("姓名"), FieldType::ftString, 255, false);
    table.addFieldDef(QStringLiteral("照片"), FieldType::ftString, 255, false);
    table.createDataSet();
    for (const QStringList &r : rows) {
        table.append();
        table.field(0).setAsString(r.at(0));
        table.field(1).setAsString(r.at(1));
        table.post();
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    table.saveToFile(path);
}

// Writes a field list where every field has size 20. The data editor tests pass it as their second
// argument.
void writeFieldList(const QString &path, const QStringList &names)
{
    ClientDataSet list = CreateFieldListDataSet();
    std::vector<FieldEntry> fields;
    for (const QString &n : names)
        fields.push_back({n, 20, 0});
    WriteFieldEntries(list, fields);
    list.saveToFile(path);
}

} // namespace

// initTestCase makes one program folder, runs a good export and a good print and hashes their
// outputs. Every later slot attacks the programs and then checks those hashes again.
class TestHostileOutputs : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Root of the program folder, with template/ and table/ below it; the print log is read from
    // its cfg/ folder.
    QString m_prog;
    QString m_template;     // 员工证.tml: a good card
    QString m_out;          // the pictures of a good export
    QString m_pdf;          // the PDF of a good print
    QString m_goodJson;     // the good template as JSON
    QString m_keptTml;      // a template file that refused imports must not touch
    // Maps each good output path to its SHA-256: the three exported pictures, the PDF and
    // kept.tml. The values are filled at the end of initTestCase.
    QMap<QString, QByteArray> m_sums;

    // Test data rows name paths through placeholders; the same substitution is applied to the
    // expected message, so it can be matched against the real path. "@PROG" and "@DIR" share no
    // text, so the order of the replacements does not matter.
    QString place(QString arg) const
    {
        arg.replace(QStringLiteral("@PROG"), m_prog);
        arg.replace(QStringLiteral("@TPL"), m_template);
        arg.replace(QStringLiteral("@OUT"), m_out);
        arg.replace(QStringLiteral("@PDF"), m_pdf);
        arg.replace(QStringLiteral("@DIR"), m_dir.path());
        return arg;
    }

    // Every earlier good output, as it was; no temporary file left beside one.
    void verifyEarlierOutputsUnchanged()
    {
        // A changed, missing or unreadable output fails the test and names the file.
        for (auto it = m_sums.cbegin(); it != m_sums.cend(); ++it)
            QVERIFY2(QCryptographicHash::hash(bytesOf(it.key()), QCryptographicHash::Sha256) == it.value(),
                     qPrintable(it.key() + QStringLiteral(" changed")));
        // Temporary files begin with a dot, so QDir::Hidden is needed to see them. A leftover
        // ".kartovo-*" beside the pictures or the PDF fails the test.
        for (const QString &folder : {m_out, m_dir.path()})
            QVERIFY2(QDir(folder).entryList({QStringLiteral(".kartovo-*")}, QDir::Files | QDir::Hidden).isEmpty(),
                     qPrintable(folder));
    }

private slots:
    void initTestCase();
    void attacks_data();
    void attacks();
    void refusedTemplateJson_data();
    void refusedTemplateJson();
    void picturePathsNamingDevices();
    void diskFillsDuringPrint();
    void killedPrintKeepsEarlierPdf();
    void dataEditorArguments_data();
    void dataEditorArguments();
    // Qt Test runs slots in the order they are declared, so this one comes last and sees every
    // child the earlier slots ran.
    void memoryStayedBounded();
};

void TestHostileOutputs::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The tables of template/证件/员工证.tml live in table/证件/员工证/, the same path under table/.
    m_prog = m_dir.filePath(QStringLiteral("prog"));
    m_template = m_prog + QStringLiteral("/template/证件/员工证.tml");
    const QString tables = m_prog + QStringLiteral("/table/证件/员工证/");
    QDir().mkpath(QFileInfo(m_template).absolutePath());
    WriteTemplateFile(m_template, cardTemplate(240, 160));

    // The photo is 60 × 80, the size of the photo rectangle in cardTemplate.
    QImage photo(60, 80, QImage::Format_RGB32);
    photo.fill(Qt::red);
    const QString photoPath = m_dir.filePath(QStringLiteral("photos/a.jpg"));
    QVERIFY(writeBytes(photoPath, EncodeJpeg(photo, 90, 96)));
    writeTable(tables + QStringLiteral("员工名单.DBF"),
               {{QStringLiteral("张三"), photoPath}, {QStringLiteral("李四"), photoPath}, {QStringLiteral("王五"), photoPath}});
    // Opening a FIFO for reading blocks until a writer appears, so a run that tried to read this
    // photo would hang until the two-minute limit in run.
    const QString fifo = m_dir.filePath(QStringLiteral("photos/pipe.jpg"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Every photo in this table names something that is not a picture file: an endless device, a
    // random device, the FIFO, or a folder.
    writeTable(tables + QStringLiteral("坏照片.DBF"),
               {{QStringLiteral("零"), QStringLiteral("/dev/zero")}, {QStringLiteral("随机"), QStringLiteral("/dev/urandom")},
                {QStringLiteral("管道"), fifo}, {QStringLiteral("文件夹"), m_dir.path()}});

    // Templates whose page no picture can hold, written directly (the JSON door refuses them),
    // with the same table and card names, so that an export would write over the good files.
    for (const auto &[name, size] : {std::pair{QStringLiteral("巨大"), QSize(40000, 40000)},
                                     std::pair{QStringLiteral("极宽"), QSize(2147483647, 10)}}) {
        // 40000 × 40000 is 1.6 billion pixels. 2147483647 is the largest 32-bit int, so its
        // product with 10 cannot fit in one.
        WriteTemplateFile(m_prog + QStringLiteral("/template/证件/") + name + QStringLiteral(".tml"),
                          cardTemplate(size.width(), size.height()));
        // The good 员工名单 table is copied beside these templates, so "--table 员工名单" finds the same
        // data as a good run.
        QDir().mkpath(m_prog + QStringLiteral("/table/证件/") + name);
        QVERIFY(QFile::copy(tables + QStringLiteral("员工名单.DBF"),
                            m_prog + QStringLiteral("/table/证件/") + name + QStringLiteral("/员工名单.DBF")));
    }
    // Template and JSON paths that are FIFOs; reading either would block.
    QCOMPARE(::mkfifo(QFile::encodeName(m_prog + QStringLiteral("/template/证件/管道.tml")).constData(), 0600), 0);
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("pipe.json"))).constData(), 0600), 0);

    m_out = m_dir.filePath(QStringLiteral("out"));
    Run r = cli({QStringLiteral("export"), QStringLiteral("--template"), m_template, QStringLiteral("--table"),
                 QStringLiteral("员工名单"), QStringLiteral("--out"), m_out});
    // The good export must succeed, or there is nothing for the attacks to endanger.
    QVERIFY2(r.code == 0, qPrintable(r.err));
    m_pdf = m_dir.filePath(QStringLiteral("cards.pdf"));
    r = cli({QStringLiteral("print"), QStringLiteral("--template"), m_template, QStringLiteral("--table"),
             QStringLiteral("员工名单"), QStringLiteral("--pdf"), m_pdf});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {m_pdf});
    // The three records are expected on a single page. When pdfinfo is missing or fails, the page
    // count is skipped with a warning rather than failing the test.
    if (info.waitForFinished(30000) && info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0)
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    else
        qWarning("pdfinfo (poppler-utils) is not available: the PDF is not read back");

    QProcess exporter;
    // "template export" writes the template's JSON to standard output. Its exit code is not
    // checked here; an empty result makes refusedTemplateJson fail when it parses good.json.
    exporter.start(QStringLiteral(KARTOVO_CLI_PATH), {QStringLiteral("template"), QStringLiteral("export"), m_template});
    QVERIFY(exporter.waitForFinished(60000));
    m_goodJson = m_dir.filePath(QStringLiteral("good.json"));
    QVERIFY(writeBytes(m_goodJson, exporter.readAllStandardOutput()));
    // A copy of the good template that the refused imports target; its hash is recorded below.
    m_keptTml = m_dir.filePath(QStringLiteral("kept.tml"));
    QVERIFY(QFile::copy(m_template, m_keptTml));

    // The keys are collected first and all hashes computed after. Exactly three pictures are
    // expected, one per record, so the map ends with five entries.
    for (QDirIterator it(m_out, QDir::Files); it.hasNext();)
        m_sums.insert(it.next(), {});
    QCOMPARE(m_sums.size(), 3);
    m_sums.insert(m_pdf, {});
    m_sums.insert(m_keptTml, {});
    for (auto it = m_sums.begin(); it != m_sums.end(); ++it)
        it.value() = QCryptographicHash::hash(bytesOf(it.key()), QCryptographicHash::Sha256);
}

// Each row gives the command-line arguments, the exit code expected and a text that standard error
// must contain. Placeholders are resolved in attacks.
void TestHostileOutputs::attacks_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("needle");
    const QString exp = QStringLiteral("export");
    const QString prn = QStringLiteral("print");
    const QString tpl = QStringLiteral("--template");
    const QString tab = QStringLiteral("--table");
    const QString out = QStringLiteral("--out");
    const QString pdf = QStringLiteral("--pdf");
    const QString list = QStringLiteral("员工名单");
    const QString huge = QStringLiteral("@PROG/template/证件/巨大.tml");
    const QString wide = QStringLiteral("@PROG/template/证件/极宽.tml");
    // The message must show the size with the multiplication sign "×", exactly as written here.
    QTest::newRow("export, 40000 x 40000 page") << QStringList{exp, tpl, huge, tab, list, out, QStringLiteral("@OUT")} << 1 << QStringLiteral("40000 × 40000");
    QTest::newRow("export, 2147483647 wide page") << QStringList{exp, tpl, wide, tab, list, out, QStringLiteral("@OUT")} << 1 << QStringLiteral("2147483647 × 10");
    QTest::newRow("print, 40000 x 40000 page") << QStringList{prn, tpl, huge, tab, list, pdf, QStringLiteral("@PDF")} << 1 << QStringLiteral("40000 × 40000");
    // On Linux, every write to /dev/full fails with "no space left on device".
    QTest::newRow("print to /dev/full") << QStringList{prn, tpl, QStringLiteral("@TPL"), tab, list, pdf, QStringLiteral("/dev/full")} << 1 << QStringLiteral("\"/dev/full\"");
    QTest::newRow("print to a folder") << QStringList{prn, tpl, QStringLiteral("@TPL"), tab, list, pdf, QStringLiteral("@OUT")} << 1 << QStringLiteral("@OUT");
    // From table/证件/员工证 this name leads straight back to the good table in the same folder. It
    // must be refused anyway, because the name reaches outside its folder.
    QTest::newRow("export, table outside its folder") << QStringList{exp, tpl, QStringLiteral("@TPL"), tab, QStringLiteral("../员工证/员工名单"), out, QStringLiteral("@OUT")} << 1 << QStringLiteral("../员工证/员工名单");
    QTest::newRow("print, table outside its folder") << QStringList{prn, tpl, QStringLiteral("@TPL"), tab, QStringLiteral("../员工证/员工名单"), pdf, QStringLiteral("@PDF")} << 1 << QStringLiteral("../员工证/员工名单");
    QTest::newRow("template is a FIFO") << QStringList{exp, tpl, QStringLiteral("@PROG/template/证件/管道.tml"), tab, list, out, QStringLiteral("@OUT")} << 1 << QStringLiteral("管道.tml");
    // /dev/zero lies in no program folder, so the program folder is given separately and the
    // refusal must come from the template itself.
    QTest::newRow("template is /dev/zero") << QStringList{exp, tpl, QStringLiteral("/dev/zero"), QStringLiteral("--program-folder"), QStringLiteral("@PROG"), tab, list, out, QStringLiteral("@OUT")} << 1 << QStringLiteral("/dev/zero");
    QTest::newRow("template JSON is /dev/zero") << QStringList{QStringLiteral("template"), QStringLiteral("import"), QStringLiteral("/dev/zero"), QStringLiteral("@DIR/kept.tml")} << 1 << QStringLiteral("/dev/zero");
    QTest::newRow("template JSON is a FIFO") << QStringList{QStringLiteral("template"), QStringLiteral("import"), QStringLiteral("@DIR/pipe.json"), QStringLiteral("@DIR/kept.tml")} << 1 << QStringLiteral("pipe.json");
    QTest::newRow("template JSON is a folder") << QStringList{QStringLiteral("template"), QStringLiteral("import"), QStringLiteral("@OUT"), QStringLiteral("@DIR/kept.tml")} << 1 << QStringLiteral("@OUT");
}

// Each attack must exit with the expected code, name the problem, print neither success message
// (已输出, 已打印), and leave every earlier output as it was.
void TestHostileOutputs::attacks()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, needle);
    for (QString &a : args)
        a = place(a);
    const Run r = cli(args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(place(needle)), qPrintable(r.err));
    QVERIFY2(!r.err.contains(QStringLiteral("已输出")) && !r.err.contains(QStringLiteral("已打印")), qPrintable(r.err));
    verifyEarlierOutputsUnchanged();
}

// "what" is a top-level key of the template JSON, or "page.<key>" for a key of the first page.
void TestHostileOutputs::refusedTemplateJson_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("needle");
    // One field entry as the template JSON holds it; each row below builds its fields from this.
    const auto field = [](const QString &name) { return QJsonObject{{QStringLiteral("sName"), name}, {QStringLiteral("iSize"), 20}, {QStringLiteral("iControlType"), 0}}; };
    QTest::newRow("field ../../x") << "fields" << QJsonValue(QJsonArray{field(QStringLiteral("../../x"))}) << QStringLiteral("../../x");
    QTest::newRow("field a/b") << "fields" << QJsonValue(QJsonArray{field(QStringLiteral("a/b"))}) << QStringLiteral("a/b");
    QTest::newRow("empty field name") << "fields" << QJsonValue(QJsonArray{field(QString())}) << QStringLiteral("字段名不能为空");
    // The two names differ only in case, so the pair counts as a duplicate.
    QTest::newRow("names differing in case") << "fields" << QJsonValue(QJsonArray{field(QStringLiteral("Name")), field(QStringLiteral("name"))}) << QStringLiteral("name");
    QTest::newRow("field name too long") << "fields" << QJsonValue(QJsonArray{field(QStringLiteral("一二三四五六七八九十甲"))}) << QStringLiteral("20");
    QTest::newRow("negative resolution") << "iResolution" << QJsonValue(-300) << QStringLiteral("-300");
    QTest::newRow("resolution beyond a picture's") << "iResolution" << QJsonValue(70000) << QStringLiteral("70000");
    QTest::newRow("no default width") << "fWidth" << QJsonValue(0.0) << QStringLiteral("页面尺寸无效");
    QTest::newRow("default page of 10 m") << "fWidth" << QJsonValue(10000.0) << QStringLiteral("页面尺寸无效");
    QTest::newRow("page 40000 wide") << "page.Width" << QJsonValue(40000) << QStringLiteral("40000");
    QTest::newRow("page 2147483647 wide") << "page.Width" << QJsonValue(2147483647.0) << QStringLiteral("2147483647");
    QTest::newRow("page of no height") << "page.Height" << QJsonValue(0) << QStringLiteral("页面尺寸无效");
    QTest::newRow("page record 40000 wide") << "page.iWidth" << QJsonValue(40000) << QStringLiteral("40000");
    QTest::newRow("page without name") << "page.sName" << QJsonValue(QString()) << QStringLiteral("页面名称不能为空");
    QTest::newRow("page resolution negative") << "page.Tag" << QJsonValue(-1) << QStringLiteral("-1");
}

// The JSON door applies the designer's checks: each case is refused with a message naming what
// is wrong, and the template file it was to replace stays as it was.
void TestHostileOutputs::refusedTemplateJson()
{
    QFETCH(QString, what);
    QFETCH(QJsonValue, value);
    QFETCH(QString, needle);
    // Each row starts again from the good JSON, so exactly one value is wrong.
    QJsonObject root = QJsonDocument::fromJson(bytesOf(m_goodJson)).object();
    QVERIFY(!root.isEmpty());
    if (what.startsWith(QLatin1String("page."))) {
        QJsonArray pages = root.value(QStringLiteral("pages")).toArray();
        QJsonObject page = pages.at(0).toObject();
        const QString key = what.mid(5);
        // sName and iWidth sit on the page record itself, and every other page key inside its
        // content object. Requiring the key to exist already means the row replaces a real value
        // instead of adding a key the import might ignore.
        if (key == QLatin1String("sName") || key == QLatin1String("iWidth")) {
            page.insert(key, value);
        } else {
            QJsonObject content = page.value(QStringLiteral("content")).toObject();
            QVERIFY2(content.contains(key), qPrintable(key));
            content.insert(key, value);
            page.insert(QStringLiteral("content"), content);
        }
        pages.replace(0, page);
        root.insert(QStringLiteral("pages"), pages);
    } else {
        root.insert(what, value);
    }
    // The same bad.json is overwritten by each row.
    const QString json = m_dir.filePath(QStringLiteral("bad.json"));
    QVERIFY(writeBytes(json, QJsonDocument(root).toJson()));
    const Run r = cli({QStringLiteral("template"), QStringLiteral("import"), json, m_keptTml});
    QCOMPARE(r.code, 1);
    // The message must name both the wrong value and the JSON file it came from.
    QVERIFY2(r.err.contains(needle) && r.err.contains(json), qPrintable(r.err));
    verifyEarlierOutputsUnchanged();
}

// A record naming a device, a FIFO or a folder as its photo: refused at once and named on
// standard error; the card keeps its designed picture and the run goes on.
void TestHostileOutputs::picturePathsNamingDevices()
{
    // Both an export into the good picture folder and a print to a separate PDF are run against
    // the 坏照片 table.
    const QString fifo = m_dir.filePath(QStringLiteral("photos/pipe.jpg"));
    const QString other = m_dir.filePath(QStringLiteral("bad.pdf"));
    for (const QStringList &args :
         {QStringList{QStringLiteral("export"), QStringLiteral("--out"), m_out},
          QStringList{QStringLiteral("print"), QStringLiteral("--pdf"), other}}) {
        const Run r = cli(args + QStringList{QStringLiteral("--template"), m_template, QStringLiteral("--table"), QStringLiteral("坏照片")});
        // Bad photos do not end the run: the exit code stays 0, while each path must appear quoted
        // on standard error.
        QVERIFY2(r.code == 0, qPrintable(r.err));
        for (const QString &path : {QStringLiteral("/dev/zero"), QStringLiteral("/dev/urandom"), fifo, m_dir.path()})
            QVERIFY2(r.err.contains(QStringLiteral("\"%1\"").arg(path)), qPrintable(r.err));
    }
    // The card of the record named 管道 is written under that name. It must still be a valid JPEG
    // the size of the page, 240 × 160. The new cards have names unlike the three good ones, so the
    // recorded hashes still apply.
    const JpegInfo card = ReadJpegInfo(bytesOf(m_out + QStringLiteral("/管道.jpg")));
    QVERIFY(card.ok);
    QCOMPARE(QSize(card.width, card.height), QSize(240, 160));
    verifyEarlierOutputsUnchanged();
}

// RLIMIT_FSIZE stands in for a disk that fills: writing the PDF fails part-way (the print log,
// a much smaller file, still takes the run), the run says so naming the file, and the earlier
// PDF is whole. A disk too full even for the print log stops the run before it starts.
void TestHostileOutputs::diskFillsDuringPrint()
{
    // Forty copies make the PDF much larger than the log.
    const QStringList print{QStringLiteral("print"), QStringLiteral("--template"), m_template, QStringLiteral("--table"),
                            QStringLiteral("员工名单"), QStringLiteral("--copies"), QStringLiteral("40")};
    // A scratch print measures the full PDF. Half its size becomes the file size limit, so the
    // real write stops part-way: a 2 MB PDF gives a 1 MB limit.
    const QString scratch = m_dir.filePath(QStringLiteral("scratch.pdf"));
    QCOMPARE(cli(print + QStringList{QStringLiteral("--pdf"), scratch}).code, 0);
    const qint64 half = QFileInfo(scratch).size() / 2;
    QFile::remove(scratch);
    const qint64 logSize = QFileInfo(m_prog + QStringLiteral("/cfg/PrintLog.db")).size();
    // The log must stay well under the limit, so that the PDF is what runs out of room and the log
    // can still be written.
    QVERIFY2(half > 2 * logSize, qPrintable(QStringLiteral("PDF %1, log %2").arg(2 * half).arg(logSize)));
    // With room = half, only the PDF is cut short and the message names it. With 4096 bytes, even
    // the print log (打印记录) cannot be written.
    for (const qint64 room : {half, qint64(4096)}) {
        const Run r = cli(print + QStringList{QStringLiteral("--pdf"), m_pdf}, [room] {
            // By default, exceeding RLIMIT_FSIZE raises SIGXFSZ, which kills the process. Ignoring
            // it makes the write fail instead, so the program can report the failure and exit with
            // code 1.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{rlim_t(room), rlim_t(room)};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        QCOMPARE(r.code, 1);
        const QString named = room == half ? QStringLiteral("\"%1\"").arg(m_pdf) : QStringLiteral("打印记录");
        QVERIFY2(r.err.contains(named), qPrintable(r.err));
        verifyEarlierOutputsUnchanged();
    }
}

// A print killed while it writes leaves the PDF of the earlier run whole at the target.
void TestHostileOutputs::killedPrintKeepsEarlierPdf()
{
    // 2000 records make the print long enough to be caught while it writes.
    const QString photo = m_dir.filePath(QStringLiteral("photos/a.jpg"));
    QList<QStringList> rows;
    for (int i = 0; i < 2000; ++i)
        rows.append({QStringLiteral("员工%1").arg(i), photo});
    writeTable(m_prog + QStringLiteral("/table/证件/员工证/大名单.DBF"), rows);

    QProcess p;
    p.start(QStringLiteral(KARTOVO_CLI_PATH), {QStringLiteral("print"), QStringLiteral("--template"), m_template,
                                              QStringLiteral("--table"), QStringLiteral("大名单"), QStringLiteral("--pdf"), m_pdf});
    QVERIFY(p.waitForStarted());
    // Killed once the new PDF has grown beside the old one: the print is then mid-way.
    bool killedWhileWriting = false;
    // Polls every 10 ms, up to 12000 times, about two minutes. The temporary PDF must pass 64 KiB
    // before the process is killed, so the kill lands while it writes.
    for (int i = 0; i < 12000 && !killedWhileWriting && !p.waitForFinished(10); ++i) {
        const QFileInfoList temps = QDir(m_dir.path()).entryInfoList({QStringLiteral(".kartovo-*.tmp")}, QDir::Files | QDir::Hidden);
        if (!temps.isEmpty() && temps.first().size() > 64 * 1024) {
            p.kill();
            killedWhileWriting = true;
        }
    }
    // Kills again in case the loop ended by timeout, then reaps the process.
    p.kill();
    p.waitForFinished(60000);
    if (!killedWhileWriting)
        QSKIP("the print ended before it could be killed");
    // A killed process cannot remove its temporary file. It is removed here, since
    // verifyEarlierOutputsUnchanged fails on any ".kartovo-*" left beside the outputs.
    for (const QString &stale : QDir(m_dir.path()).entryList({QStringLiteral(".kartovo-*.tmp")}, QDir::Files | QDir::Hidden))
        QFile::remove(m_dir.filePath(stale));
    verifyEarlierOutputsUnchanged();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {m_pdf});
    // pdfinfo exiting with 0 shows the earlier PDF still reads as a whole document.
    if (info.waitForFinished(30000) && info.exitStatus() == QProcess::NormalExit)
        QCOMPARE(info.exitCode(), 0);
}

// Each row gives the table folder and field list passed to the data editor, the exit code expected
// and a text for standard error. "@BAD" stands for the field list holding "a/b".
void TestHostileOutputs::dataEditorArguments_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("fieldList");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("needle");
    // Run from prog/work, "../../x" resolves to x directly in the test folder, which the test
    // later checks was never made.
    QTest::newRow("relative folder out of the program folder") << "../../x" << "cdsFieldList.cds" << 1 << "../../x";
    QTest::newRow("absolute folder elsewhere") << "@DIR/elsewhere" << "cdsFieldList.cds" << 1 << "elsewhere";
    QTest::newRow("field a/b") << "@PROG/table/证件/员工证" << "@BAD" << 1 << "a/b";
    // The needle is empty, so only the exit code and the unchanged test folder are checked.
    QTest::newRow("field list /dev/zero") << "@PROG/table/证件/员工证" << "/dev/zero" << 0 << QString();
}

// The data editor started by hand: a table folder outside every program folder is refused
// before any folder is made, and so is a field list the field dialog would refuse; a device
// as the field list is reported by the window without reading it. A preloaded helper closes
// message boxes and windows as a user would.
void TestHostileOutputs::dataEditorArguments()
{
    QFETCH(QString, folder);
    QFETCH(QString, fieldList);
    QFETCH(int, code);
    QFETCH(QString, needle);
    // The data editor runs with prog/work as its working directory, so relative folders resolve
    // from there.
    const QString work = m_prog + QStringLiteral("/work");
    QDir().mkpath(work);
    writeFieldList(work + QStringLiteral("/cdsFieldList.cds"), {QStringLiteral("姓名")});
    writeFieldList(work + QStringLiteral("/bad.cds"), {QStringLiteral("姓名"), QStringLiteral("a/b")});
    fieldList.replace(QStringLiteral("@BAD"), work + QStringLiteral("/bad.cds"));
    // A listing of the test folder before the run, compared after it to show that no folder, such
    // as "elsewhere", was made.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const Run r = run(QStringLiteral(TABULIX_EXE), {place(folder), fieldList}, work,
                      {QStringLiteral("LD_PRELOAD=" KARTOVO_CLOSE_AFTER), QStringLiteral("KARTOVO_CLOSE_AFTER_MS=0")});
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(place(needle)), qPrintable(r.err));
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("x"))));
}

// Every program this test ran (all of them attacked) stayed well within memory.
void TestHostileOutputs::memoryStayedBounded()
{
    // RUSAGE_CHILDREN reports the largest peak resident size among the reaped children, in
    // kilobytes on Linux. 300 × 1024 kB is 300 MiB, and the children include pdfinfo.
    rusage usage{};
    QCOMPARE(getrusage(RUSAGE_CHILDREN, &usage), 0);
    QVERIFY2(usage.ru_maxrss < 300 * 1024, qPrintable(QStringLiteral("%1 kB").arg(usage.ru_maxrss)));
}

QTEST_GUILESS_MAIN(TestHostileOutputs)
#include "tst_HostileOutputs.moc"
