// The dialog "生成图片": what it offers on opening, its refusals, an export, a cancel and the
// window answering while the export runs.
#include "printing/MakePicture_U.h"
#include "printing/PrintCheck_U.h"

#include "widgets/Dialogs.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "store/ClientDataSet.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Builds an 80 x 50 page at 300 dpi holding one label whose Hint is the field name 姓名, and stores
// the saved page content in a PageRecord named after the page.
PageRecord pageRecord(const QString &name)
{
    TEditor_F page(name, 80, 50, 300);
    auto *label = static_cast<TAALabel *>(page.addObject(std::make_unique<TAALabel>()));
    label->Hint = QStringLiteral("姓名");
    PageRecord p;
    p.sName = name;
    p.bContext = page.SaveContent();
    return p;
}

// Each record i gets 学号 "S<i>" and 姓名 "人<i>". For example, records = 3 gives S0, S1 and S2. With
// records = 0 an empty table is still saved over the path.
void writeTable(const QString &path, int records)
{
    ClientDataSet t;
    t.addFieldDef(QStringLiteral("学号"), FieldType::ftString, 20);
    t.addFieldDef(QStringLiteral("姓名"), FieldType::ftString, 20);
    t.createDataSet();
    for (int i = 0; i < records; ++i)
        t.appendRow({QStringLiteral("S%1").arg(i), QStringLiteral("人%1").arg(i)});
    t.saveToFile(path);
}

} // namespace

class TestMakePicture : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // Both global handlers are emptied, so no test starts with the previous test's recorders still
    // attached.
    void cleanup()
    {
        Dialogs::setHandler({});
        printcheck::SetRunner({});
    }
    void opening();
    void refusals();
    void exportsAndSaysSo();
    void cancelSaysHowManyWereWritten();
    void windowAnswersWhileExporting();
    void checkBeforeExport();

private:
    std::unique_ptr<TMakePicture_F> makeDialog(const QString &tableFolder);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_tables;
    QStringList m_messages;
    QStringList m_checked;   // what the check before the export listed
    bool m_goOn = true;      // the answer to it: "仍然输出" or "取消"
};

void TestMakePicture::init()
{
    // Each test gets a fresh temporary folder. Assigning destroys the previous QTemporaryDir,
    // which removes its folder by default.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The trailing separator matters because table file names are appended to m_tables directly.
    m_tables = m_dir->filePath(QStringLiteral("table/工卡/"));
    QDir().mkpath(m_tables);
    writeTable(m_tables + QStringLiteral("一班.DBF"), 3);
    m_messages.clear();
    m_checked.clear();
    // Each problem is kept as "record|field|problem", and the check's answer is read from m_goOn
    // at the time of the call.
    printcheck::SetRunner([this](const std::vector<PrintProblem> &problems, QWidget *) {
        for (const PrintProblem &p : problems)
            m_checked << QStringLiteral("%1|%2|%3").arg(p.record).arg(p.field, p.problem);
        return m_goOn;
    });
    // This is reset here because checkBeforeExport sets it to false.
    m_goOn = true;
    // Every message box is recorded and answered as if confirmed.
    Dialogs::setHandler([this](const Dialogs::Message &m) {
        m_messages << m.text;
        return true;
    });
}

std::unique_ptr<TMakePicture_F> TestMakePicture::makeDialog(const QString &tableFolder)
{
    // The dialog gets two pages, 正面 and 背面, the folder of tables, and the program folder with a
    // trailing '/'.
    auto dlg = std::make_unique<TMakePicture_F>(std::vector<PageRecord>{pageRecord(QStringLiteral("正面")),
                                                                        pageRecord(QStringLiteral("背面"))},
                                                tableFolder, m_dir->path() + QLatin1Char('/'));
    dlg->Threads = 2;
    // The dialog is shown so that the isVisible checks and the mouse clicks act on a visible
    // window.
    dlg->show();
    return dlg;
}

void TestMakePicture::opening()
{
    // Another template's tables lie in sub-folders; they are not this template's.
    QDir().mkpath(m_tables + QStringLiteral("背面卡/"));
    writeTable(m_tables + QStringLiteral("背面卡/二班.DBF"), 1);
    QDir().mkpath(m_tables + QStringLiteral("旧卡/"));
    writeTable(m_tables + QStringLiteral("旧卡/三班.DBF"), 1);
    auto dlg = makeDialog(m_tables);
    // Only 一班.DBF, which lies directly in the folder, is offered. The tables in 背面卡 and 旧卡 are
    // not.
    QCOMPARE(dlg->cb_TableList()->count(), 1);
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(dlg->windowTitle(), QStringLiteral("生成图片"));
    QCOMPARE(dlg->CheckListBox1()->count(), 2);
    QCOMPARE(dlg->CheckListBox1()->item(0)->text(), QStringLiteral("正面"));
    // Both pages start out checked.
    QCOMPARE(dlg->CheckListBox1()->item(1)->checkState(), Qt::Checked);
    QCOMPARE(dlg->cb_TableList()->currentText(), QStringLiteral("一班"));
    QCOMPARE(dlg->ComboBox2()->count(), 2);
    QCOMPARE(dlg->ComboBox2()->currentText(), QStringLiteral("JPG"));
    QCOMPARE(dlg->ComboBox2()->itemText(1), QStringLiteral("BMP"));
    // Both fields are offered for naming the files, with 学号 chosen first.
    QCOMPARE(dlg->cb_FileName()->count(), 2);
    QCOMPARE(dlg->cb_FileName()->currentText(), QStringLiteral("学号"));
    QCOMPARE(dlg->ProgressBar1()->value(), 0);
    QVERIFY(dlg->Edit1()->text().isEmpty());
}

void TestMakePicture::refusals()
{
    auto dlg = makeDialog(m_tables);
    // No output path is set, so the click is refused with a message.
    QTest::mouseClick(dlg->BitBtn1(), Qt::LeftButton);
    QCOMPARE(m_messages, QStringList{QStringLiteral("存放路径不能为空！")});

    // This table folder is never created, so the dialog has no tables to offer.
    auto empty = makeDialog(m_dir->filePath(QStringLiteral("table/空/")));
    empty->Edit1()->setText(m_dir->filePath(QStringLiteral("out")));
    QTest::mouseClick(empty->BitBtn1(), Qt::LeftButton);
    QCOMPARE(m_messages.last(), QStringLiteral("没有数据表！"));
    // After the refusal the dialog stays open.
    QVERIFY(empty->isVisible());

    // A table without records: nothing happens and nothing is said.
    writeTable(m_tables + QStringLiteral("一班.DBF"), 0);
    m_messages.clear();
    dlg->Edit1()->setText(m_dir->filePath(QStringLiteral("out")));
    // dlg was opened while the table still had 3 records. The expected silence means the records
    // are read when the button is clicked.
    QTest::mouseClick(dlg->BitBtn1(), Qt::LeftButton);
    QCOMPARE(m_messages, QStringList());
    // Not even the output folder is created.
    QVERIFY(!QDir(m_dir->filePath(QStringLiteral("out"))).exists());
}

void TestMakePicture::exportsAndSaysSo()
{
    auto dlg = makeDialog(m_tables);
    const QString out = m_dir->filePath(QStringLiteral("out"));
    dlg->Edit1()->setText(out);
    // With only 正面 checked and BMP chosen, each file is named by the 学号 value alone: S0.bmp,
    // S1.bmp, S2.bmp.
    dlg->CheckListBox1()->item(1)->setCheckState(Qt::Unchecked);
    dlg->ComboBox2()->setCurrentIndex(1);
    QTest::mouseClick(dlg->BitBtn1(), Qt::LeftButton);

    QCOMPARE(m_messages, QStringList{QStringLiteral("图片输出成功！")});
    QCOMPARE(QDir(out).entryList(QDir::Files, QDir::Name), (QStringList{"S0.bmp", "S1.bmp", "S2.bmp"}));
    // The progress bar is back at 0 once the export has finished.
    QCOMPARE(dlg->ProgressBar1()->value(), 0);
    QVERIFY(dlg->isVisible());   // the dialog stays open for another export
    QVERIFY(dlg->BitBtn1()->isEnabled());

    // Two pages: the page name is appended.
    dlg->CheckListBox1()->item(1)->setCheckState(Qt::Checked);
    // With both pages and JPG, each record writes one file per page, named value_page. For
    // example, S2 gives S2_背面.jpg.
    dlg->ComboBox2()->setCurrentIndex(0);
    QTest::mouseClick(dlg->BitBtn1(), Qt::LeftButton);
    QVERIFY(QFile::exists(out + QStringLiteral("/S2_背面.jpg")));
}

// Two records that would write the same file are listed before anything is written;
// "取消" writes nothing, "仍然输出" exports as before.
void TestMakePicture::checkBeforeExport()
{
    // Both records carry 学号 S1, so both would write S1.jpg.
    ClientDataSet t;
    t.addFieldDef(QStringLiteral("学号"), FieldType::ftString, 20);
    t.addFieldDef(QStringLiteral("姓名"), FieldType::ftString, 20);
    t.createDataSet();
    t.appendRow({QStringLiteral("S1"), QStringLiteral("甲")});
    t.appendRow({QStringLiteral("S1"), QStringLiteral("乙")});
    t.saveToFile(m_tables + QStringLiteral("一班.DBF"));
    auto dlg = makeDialog(m_tables);
    const QString out = m_dir->filePath(QStringLiteral("out"));
    dlg->Edit1()->setText(out);
    dlg->CheckListBox1()->item(1)->setCheckState(Qt::Unchecked);
    // Answering "取消" must leave no message box and no output folder behind.
    m_goOn = false;
    QTest::mouseClick(dlg->BitBtn1(), Qt::LeftButton);
    QCOMPARE(m_checked.size(), 1);
    // The duplicate is reported against record 2 and field 学号, pointing back to record 1.
    QVERIFY2(m_checked.front().startsWith(QStringLiteral("2|学号|图片文件名 \"S1\" 与第 1 条记录相同")), qPrintable(m_checked.front()));
    QVERIFY(m_messages.isEmpty());
    QVERIFY(!QFileInfo::exists(out));

    // The same click now gets "仍然输出", and the export runs even though the two records share the
    // name S1.
    m_goOn = true;
    QTest::mouseClick(dlg->BitBtn1(), Qt::LeftButton);
    QCOMPARE(m_messages, QStringList{QStringLiteral("图片输出成功！")});
    QVERIFY(QFile::exists(out + QStringLiteral("/S1.jpg")));
}

void TestMakePicture::cancelSaysHowManyWereWritten()
{
    // 200 records with both pages checked would give 400 files in a full run.
    writeTable(m_tables + QStringLiteral("一班.DBF"), 200);
    auto dlg = makeDialog(m_tables);
    const QString out = m_dir->filePath(QStringLiteral("out"));
    dlg->Edit1()->setText(out);
    // Pressed once the bar shows the first record done, while the export works on.
    bool pressed = false;
    // The test expects mouseClick to return only after the export has ended. This slot therefore
    // runs from the event loop that keeps turning during the export, and it presses the cancel
    // button from there.
    connect(dlg->ProgressBar1(), &QProgressBar::valueChanged, dlg.get(), [&](int value) {
        // pressed stops a second cancel click as the bar keeps advancing.
        if (pressed || value < 1)
            return;
        pressed = true;
        QVERIFY(dlg->isExporting());
        QVERIFY(!dlg->BitBtn1()->isEnabled());
        QTest::mouseClick(dlg->BitBtn2(), Qt::LeftButton);
    });
    QTest::mouseClick(dlg->BitBtn1(), Qt::LeftButton);

    QVERIFY(pressed);
    // The cards written before the cancel stay, each a whole picture; no more are started.
    const QStringList files = QDir(out).entryList(QDir::Files);
    const int written = int(files.size());
    // At least two files must have been written, and fewer than the full 400.
    QVERIFY2(written >= 2 && written < 400, qPrintable(QString::number(written)));
    for (const QString &f : files)
        QVERIFY2(!QImage(out + QLatin1Char('/') + f).isNull(), qPrintable(f));
    // The message must give the number of files actually found on disk.
    QCOMPARE(m_messages, QStringList{QStringLiteral("图片输出已取消，已生成 %1 张图片。").arg(written)});
    QVERIFY(dlg->isVisible());
    QVERIFY(!dlg->isExporting());
    QVERIFY(dlg->BitBtn1()->isEnabled());
}

void TestMakePicture::windowAnswersWhileExporting()
{
    writeTable(m_tables + QStringLiteral("一班.DBF"), 200);
    auto dlg = makeDialog(m_tables);
    // A single worker thread is used, so the export takes as long as possible.
    dlg->Threads = 1;
    const QString out = m_dir->filePath(QStringLiteral("out"));
    dlg->Edit1()->setText(out);
    // The export runs off this thread: a zero timer keeps firing until it is done.
    int ticks = 0;
    // A zero-interval timer fires whenever the GUI event loop is free. ticks counts only the
    // timeouts that fall while isExporting is true.
    QTimer ticker;
    ticker.setInterval(0);
    connect(&ticker, &QTimer::timeout, dlg.get(), [&] {
        if (dlg->isExporting())
            ++ticks;
    });
    ticker.start();
    QTest::mouseClick(dlg->BitBtn1(), Qt::LeftButton);
    ticker.stop();

    QVERIFY(ticks > 0);
    QCOMPARE(m_messages, QStringList{QStringLiteral("图片输出成功！")});
    // 200 records times 2 pages gives 400 files.
    QCOMPARE(QDir(out).entryList(QDir::Files).size(), 400);
}

// QTEST_MAIN provides main, which runs each private slot between init and cleanup.
QTEST_MAIN(TestMakePicture)
#include "tst_makepicture.moc"
