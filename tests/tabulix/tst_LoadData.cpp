// The import dialog "导入数据": its controls and refusals, a folder import and a workbook import
// through the dialog, and failed or cancelled imports that leave the table file and the
// settings alone.
#include "support/TestFiles.h"
#include "LoadData_U.h"
#include "common/AtomicFile.h"
#include "data/ImportSettings.h"
#include "photo/FaceFinder.h"
#include "support/TestPortrait.h"
#include "settings/CrypIni.h"
#include "store/ClientDataSet.h"
#include "support_tabulix.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

const std::vector<FieldDef> kFields{{"sName", FieldType::ftString, 255, false},
                                    {"sPhoto", FieldType::ftString, 255, false},
                                    {"iNum", FieldType::ftInteger, 0, false}};

// The choice a user makes in a binding row's drop-down list.
void pick(TLoadData_F &dlg, int row, const QString &field)
{
    QComboBox *combo = dlg.bindingCombo(row);
    QVERIFY(combo);
    const int index = combo->findText(field);
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

void clickOk(TLoadData_F &dlg)
{
    dlg.findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
}

} // namespace

class TestLoadData : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void controlsAndRefusals();
    void folderImport();
    void workbookImport();
    void folderImportRecordsFaces();
    void failedImportsWriteNothing();
    void cancelWritesNothing();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_tables;
    QString m_tablePath;
    QString m_pictures;
    ClientDataSet m_table;   // the editor's copy, with one record not saved yet
};

void TestLoadData::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_tables = m_dir->filePath(QStringLiteral("table"));
    m_tablePath = m_tables + QStringLiteral("/学生.DBF");
    QDir().mkpath(m_tables);
    writeTable(m_tablePath, kFields, {{QStringLiteral("旧"), QString(), 1}});
    m_table = ClientDataSet();
    m_table.loadFromFile(m_tablePath);
    m_table.appendRow({QStringLiteral("未保存"), QString(), 2});

    m_pictures = m_dir->filePath(QStringLiteral("照片"));
    for (const char *name : {"1001.jpg", "sub/1002.JPG", "1003.png"})
        QVERIFY(writeBytes(m_pictures + QLatin1Char('/') + QString::fromUtf8(name), "x"));
}

void TestLoadData::controlsAndRefusals()
{
    MessageLog log;
    TLoadData_F dlg(m_table, m_tablePath);
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("导入数据"));
    QCOMPARE(dlg.size(), QSize(462, 454));
    QVERIFY(dlg.folderButton()->isChecked());
    QCOMPARE(dlg.filterCaption()->text(), QStringLiteral("文件过滤："));
    QCOMPARE(dlg.filterBox()->text(), QStringLiteral("JPG,JPEG,BMP"));
    QVERIFY(dlg.filterBox()->isVisible() && !dlg.sheetList()->isVisible());
    QCOMPARE(dlg.bindingNames(), QStringList({"文件名", "文件"}));
    QCOMPARE(dlg.bindingCombo(0)->count(), 4);   // unbound, then every field

    // No binding: refused, the dialog stays and nothing is written.
    const QByteArray before = ReadWholeFile(m_tablePath);
    clickOk(dlg);
    QCOMPARE(log.texts(), QStringList{"请选择绑定字段！"});
    QVERIFY(dlg.isVisible());
    QCOMPARE(ReadWholeFile(m_tablePath), before);

    // A field another row binds is refused; the row keeps what it had.
    pick(dlg, 0, QStringLiteral("sName"));
    pick(dlg, 1, QStringLiteral("sName"));
    QCOMPARE(log.last(), QStringLiteral("已绑定该字段，请重新选择"));
    QCOMPARE(dlg.boundFields(), QStringList({"sName", ""}));
    QCOMPARE(dlg.bindingCombo(1)->currentText(), QString());

    // Switching the source swaps the controls and empties the source box and the bindings.
    dlg.sourceBox()->setText(QStringLiteral("x"));
    dlg.excelButton()->setChecked(true);
    QCOMPARE(dlg.filterCaption()->text(), QStringLiteral("请选择表："));
    QVERIFY(!dlg.filterBox()->isVisible() && dlg.sheetList()->isVisible());
    QVERIFY(dlg.bindingNames().isEmpty());
    QVERIFY(dlg.sourceBox()->text().isEmpty());
    dlg.folderButton()->setChecked(true);
    QCOMPARE(dlg.bindingNames(), QStringList({"文件名", "文件"}));
    QCOMPARE(dlg.boundFields(), QStringList({"", ""}));
}

void TestLoadData::folderImport()
{
    MessageLog log;
    TLoadData_F dlg(m_table, m_tablePath);
    dlg.setSourcePath(m_pictures);
    pick(dlg, 0, QStringLiteral("sName"));
    pick(dlg, 1, QStringLiteral("sPhoto"));
    clickOk(dlg);
    QCOMPARE(log.texts(), QStringList{"数据导入成功！"});
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.importedCount(), 2);

    // The file gets its own records plus the imported ones; the editor's copy keeps its
    // unsaved record and gets the imported ones too.
    QList<QStringList> rows = readTableTexts(m_tablePath);
    std::sort(rows.begin() + 1, rows.end());
    QCOMPARE(rows, (QList<QStringList>{{"旧", "", "1"},
                                       {"1001", m_pictures + "/1001.jpg", ""},
                                       {"1002", m_pictures + "/sub/1002.JPG", ""}}));
    QCOMPARE(m_table.recordCount(), 4);
    QCOMPARE(m_table.cell(1, 0).toString(), QStringLiteral("未保存"));

    const ImportSettings s = ReadImportSettings(m_tables, QStringLiteral("学生.DBF"));
    QCOMPARE(s.sPath, m_pictures);
    QCOMPARE(s.iType, 0);
    QCOMPARE(s.fileNameField, QStringLiteral("sName"));
    QCOMPARE(s.fullFileField, QStringLiteral("sPhoto"));
}

// The option the command line has with --face-field: each photo's record says whether a face
// was found (是/否), searched with the rest of the import on the worker.
void TestLoadData::folderImportRecordsFaces()
{
    if (!FaceFinderProblem().isEmpty())
        QSKIP("OpenCV's face cascades (Debian package opencv-data) are not installed");
    const QString folder = m_dir->filePath(QStringLiteral("证件照"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(drawPortrait(900, 1200, QPointF(450, 300), 330).image.save(folder + QStringLiteral("/有脸.jpg"), "JPG", 90));
    QImage plain(400, 300, QImage::Format_RGB32);
    plain.fill(QColor(90, 140, 200));
    QVERIFY(plain.save(folder + QStringLiteral("/风景.jpg"), "JPG", 90));

    MessageLog log;
    TLoadData_F dlg(m_table, m_tablePath);
    dlg.show();
    QVERIFY(dlg.faceCheck()->isVisible() && !dlg.faceCheck()->isChecked() && !dlg.faceFieldList()->isEnabled());
    QCOMPARE(dlg.faceFieldList()->count(), 4);   // none, then every field
    dlg.setSourcePath(folder);
    pick(dlg, 0, QStringLiteral("sName"));

    // Checked without a field, or with the field that takes the file name: refused.
    dlg.faceCheck()->setChecked(true);
    QVERIFY(dlg.faceFieldList()->isEnabled());
    clickOk(dlg);
    QCOMPARE(log.last(), QStringLiteral("请选择记录人脸的字段！"));
    dlg.faceFieldList()->setCurrentText(QStringLiteral("sName"));
    clickOk(dlg);
    QCOMPARE(log.last(), QStringLiteral("已绑定该字段，请重新选择"));
    QVERIFY(dlg.isVisible());

    dlg.faceFieldList()->setCurrentText(QStringLiteral("sPhoto"));
    clickOk(dlg);
    QCOMPARE(log.last(), QStringLiteral("数据导入成功！"));
    QCOMPARE(dlg.importedCount(), 2);
    QList<QStringList> rows = readTableTexts(m_tablePath);
    std::sort(rows.begin() + 1, rows.end());
    QCOMPARE(rows, (QList<QStringList>{{"旧", "", "1"}, {"有脸", "是", ""}, {"风景", "否", ""}}));

    // Excel rows have no photos: the option goes with the folder controls.
    dlg.excelButton()->setChecked(true);
    QVERIFY(!dlg.faceCheck()->isVisible() && !dlg.faceFieldList()->isVisible());
}

void TestLoadData::workbookImport()
{
    // A GB18030 CSV, as Chinese Excel saves one; the unbound column is not imported.
    const QString csv = m_dir->filePath(QStringLiteral("名单.csv"));
    QVERIFY(writeBytes(csv, QByteArray("\xD1\xA7\xBA\xC5,\xD0\xD5\xC3\xFB,\xB1\xB8\xD7\xA2\r\n"   // 学号,姓名,备注
                              "7,\xD5\xC5\xC8\xFD,x\r\n"                                   // 7,张三,x
                              ",\xC0\xEE\xCB\xC4,y\r\n")));                                 // ,李四,y
    MessageLog log;
    TLoadData_F dlg(m_table, m_tablePath);
    dlg.excelButton()->setChecked(true);
    dlg.setSourcePath(csv);
    QCOMPARE(dlg.sheetList()->count(), 1);
    QCOMPARE(dlg.bindingNames(), QStringList({"学号", "姓名", "备注"}));
    pick(dlg, 0, QStringLiteral("iNum"));
    pick(dlg, 1, QStringLiteral("sName"));
    clickOk(dlg);
    QCOMPARE(log.texts(), QStringList{"数据导入成功！"});
    QCOMPARE(readTableTexts(m_tablePath),
             (QList<QStringList>{{"旧", "", "1"}, {"张三", "", "7"}, {"李四", "", ""}}));
    const ImportSettings s = ReadImportSettings(m_tables, QStringLiteral("学生.DBF"));
    QCOMPARE(s.sPath, csv);
    QCOMPARE(s.iType, 1);
    QVERIFY(s.fileNameField.isEmpty() && s.fullFileField.isEmpty());
}

void TestLoadData::failedImportsWriteNothing()
{
    MessageLog log;
    const QByteArray before = ReadWholeFile(m_tablePath);
    TLoadData_F dlg(m_table, m_tablePath);
    dlg.show();
    dlg.excelButton()->setChecked(true);

    // A damaged workbook: its name in the message, no sheets, and OK refuses.
    const QString broken = m_dir->filePath(QStringLiteral("坏.xlsx"));
    QVERIFY(writeBytes(broken, "PK\x03\x04 not really a zip"));
    dlg.setSourcePath(broken);
    QVERIFY2(log.last().contains(QStringLiteral("坏.xlsx")), qPrintable(log.last()));
    QCOMPARE(dlg.sheetList()->count(), 0);
    clickOk(dlg);
    QCOMPARE(log.messages.size(), 2);

    // A text an integer field cannot take: the message names the field and the row.
    const QString csv = m_dir->filePath(QStringLiteral("bad.csv"));
    QVERIFY(writeBytes(csv, "num\n5\nfive\n"));
    dlg.setSourcePath(csv);
    pick(dlg, 0, QStringLiteral("iNum"));
    clickOk(dlg);
    QVERIFY2(log.last().contains(QStringLiteral("iNum")) && log.last().contains(QStringLiteral("第 3 行")),
             qPrintable(log.last()));
    QVERIFY(dlg.isVisible());
    QCOMPARE(ReadWholeFile(m_tablePath), before);
    QVERIFY(!QFileInfo::exists(ImportSettingsFile(m_tables)));
    QCOMPARE(m_table.recordCount(), 2);
}

void TestLoadData::cancelWritesNothing()
{
    // Long enough that the import still runs when "取消" is pressed on its first step.
    QByteArray rows("num\n");
    for (int i = 0; i < 200000; ++i)
        rows += QByteArray::number(i) + '\n';
    const QString csv = m_dir->filePath(QStringLiteral("long.csv"));
    QVERIFY(writeBytes(csv, rows));
    MessageLog log;
    const QByteArray before = ReadWholeFile(m_tablePath);
    TLoadData_F dlg(m_table, m_tablePath);
    dlg.show();
    dlg.excelButton()->setChecked(true);
    dlg.setSourcePath(csv);
    pick(dlg, 0, QStringLiteral("iNum"));

    // The import runs on a pool thread: the dialog's own "取消" is reached while it works,
    // with the other controls waiting.
    bool pressed = false;
    bool controlsWaited = false;
    QTimer::singleShot(0, &dlg, [&] {
        auto *box = dlg.findChild<QProgressDialog *>();
        QVERIFY(box);
        connect(box->findChild<QProgressBar *>(), &QProgressBar::valueChanged, &dlg, [&](int value) {
            if (pressed || value <= 0)
                return;
            pressed = true;
            controlsWaited = !dlg.sheetList()->isEnabled() && !dlg.bindingGrid()->isEnabled();
            dlg.findChild<QPushButton *>(QStringLiteral("BitBtn3"))->click();
        });
    });
    clickOk(dlg);

    QVERIFY(pressed);
    QVERIFY(controlsWaited);
    QVERIFY(log.texts().isEmpty());
    QVERIFY(dlg.isVisible());
    QVERIFY(dlg.sheetList()->isEnabled());
    QCOMPARE(dlg.importedCount(), 0);
    QCOMPARE(ReadWholeFile(m_tablePath), before);
    QVERIFY(!QFileInfo::exists(ImportSettingsFile(m_tables)));
    QCOMPARE(m_table.recordCount(), 2);
}

QTEST_MAIN(TestLoadData)
#include "tst_LoadData.moc"
