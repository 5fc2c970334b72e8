// Text from data used as a file name: record values naming exported pictures and their
// folders, table names, template and type names. With "../", "/", NUL, line breaks or
// hundreds of characters, nothing is written outside its folder: a name is either cleaned
// into one valid file name or refused with a message.
#include "common/Error.h"
#include "common/Paths.h"
#include "data/ImportJob.h"
#include "data/TableFiles.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "document/TemplateFile.h"
#include "output/PictureExport.h"
#include "settings/CrypIni.h"
#include "store/ClientDataSet.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString withNul(const QString &a, const QString &b)
{
    return a + QChar(0) + b;
}

// Text that names files: the hostile cases every gate below is tried with.
QStringList hostileTexts()
{
    const QString supplementary = QString::fromUcs4(U"\U00020000").repeated(100);   // 400 bytes of UTF-8
    return {QStringLiteral("../../逃出"),
            QStringLiteral("../"),
            QStringLiteral(".."),
            QStringLiteral("/etc/passwd"),
            QStringLiteral("a/b/c"),
            QStringLiteral("a\\b"),
            withNul(QStringLiteral("x"), QStringLiteral("/../y")),
            QStringLiteral("第一行\n第二行"),
            QStringLiteral("x").repeated(300),
            QStringLiteral("长").repeated(300),
            supplementary,
            QStringLiteral("名字.").repeated(60) + QStringLiteral("/.."),
            QStringLiteral("C:\\Windows\\win.ini"),
            QStringLiteral(" ")};
}

QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        files.insert(path, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256));
    }
    return files;
}

} // namespace

class TestHostileNames : public QObject
{
    Q_OBJECT

private slots:
    void recordValuesNamingExportedPictures();
    void importedValuesStayValues();
    void tableNames();
    void templateAndTypeNames();
};

// Every record gets its card, inside the export folder (or a folder below it rebuilt from the
// picture's path), under a name of at most 255 bytes that is valid text; nothing else in the
// sandbox changes.
void TestHostileNames::recordValuesNamingExportedPictures()
{
    QTemporaryDir sandbox;
    const QString tableFolder = sandbox.filePath(QStringLiteral("table/卡"));
    const QString exportFolder = sandbox.filePath(QStringLiteral("out/图片"));
    QDir().mkpath(tableFolder);

    TEditor_F page(QStringLiteral("正面"), 60, 40, 96);
    auto text = std::make_unique<TAALabel>();
    text->Hint = QStringLiteral("姓名");
    page.addObject(std::move(text));
    PageRecord record;
    record.sName = QStringLiteral("正面");
    record.bContext = page.SaveContent();

    ClientDataSet table;
    table.addFieldDef(QStringLiteral("姓名"), FieldType::ftString, 2000);
    table.addFieldDef(QStringLiteral("路径"), FieldType::ftString, 2000);
    table.createDataSet();
    const QStringList texts = hostileTexts();
    for (const QString &t : texts)
        table.appendRow({t, QStringLiteral("/photos/") + t + QStringLiteral("/a.jpg")});
    table.saveToFile(tableFolder + QStringLiteral("/学生.DBF"));
    // A picture-folder import: the export rebuilds the folders of 路径 below /photos.
    TCrypIni ini(ImportSettingsFile(tableFolder));
    ini.CrypKey = ImportSettingsKey();
    ini.WriteString(QStringLiteral("学生.DBF"), QStringLiteral("sPath"), QStringLiteral("/photos"));
    ini.WriteInteger(QStringLiteral("学生.DBF"), QStringLiteral("iType"), 0);
    ini.WriteString(QStringLiteral("学生.DBF"), QStringLiteral("fullFileField"), QStringLiteral("路径"));
    const auto before = snapshot(sandbox.path());

    PictureExportRequest request;
    request.pages = {record};
    request.checkedPages = {record.sName};
    request.tableFolder = tableFolder;
    request.tableName = QStringLiteral("学生");
    request.exportFolder = exportFolder;
    request.fileNameField = QStringLiteral("姓名");
    request.threads = 2;
    const PictureExportResult result = ExportPictures(request);
    QCOMPARE(result.records, int(texts.size()));

    auto after = snapshot(sandbox.path());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(after.take(it.key()), it.value());
    const QString root = QDir(exportFolder).canonicalPath() + QLatin1Char('/');
    QSet<QString> names;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const QFileInfo file(it.key());
        QVERIFY2(file.canonicalFilePath().startsWith(root), qPrintable(it.key()));
        QVERIFY2(file.fileName().toUtf8().size() <= 255, qPrintable(file.fileName()));
        QVERIFY2(QStringView(file.fileName()).isValidUtf16(), qPrintable(file.fileName()));
        QVERIFY2(file.fileName().endsWith(QLatin1String(".jpg")), qPrintable(file.fileName()));
        QVERIFY(!QImage(it.key()).isNull());
        names.insert(file.fileName());
    }
    // Two values may clean to the same name (the later card is kept); no card is lost otherwise.
    QCOMPARE(result.cardsWritten, int(after.size()));
    QVERIFY2(after.size() >= texts.size() - 2, qPrintable(QStringList(names.values()).join(QLatin1Char('\n'))));
}

// An import stores such text as it is: the values reach the table file unchanged (NUL
// included), and the import writes the table and its settings file, nothing else.
void TestHostileNames::importedValuesStayValues()
{
    QTemporaryDir dir;
    const QString tablePath = dir.filePath(QStringLiteral("学生.DBF"));
    ClientDataSet table;
    table.addFieldDef(QStringLiteral("姓名"), FieldType::ftString, 2000);
    table.addFieldDef(QStringLiteral("照片"), FieldType::ftString, 2000);
    table.createDataSet();
    WorkbookSheet sheet;
    sheet.name = QStringLiteral("../名单");
    sheet.columns = {QStringLiteral("姓名"), QStringLiteral("照片")};
    const QStringList texts = hostileTexts();
    for (const QString &t : texts)
        sheet.rows.push_back({t, QStringLiteral("../照片/") + t});
    const QString workbook = dir.filePath(QStringLiteral("../x/名单.xlsx"));
    ImportSheetIntoTable(table, tablePath, workbook, sheet,
                         {{QStringLiteral("姓名"), QStringLiteral("姓名")}, {QStringLiteral("照片"), QStringLiteral("照片")}});

    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("Option.ini"), QStringLiteral("学生.DBF")}));
    ClientDataSet back;
    back.loadFromFile(tablePath);
    QCOMPARE(back.recordCount(), int(texts.size()));
    for (int r = 0; r < back.recordCount(); ++r) {
        QCOMPARE(back.cell(r, 0).toString(), texts[r]);
        QCOMPARE(back.cell(r, 1).toString(), QStringLiteral("../照片/") + texts[r]);
    }
}

void TestHostileNames::tableNames()
{
    QTemporaryDir dir;
    const QStringList refused = hostileTexts() << QStringLiteral(".隐藏") << QString() << QStringLiteral("名单.");
    for (const QString &name : refused) {
        const QString problem = TableNameProblem(name);
        QVERIFY2(problem.startsWith(QStringLiteral("表名“")) && problem.contains(QStringLiteral("无效")),
                 qPrintable(QStringLiteral("%1: %2").arg(name, problem)));
    }
    for (const QString &name : {QStringLiteral("学生"), QStringLiteral("2024 级 (一班)"), QStringLiteral("名单.v2")}) {
        QVERIFY2(TableNameProblem(name).isEmpty(), qPrintable(name));
        const QFileInfo file(TableFilePath(dir.path(), name));
        QCOMPARE(file.absolutePath(), dir.path());
    }
}

// The designer's gate for a template or type name typed by the user or read from a template
// record: a name it accepts is one entry of its folder.
void TestHostileNames::templateAndTypeNames()
{
    const QStringList refused = hostileTexts() << QStringLiteral(".") << QString() << QStringLiteral("模板.tml.");
    for (const QString &name : refused)
        QVERIFY2(!paths::isSafeName(name), qPrintable(name));
    QTemporaryDir dir;
    for (const QString &name : {QStringLiteral("员工证"), QStringLiteral("学生证 2024"), QStringLiteral("a.b")}) {
        QVERIFY2(paths::isSafeName(name), qPrintable(name));
        QCOMPARE(QFileInfo(paths::join(dir.path(), name + QStringLiteral(".tml"))).absolutePath(), dir.path());
    }
    // The table folder of a template is the same place under "table", whatever its name holds.
    const QString program = dir.path() + QLatin1Char('/');
    QCOMPARE(TableFolderFor(program + QStringLiteral("template/类型/员工证.tml"), program),
             program + QStringLiteral("table/类型/员工证/"));
}

QTEST_MAIN(TestHostileNames)
#include "tst_HostileNames.moc"
