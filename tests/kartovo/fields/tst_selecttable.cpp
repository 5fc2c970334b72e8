// The print data chooser: the template's tables and pages, and its refusal without a table.
#include "support/TestSupport.h"

#include <QtTest>

#include "common/Common_U.h"
#include "fields/SelectTable_U.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Creates the parent folders and an empty file. A failing QVERIFY here returns only from this
// helper, not from the test.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Item texts in list order, so comparisons check order too.
QStringList items(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

} // namespace

class TestSelectTable : public QObject
{
    Q_OBJECT

private slots:
    void refusedWithoutTable_data();
    void refusedWithoutTable();
    void listsAndChoice();
};

void TestSelectTable::refusedWithoutTable_data()
{
    QTest::addColumn<bool>("folderExists");
    QTest::newRow("empty table folder") << true;
    QTest::newRow("no table folder") << false;
}

// An existing folder holding only a non-table file and a missing folder must both give an empty
// table list.
void TestSelectTable::refusedWithoutTable()
{
    QFETCH(bool, folderExists);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("工作证"));
    if (folderExists) {
        QDir().mkpath(folder);
        touch(folder + QStringLiteral("/readme.txt"));
    }

    MessageRecorder messages;
    TSelectTable_F dlg;
    QCOMPARE(dlg.windowTitle(), QStringLiteral("选择打印数据"));
    dlg.LoadLists(folder, {QStringLiteral("正面")});
    QCOMPARE(dlg.ComboBox1()->count(), 0);

    bool openAfterOk = false;
    OnDialog<TSelectTable_F> on([&](TSelectTable_F *d) {
        // accept() stands for clicking OK. With no table listed, the dialog has to stay open and
        // show the message.
        d->accept(); // "确定"
        openAfterOk = d->isVisible();
        // Ends exec() once the refusal has been observed.
        d->reject();
    });
    QCOMPARE(dlg.exec(), int(QDialog::Rejected));
    QVERIFY(openAfterOk);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("请选择一个数据表！")});
}

void TestSelectTable::listsAndChoice()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    touch(folder + QStringLiteral("学生.DBF"));
    touch(folder + QStringLiteral("教师.dbf"));
    touch(folder + QStringLiteral("照片.jpg"));
    // A table of a template in a subfolder is not one the caller could read from here.
    touch(folder + QStringLiteral("子模板/旧表.DBF"));

    QStringList listed;
    // The expected list comes from ListDataTables itself, so the test fixes neither the name forms
    // nor the order. Only the subfolder's table is removed.
    ListDataTables(folder, listed);
    listed.removeAll(QStringLiteral("旧表"));

    MessageRecorder messages;
    TSelectTable_F dlg;
    const QStringList pages{QStringLiteral("正面"), QStringLiteral("背面"), QStringLiteral("副本")};
    dlg.LoadLists(folder, pages);
    QCOMPARE(items(dlg.ComboBox1()), listed);
    QCOMPARE(dlg.ComboBox1()->currentIndex(), 0);
    QCOMPARE(items(dlg.ComboBox2()), pages);
    QCOMPARE(dlg.ComboBox2()->currentIndex(), 0);

    OnDialog<TSelectTable_F> on([&](TSelectTable_F *d) {
        d->ComboBox1()->setCurrentIndex(1);
        d->ComboBox2()->setCurrentIndex(2);
        d->accept();
    });
    QCOMPARE(dlg.exec(), int(QDialog::Accepted));
    // The chosen name follows the index picked in the hook, not the list's first entry.
    QCOMPARE(dlg.tableName(), listed.at(1));
    QCOMPARE(dlg.pageName(), QStringLiteral("副本"));
    QCOMPARE(messages.texts(), QStringList());
}

QTEST_MAIN(TestSelectTable)
#include "tst_selecttable.moc"
