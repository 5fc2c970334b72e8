// Start-up of the data editor: the command line, the field-list file, the window's layout.
#include "support_tabulix.h"

#include "SheetView.h"
#include "XLSheet_U.h"
#include "data/TableSheetModel.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QMenuBar>
#include <QProcess>
#include <QTest>

class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void withoutArgumentsEndsSilently();
    void startsOnDecodedFolderAndConsumesFieldList();
    void loadsFirstTable();
    void missingFieldListIsReported();
    void emptyFieldListGivesNoColumns();
    void menusAndStatusTexts();
};

// Runs the built executable with no arguments and requires it to exit normally with code 0 within
// 60 seconds, writing nothing to stdout or stderr.
void tst_Startup::withoutArgumentsEndsSilently()
{
    QProcess p;
    p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    p.start(QStringLiteral(TABULIX_EXE), QStringList());
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardOutput(), QByteArray());
    QCOMPARE(p.readAllStandardError(), QByteArray());
}

void tst_Startup::startsOnDecodedFolderAndConsumesFieldList()
{
    // log collects every message box the window raises, so an empty list means startup reported
    // nothing.
    MessageLog log;
    EditorFixture fx;
    // Column titles and the field chooser follow the order of this list, not its names.
    writeFieldList(fx.root() + QStringLiteral("/cdsFieldList.cds"),
                   {{QStringLiteral("姓名"), 0, 0}, {QStringLiteral("照片"), 0, 1}, {QStringLiteral("学号"), 0, 2}});
    TXLSheetDesigner w;
    w.show();
    // Kartovo writes blanks as "%20"; a doubled separator counts once.
    w.start(fx.root() + QStringLiteral("/my%20cards//class%201"), QStringLiteral("cdsFieldList.cds"));

    QVERIFY2(log.messages.isEmpty(), qPrintable(log.texts().join('\n')));
    // The expected folder: each "%20" becomes a blank and "//" collapses to one separator; start()
    // must also create the folder.
    const QString folder = fx.root() + QStringLiteral("/my cards/class 1");
    QCOMPARE(w.tableFolder(), folder);
    QVERIFY(QFileInfo(folder).isDir());
    // The field-list file is deleted once it has been read.
    QVERIFY(!QFileInfo::exists(fx.root() + QStringLiteral("/cdsFieldList.cds")));
    QCOMPARE(w.sheet()->columnCount(), 3);
    QCOMPARE(w.sheet()->titles(), (QStringList{QStringLiteral("姓名"), QStringLiteral("照片"), QStringLiteral("学号")}));
    auto *fieldChoice = w.findChild<QComboBox *>(QStringLiteral("cb_Field"));
    // Four items: "全部" first, then the three fields in list order, so 学号 is at index 3.
    QCOMPARE(fieldChoice->count(), 4);
    QCOMPARE(fieldChoice->itemText(0), QStringLiteral("全部"));
    QCOMPARE(fieldChoice->itemText(3), QStringLiteral("学号"));
    // An empty table folder: no tables, the grid disabled.
    QCOMPARE(w.tableList()->count(), 0);
    QVERIFY(!w.grid()->isEnabled());
    QCOMPARE(w.windowTitle(), QStringLiteral("数据编辑"));
    QVERIFY(!w.findChild<QWidget *>(QStringLiteral("pnl_Find"))->isVisible());
    QCOMPARE(w.grid()->horizontalHeader()->defaultSectionSize(), 200);
}

void tst_Startup::loadsFirstTable()
{
    MessageLog log;
    EditorFixture fx;
    QDir().mkpath(fx.tableFolder());
    writeTable(fx.tablePath(QStringLiteral("一班")),
               {{QStringLiteral("姓名"), FieldType::ftString, 255, false}},
               {{QStringLiteral("张三")}, {QStringLiteral("李四")}});
    TXLSheetDesigner w;
    fx.start(w, {{QStringLiteral("姓名"), 0, 0}});

    QVERIFY2(log.messages.isEmpty(), qPrintable(log.texts().join('\n')));
    QCOMPARE(w.tableList()->count(), 1);
    QCOMPARE(w.loadedIndex(), 0);
    QVERIFY(w.grid()->isEnabled());
    QCOMPARE(w.statusText(0), QStringLiteral("一班"));
    // Two records and the empty row for new entries, which has no number.
    QCOMPARE(w.sheet()->rowCount(), 3);
    QCOMPARE(w.sheet()->cellText(1, 0), QStringLiteral("李四"));
    // The vertical header numbers records from 1, so row index 1 shows 2; the entry row at index 2
    // has no header value.
    QCOMPARE(w.sheet()->headerData(1, Qt::Vertical).toInt(), 2);
    QVERIFY(!w.sheet()->headerData(2, Qt::Vertical).isValid());
    QVERIFY(!w.isModified());
}

void tst_Startup::missingFieldListIsReported()
{
    MessageLog log;
    EditorFixture fx;
    QDir().mkpath(fx.tableFolder());
    writeTable(fx.tablePath(QStringLiteral("t")), {{QStringLiteral("a"), FieldType::ftString, 255, false}}, {});
    TXLSheetDesigner w;
    w.show();
    // No field list was written, so this start fails at its field-list step.
    w.start(fx.tableFolder(), QStringLiteral("cdsFieldList.cds"));
    // One error box whose text names the missing file.
    QCOMPARE(log.messages.size(), 1);
    QCOMPARE(log.messages.first().kind, dialogs::Kind::Error);
    QVERIFY(log.last().contains(QStringLiteral("cdsFieldList.cds")));
    // The steps before the failing one are done, those after it are not; the window stays.
    QCOMPARE(w.tableList()->count(), 1);
    // The table is listed, but loadedIndex() stays -1 because the load comes after the failed
    // step.
    QCOMPARE(w.loadedIndex(), -1);
    QVERIFY(w.isVisible());
}

void tst_Startup::emptyFieldListGivesNoColumns()
{
    MessageLog log;
    EditorFixture fx;
    TXLSheetDesigner w;
    // An empty field list is not an error; the grid just has no columns.
    fx.start(w, {});
    QVERIFY(log.messages.isEmpty());
    QCOMPARE(w.sheet()->columnCount(), 0);
}

void tst_Startup::menusAndStatusTexts()
{
    MessageLog log;
    EditorFixture fx;
    QDir().mkpath(fx.tableFolder());
    std::vector<FieldDef> defs;
    FieldList fields;
    // 28 fields, so the last column, index 27, has the two-letter name AB and the status text must
    // pass Z.
    for (int i = 0; i < 28; ++i) {
        const QString name = QStringLiteral("f%1").arg(i);
        defs.push_back({name, FieldType::ftString, 255, false});
        fields.push_back({name, 0, 0});
    }
    writeTable(fx.tablePath(QStringLiteral("t")), defs,
               {std::vector<QVariant>(28, QStringLiteral("x")), std::vector<QVariant>(28, QStringLiteral("y")),
                std::vector<QVariant>(28, QStringLiteral("z"))});
    TXLSheetDesigner w;
    fx.start(w, fields);

    QStringList menus;
    for (QAction *a : w.menuBar()->actions())
        menus.append(a->text());
    QCOMPARE(menus, (QStringList{QStringLiteral("文件(&F)"), QStringLiteral("编辑(&E)"), QStringLiteral("格式(&M)"),
                                 QStringLiteral("工具(&T)")}));

    // moveTo() takes row then column. The status shows zero-based [column, row] and the field
    // name; the spreadsheet-style name counts columns A=0 to Z=25, AA=26, AB=27 and rows from 1,
    // giving AB3.
    w.grid()->moveTo(2, 27);
    QCOMPARE(w.statusText(1), QStringLiteral("单元格 [27, 2]: f27"));
    QCOMPARE(w.statusText(2), QStringLiteral("AB3"));
    // A range from row 0, column 1 to row 1, column 3 is shown as [first column, first row : last
    // column, last row]; the field name stays f27 because the current cell has not moved.
    w.grid()->selectionModel()->select(QItemSelection(w.sheet()->index(0, 1), w.sheet()->index(1, 3)),
                                       QItemSelectionModel::ClearAndSelect);
    QCOMPARE(w.statusText(1), QStringLiteral("单元格 [1, 0 : 3, 1]: f27"));

    // Typing starts a new value ("输入"), F2 edits the one there ("编辑").
    w.grid()->moveTo(0, 0);
    // Key clicks reach the grid's edit handling only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.grid()->setFocus();
    QTest::keyClick(w.grid(), Qt::Key_Q);
    QCOMPARE(w.statusText(3), QStringLiteral("输入"));
    // Escape goes to the widget holding focus, the cell editor, so the edit is cancelled rather
    // than committed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(w.statusText(3), QString());
    QTest::keyClick(w.grid(), Qt::Key_F2);
    QCOMPARE(w.statusText(3), QStringLiteral("编辑"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // After F2 and Escape the cell still reads x: a cancelled edit writes nothing back.
    QCOMPARE(w.sheet()->cellText(0, 0), QStringLiteral("x"));
}

QTEST_MAIN(tst_Startup)
#include "tst_Startup.moc"
