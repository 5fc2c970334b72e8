// Saving over a file that cannot take the new content: a read-only template, table or
// settings file, and a disk that fills up during the save (RLIMIT_FSIZE in a child process).
// Each save is refused with a message naming the file, and the old file stays as it was.
#include "support_generations.h"

#include "common/AtomicFile.h"
#include "common/Error.h"
#include "data/ImportJob.h"
#include "settings/CrypIni.h"
#include "store/ClientDataSet.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using generations::Kind;
Q_DECLARE_METATYPE(generations::Kind)

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void addKinds()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("template") << Kind::Template;
    QTest::newRow("table") << Kind::Table;
    QTest::newRow("settings") << Kind::Settings;
}

const QFile::Permissions kReadOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
const QFile::Permissions kReadWrite = kReadOnly | QFile::WriteOwner;

} // namespace

class TestUnwritableFiles : public QObject
{
    Q_OBJECT

private slots:
    void readOnlyFile_data() { addKinds(); }
    void readOnlyFile();
    void diskFullWhileSaving_data() { addKinds(); }
    void diskFullWhileSaving();
    void importIntoReadOnlyTable();
};

void TestUnwritableFiles::readOnlyFile()
{
    QFETCH(Kind, kind);
    QTemporaryDir dir;
    generations::writeAll(dir.path(), 0);
    const QString path = generations::filePath(dir.path(), kind);
    const QByteArray before = bytesOf(path);
    QVERIFY(QFile::setPermissions(path, kReadOnly));
    try {
        generations::write(dir.path(), kind, 1);
        QFile::setPermissions(path, kReadWrite);
        QFAIL("a read-only file was written");
    } catch (const KartovoError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("无法写入文件")) && e.message().contains(path),
                 qPrintable(e.message()));
    }
    QCOMPARE(bytesOf(path), before);
    QVERIFY(!(QFile::permissions(path) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)));
    QVERIFY(QFile::setPermissions(path, kReadWrite));
    QCOMPARE(generations::read(dir.path(), kind), 0);
}

void TestUnwritableFiles::diskFullWhileSaving()
{
    QFETCH(Kind, kind);
    QTemporaryDir dir;
    generations::writeAll(dir.path(), 0);
    const QString path = generations::filePath(dir.path(), kind);
    const QByteArray before = bytesOf(path);
    // Room for a little less than the file: the new content cannot be written whole.
    const qint64 room = before.size() / 2;
    QProcess child;
    child.start(QStringLiteral(KARTOVO_RELIABILITY_HELPER),
                {QStringLiteral("write-limited"), dir.path(), generations::kindName(kind), QStringLiteral("1"),
                 QString::number(room)});
    QVERIFY(child.waitForFinished(60000));
    const QString message = QString::fromUtf8(child.readAllStandardOutput());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 3,
             qPrintable(QStringLiteral("exit %1: %2 %3").arg(child.exitCode()).arg(message,
                                                                QString::fromUtf8(child.readAllStandardError()))));
    QVERIFY2(message.startsWith(QStringLiteral("无法写入文件")) && message.contains(path), qPrintable(message));
    QCOMPARE(bytesOf(path), before);
    QCOMPARE(generations::read(dir.path(), kind), 0);
}

// An import appends to the table and writes the settings file first; when the table then
// cannot be written, both files and the table in memory stay as they were.
void TestUnwritableFiles::importIntoReadOnlyTable()
{
    QTemporaryDir dir;
    const QString tablePath = dir.filePath(QStringLiteral("学生.DBF"));
    ClientDataSet table;
    table.addFieldDef(QStringLiteral("姓名"), FieldType::ftString, 255);
    table.createDataSet();
    table.appendRow({QStringLiteral("张三")});
    table.saveToFile(tablePath);
    TCrypIni ini(ImportSettingsFile(dir.path()));
    ini.CrypKey = ImportSettingsKey();
    ini.WriteString(QStringLiteral("学生.DBF"), QStringLiteral("sPath"), QStringLiteral("旧的.xlsx"));
    const QByteArray tableBefore = bytesOf(tablePath);
    const QByteArray settingsBefore = bytesOf(ini.fileName());
    QVERIFY(QFile::setPermissions(tablePath, kReadOnly));

    WorkbookSheet sheet;
    sheet.name = QStringLiteral("名单");
    sheet.columns = {QStringLiteral("姓名")};
    sheet.rows = {{QStringLiteral("李四")}, {QStringLiteral("王五")}};
    try {
        ImportSheetIntoTable(table, tablePath, dir.filePath(QStringLiteral("新的.xlsx")), sheet,
                             {{QStringLiteral("姓名"), QStringLiteral("姓名")}});
        QFAIL("imported into a read-only table");
    } catch (const KartovoError &e) {
        QVERIFY2(e.message().contains(tablePath), qPrintable(e.message()));
    }
    QCOMPARE(table.recordCount(), 1);
    QCOMPARE(bytesOf(tablePath), tableBefore);
    QCOMPARE(bytesOf(ini.fileName()), settingsBefore);
    QVERIFY(QFile::setPermissions(tablePath, kReadWrite));
}

QTEST_GUILESS_MAIN(TestUnwritableFiles)
#include "tst_UnwritableFiles.moc"
