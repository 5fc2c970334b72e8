// The program folder moves as a whole: an import stores the photo paths and the import root
// relative to it, so that the moved folder exports the very same pictures; a table and settings
// written with full paths (older files) still export.
#include "support/TestFiles.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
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
#include <QTemporaryDir>
#include "support_cli.h"

#include <QtTest>

namespace {

QByteArray photo(QColor color)
{
    QImage img(60, 80, QImage::Format_RGB32);
    img.fill(color);
    return EncodeJpeg(img, 90, 96);
}

// Every file below folder, by its path relative to folder, with its bytes.
QMap<QString, QByteArray> filesBelow(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            files.insert(QDir(folder).relativeFilePath(path), f.readAll());
    }
    return files;
}

} // namespace

class TestCliPortable : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    static QString templateIn(const QString &program) { return program + QStringLiteral("/template/类型/卡.tml"); }
    static QString tableIn(const QString &program) { return program + QStringLiteral("/table/类型/卡/学生.DBF"); }

    Run exportFrom(const QString &program, const QString &out)
    {
        return cli({QStringLiteral("export"), QStringLiteral("--template"), templateIn(program), QStringLiteral("--table"),
                    QStringLiteral("学生"), QStringLiteral("--out"), out, QStringLiteral("--name-field"), QStringLiteral("姓名")});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString program = m_dir.filePath(QStringLiteral("prog"));
        BadgePage page;
        page.label = false;
        writeTemplate(templateIn(program), badgeTemplate(QStringLiteral("卡"), {page}));
        // The photos lie inside the program folder, in two class folders.
        QVERIFY(writeBytes(program + QStringLiteral("/photos/一班/1001.jpg"), photo(Qt::red)));
        QVERIFY(writeBytes(program + QStringLiteral("/photos/二班/1002.jpg"), photo(Qt::blue)));
    }

    void moveTheWholeProgramFolder()
    {
        const QString program = m_dir.filePath(QStringLiteral("prog"));
        const Run import = cli({QStringLiteral("import"), QStringLiteral("--template"), templateIn(program),
                                QStringLiteral("--table"), QStringLiteral("学生"), QStringLiteral("--folder"),
                                program + QStringLiteral("/photos"), QStringLiteral("--file-name-field"),
                                QStringLiteral("姓名"), QStringLiteral("--full-path-field"), QStringLiteral("照片")});
        QVERIFY2(import.code == 0, qPrintable(import.err));

        // Stored relative to the program folder: the photo paths and the import root.
        const Run dump = cli({QStringLiteral("dump"), QStringLiteral("--table"), tableIn(program), QStringLiteral("--format"),
                              QStringLiteral("json")});
        QCOMPARE(dump.code, 0);
        QStringList stored;
        for (const QJsonValue &r : QJsonDocument::fromJson(dump.out).array())
            stored << r.toObject().value(QStringLiteral("照片")).toString();
        stored.sort();
        QCOMPARE(stored, (QStringList{QStringLiteral("photos/一班/1001.jpg"), QStringLiteral("photos/二班/1002.jpg")}));
        TCrypIni ini(QFileInfo(tableIn(program)).absolutePath() + QStringLiteral("/Option.ini"));
        ini.CrypKey = ImportSettingsKey();
        QCOMPARE(ini.ReadString(QStringLiteral("学生.DBF"), QStringLiteral("sPath"), QString()), QStringLiteral("photos"));

        const QString before = m_dir.filePath(QStringLiteral("before"));
        Run r = exportFrom(program, before);
        QVERIFY2(r.code == 0 && !r.err.contains(QStringLiteral("警告")), qPrintable(r.err));
        const QMap<QString, QByteArray> first = filesBelow(before);
        QCOMPARE(first.keys(), (QStringList{QStringLiteral("一班/1001.jpg"), QStringLiteral("二班/1002.jpg")}));
        // The photo is on the card (blue for 1002), not the designed empty picture.
        const QImage card = QImage::fromData(first.value(QStringLiteral("二班/1002.jpg")));
        QVERIFY(QColor(card.pixel(130, 40)).blue() > 200 && QColor(card.pixel(130, 40)).red() < 60);

        // The whole folder moves; nothing is left where it was.
        const QString moved = m_dir.filePath(QStringLiteral("elsewhere/程序"));
        QVERIFY(QDir().mkpath(QFileInfo(moved).absolutePath()));
        QVERIFY(QDir().rename(program, moved));
        const QString after = m_dir.filePath(QStringLiteral("after"));
        r = exportFrom(moved, after);
        QVERIFY2(r.code == 0 && !r.err.contains(QStringLiteral("警告")), qPrintable(r.err));
        QCOMPARE(filesBelow(after), first);
        QVERIFY(!QFileInfo::exists(program));

        // A table and settings written with full paths, as older versions wrote them, export
        // the same pictures.
        ClientDataSet table;
        table.loadFromFile(tableIn(moved));
        for (table.first(); !table.eof(); table.next()) {
            table.edit();
            table.fieldByName(QStringLiteral("照片")).setAsString(moved + QLatin1Char('/') + table.fieldByName(QStringLiteral("照片")).asString());
            table.post();
        }
        table.saveToFile(tableIn(moved));
        TCrypIni old(QFileInfo(tableIn(moved)).absolutePath() + QStringLiteral("/Option.ini"));
        old.CrypKey = ImportSettingsKey();
        old.WriteString(QStringLiteral("学生.DBF"), QStringLiteral("sPath"), moved + QStringLiteral("/photos"));
        const QString fromOld = m_dir.filePath(QStringLiteral("old"));
        r = exportFrom(moved, fromOld);
        QVERIFY2(r.code == 0 && !r.err.contains(QStringLiteral("警告")), qPrintable(r.err));
        QCOMPARE(filesBelow(fromOld), first);
    }
};

QTEST_GUILESS_MAIN(TestCliPortable)
#include "tst_cli_portable.moc"
