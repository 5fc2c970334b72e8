// The table commands of the data editor window, driven as a user drives them: input boxes
// typed into, keys pressed on the grid, questions answered.
#include "support_tabulix.h"

#include "SheetView.h"
#include "LoadData_U.h"
#include "XLSheet_U.h"
#include "PhotoThumbnails.h"
#include "common/AtomicFile.h"
#include "data/TableSheetModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

namespace {

// A third member of 2 makes an integer field (fieldSynchronisationOnLoad checks this); both fields
// here use other values and are stored as text.
const FieldList kFields{{QStringLiteral("name"), 0, 0}, {QStringLiteral("photo"), 0, 1}};
// A 255-character text field that is not required, used for every column these tests write
// directly.
FieldDef textField(const QString &name) { return FieldDef{name, FieldType::ftString, 255, false}; }

// Finds the action by object name. If it is missing, QVERIFY2 records a failure naming the action
// and returns from this helper only.
void trigger(TXLSheetDesigner &w, const char *action)
{
    QAction *a = w.findChild<QAction *>(QString::fromLatin1(action));
    QVERIFY2(a, action);
    a->trigger();
}

// Types text into the current cell as a user does: the first key opens the editor, the rest
// go to the editor, and finish (Enter by default) ends the edit.
void typeCell(SheetView *grid, const QString &text, Qt::Key finish = Qt::Key_Return)
{
    // The first key is sent as a Latin-1 character, so every text typed here must begin with one.
    QTest::keyClick(grid, text.at(0).toLatin1());
    // The cell's editor, whether or not the window has been activated yet.
    QWidget *editor = grid->indexWidget(grid->currentIndex());
    // The open editor must be a separate widget; if indexWidget() returned null or the grid
    // itself, the keys below would go to the wrong place.
    QVERIFY(editor && editor != grid);
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, finish);
    // The delegate commits an Enter through a queued call, as it does for a user.
    QCoreApplication::processEvents();
}

// Gives (column, row) as x and y, matching the QPoint literals in the checks.
QPoint current(const TXLSheetDesigner &w)
{
    const QModelIndex i = w.grid()->currentIndex();
    return QPoint(i.column(), i.row());
}

QStringList tableNames(const TXLSheetDesigner &w)
{
    QStringList names;
    for (int i = 0; i < w.tableList()->count(); ++i)
        names.append(w.tableList()->item(i)->text());
    return names;
}

} // namespace

class tst_Tables : public QObject
{
    Q_OBJECT

private slots:
    void newTable_data();
    void newTable();
    void rename_data();
    void rename();
    void deleteTable();
    void saveAs();
    void typeSaveAndReload();
    void keyboardRowAppend();
    void storeRefusesNonNumber();
    void fieldSynchronisationOnLoad();
    void columnsMatchedByName();
    void unsavedChangesOnSwitch_data();
    void unsavedChangesOnSwitch();
    void unsavedChangesOnClose();
    void contentCommandsMarkModified();
    void clipboard();
    void findPanelSteps();
    void importKeepsUnsavedEdits();
    void hundredThousandRows();
    void photoThumbnails();
    void windowPlaceRemembered();
};

// Each row gives a table name, whether the field list has fields, the expected start of the
// message (empty for success), and the expected box title.
void tst_Tables::newTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withFields");
    QTest::addColumn<QString>("message");   // empty: created
    QTest::addColumn<QString>("caption");
    QTest::newRow("created") << "二班" << true << "" << "";
    // "ONE" clashes with the existing "one", so names are compared without regard to letter case.
    QTest::newRow("exists, other letter case") << "ONE" << true << "数据文件已经存在，创建失败！" << "错误";
    QTest::newRow("no fields") << "x" << false << "请先定义好数据结构！" << "Kartovo-数据编辑";
    QTest::newRow("parent folder") << "../x" << true << "表名“../x”无效" << "错误";
    QTest::newRow("separator") << "a/b" << true << "表名“a/b”无效" << "错误";
    QTest::newRow("empty") << "" << true << "表名“”无效" << "错误";
}

void tst_Tables::newTable()
{
    QFETCH(QString, name);
    QFETCH(bool, withFields);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    MessageLog log;
    EditorFixture fx;
    QDir().mkpath(fx.tableFolder());
    writeTable(fx.tablePath(QStringLiteral("one")), {textField(QStringLiteral("name"))}, {});
    TXLSheetDesigner w;
    fx.start(w, withFields ? kFields : FieldList{});
    // File names in both folders are taken before the command so that each failure case can show
    // nothing was written or removed.
    const QStringList filesBefore = QDir(fx.root()).entryList(QDir::Files) + QDir(fx.tableFolder()).entryList(QDir::Files);

    if (message.isEmpty())
        QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("Save To Path: ") + fx.tablePath(name)));
    // Queues the text for the input box that the next command opens.
    typeIntoNextBox(name);
    trigger(w, "myNewTable");

    if (message.isEmpty()) {
        QVERIFY2(log.messages.isEmpty(), qPrintable(log.texts().join('\n')));
        QStringList fieldNames;
        // The new table has no records and takes its fields from the field list, not from the
        // table already loaded.
        QCOMPARE(readTableTexts(fx.tablePath(name), &fieldNames).size(), 0);
        QCOMPARE(fieldNames, (QStringList{QStringLiteral("name"), QStringLiteral("photo")}));
        // The new table is listed after "one" and is loaded at once, as index 1.
        QCOMPARE(tableNames(w), (QStringList{QStringLiteral("one"), name}));
        QCOMPARE(w.loadedIndex(), 1);
        QCOMPARE(w.statusText(0), name);
        return;
    }
    QCOMPARE(log.messages.size(), 1);
    QVERIFY2(log.last().startsWith(message), qPrintable(log.last()));
    QCOMPARE(log.messages.first().title, caption);
    // A refused name leaves the files in both folders exactly as they were.
    QCOMPARE(QDir(fx.root()).entryList(QDir::Files) + QDir(fx.tableFolder()).entryList(QDir::Files), filesBefore);
    QCOMPARE(tableNames(w), QStringList{QStringLiteral("one")});
}

void tst_Tables::rename_data()
{
    QTest::addColumn<QString>("newName");
    QTest::addColumn<bool>("removeFileFirst");
    QTest::addColumn<QString>("message");   // empty: renamed
    QTest::newRow("renamed") << "甲" << false << "";
    QTest::newRow("old file missing") << "甲" << true << "数据文件不存在，重命名失败！";
    QTest::newRow("new name exists") << "b" << false << "数据表[b]已经存在，保存失败！";
    // Renaming a table to its own name is refused as an existing table.
    QTest::newRow("own name") << "a" << false << "数据表[a]已经存在，保存失败！";
    QTest::newRow("refused name") << "x/../y" << false << "表名“x/../y”无效";
}

void tst_Tables::rename()
{
    QFETCH(QString, newName);
    QFETCH(bool, removeFileFirst);
    QFETCH(QString, message);
    MessageLog log;
    EditorFixture fx;
    QDir().mkpath(fx.tableFolder());
    writeTable(fx.tablePath(QStringLiteral("a")), {textField(QStringLiteral("name"))}, {{QStringLiteral("v")}});
    writeTable(fx.tablePath(QStringLiteral("b")), {textField(QStringLiteral("name"))}, {});
    TXLSheetDesigner w;
    fx.start(w, kFields);
    w.tableList()->setCurrentRow(tableNames(w).indexOf(QStringLiteral("a")));
    QCOMPARE(w.statusText(0), QStringLiteral("a"));
    // The file is removed after the table is loaded, so the rename meets a listed table whose file
    // is gone.
    if (removeFileFirst)
        QVERIFY(QFile::remove(fx.tablePath(QStringLiteral("a"))));

    typeIntoNextBox(newName);
    trigger(w, "myRename");

    if (message.isEmpty()) {
        QVERIFY2(log.messages.isEmpty(), qPrintable(log.texts().join('\n')));
        QVERIFY(!QFileInfo::exists(fx.tablePath(QStringLiteral("a"))));
        // The record keeps v; the second, empty value is the photo field that the table gained
        // when it was loaded with kFields.
        QCOMPARE(readTableTexts(fx.tablePath(newName)), (QList<QStringList>{{QStringLiteral("v"), QString()}}));
        QVERIFY(tableNames(w).contains(newName));
        return;
    }
    QCOMPARE(log.messages.size(), 1);
    QVERIFY2(log.last().startsWith(message), qPrintable(log.last()));
    QVERIFY(tableNames(w).contains(QStringLiteral("a")));
    // On failure file a is still there, unless the case removed it beforehand.
    QCOMPARE(QFileInfo::exists(fx.tablePath(QStringLiteral("a"))), !removeFileFirst);
}

void tst_Tables::deleteTable()
{
    MessageLog log;
    EditorFixture fx;
    QDir().mkpath(fx.tableFolder());
    writeTable(fx.tablePath(QStringLiteral("a")), {textField(QStringLiteral("name"))}, {{QStringLiteral("1")}});
    writeTable(fx.tablePath(QStringLiteral("b")), {textField(QStringLiteral("name"))}, {{QStringLiteral("2")}});
    TXLSheetDesigner w;
    fx.start(w, kFields);
    const QString first = tableNames(w).at(0);
    const QString second = tableNames(w).at(1);

    // The confirmation is answered No, so the file must remain.
    log.answers = {false};
    trigger(w, "myDeleteTable");
    QCOMPARE(log.last(), QStringLiteral("是否确定删除选择的数据表？"));
    QCOMPARE(log.messages.last().title, QStringLiteral("删除"));
    QVERIFY(QFileInfo::exists(fx.tablePath(first)));

    w.sheet()->setCellText(0, 0, QStringLiteral("edited"));
    QVERIFY(w.isModified());
    log.clear();
    trigger(w, "myDeleteTable");   // Yes: no question about the edits of the table deleted
    // The deletion asks only its confirmation; unsaved edits to the deleted table raise no save
    // question and are dropped.
    QCOMPARE(log.texts(), QStringList{QStringLiteral("是否确定删除选择的数据表？")});
    QVERIFY(!QFileInfo::exists(fx.tablePath(first)));
    QCOMPARE(tableNames(w), QStringList{second});
    // After a deletion the remaining table is loaded and nothing is marked modified.
    QCOMPARE(w.statusText(0), second);
    QVERIFY(!w.isModified());

    // This confirmation is answered Yes, as the empty list shows; deleting the last table leaves
    // only the entry row, a disabled grid and no loaded index.
    trigger(w, "myDeleteTable");
    QCOMPARE(w.tableList()->count(), 0);
    QVERIFY(!w.grid()->isEnabled());
    QCOMPARE(w.sheet()->rowCount(), 1);
    QCOMPARE(w.loadedIndex(), -1);
}

void tst_Tables::saveAs()
{
    MessageLog log;
    EditorFixture fx;
    QDir().mkpath(fx.tableFolder());
    writeTable(fx.tablePath(QStringLiteral("a")), {textField(QStringLiteral("name")), textField(QStringLiteral("photo"))},
               {{QStringLiteral("1"), QString()}});
    writeTable(fx.tablePath(QStringLiteral("b")), {textField(QStringLiteral("name"))}, {});
    TXLSheetDesigner w;
    fx.start(w, kFields);
    w.tableList()->setCurrentRow(tableNames(w).indexOf(QStringLiteral("a")));
    const QByteArray original = ReadWholeFile(fx.tablePath(QStringLiteral("a")));
    // Typing into row 1, the entry row, adds a second record to the grid.
    w.sheet()->setCellText(1, 1, QStringLiteral("p.jpg"));

    typeIntoNextBox(QStringLiteral("b"));
    // N26 saves the grid under the name typed in. An existing name is refused with an error, and b
    // keeps its zero records.
    trigger(w, "N26");
    QCOMPARE(log.texts(), QStringList{QStringLiteral("数据文件已经存在，保存失败！")});
    QCOMPARE(log.messages.last().title, QStringLiteral("错误"));
    QCOMPARE(readTableTexts(fx.tablePath(QStringLiteral("b"))).size(), 0);

    log.clear();
    typeIntoNextBox(QStringLiteral("c"));
    trigger(w, "N26");
    QVERIFY2(log.messages.isEmpty(), qPrintable(log.texts().join('\n')));
    // c receives both records, including the unsaved edit; file a keeps its bytes, c becomes the
    // current table, and the edits count as saved.
    QCOMPARE(readTableTexts(fx.tablePath(QStringLiteral("c"))),
             (QList<QStringList>{{QStringLiteral("1"), QString()}, {QString(), QStringLiteral("p.jpg")}}));
    QCOMPARE(ReadWholeFile(fx.tablePath(QStringLiteral("a"))), original);
    QCOMPARE(w.statusText(0), QStringLiteral("c"));
    QCOMPARE(w.tableList()->currentItem()->text(), QStringLiteral("c"));
    QVERIFY(!w.isModified());
}

void tst_Tables::typeSaveAndReload()
{
    MessageLog log;
    EditorFixture fx;
    QDir().mkpath(fx.tableFolder());
    writeTable(fx.tablePath(QStringLiteral("t")), {textField(QStringLiteral("name")), textField(QStringLiteral("photo"))}, {});
    TXLSheetDesigner w;
    fx.start(w, kFields);
    SheetView *grid = w.grid();
    grid->setFocus();
    QCOMPARE(current(w), QPoint(0, 0));

    // Tab commits the value and moves one column right.
    typeCell(grid, QStringLiteral("Ann"), Qt::Key_Tab);     // Tab moves right
    QCOMPARE(current(w), QPoint(1, 0));
    typeCell(grid, QStringLiteral("ann.jpg"), Qt::Key_Tab); // last column of the last row: a new row
    QCOMPARE(current(w), QPoint(0, 1));
    QTest::keyClick(grid, Qt::Key_Down);                    // and another, left empty
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(current(w), QPoint(0, 3));
    typeCell(grid, QStringLiteral("Bob"));
    // Rows 1 and 2 were only passed through with Down; they stay empty and are not stored.
    QCOMPARE(w.sheet()->rowCount(), 4);
    QVERIFY(w.isModified());

    // Ctrl+S is 保存; a save asked for on its own is confirmed by a box.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keySequence(&w, QKeySequence::Save);
    QCOMPARE(log.texts(), QStringList{QStringLiteral("数据已保存！")});
    QVERIFY(!w.isModified());
    // Wholly empty rows are not stored.
    QCOMPARE(readTableTexts(fx.tablePath(QStringLiteral("t"))),
             (QList<QStringList>{{QStringLiteral("Ann"), QStringLiteral("ann.jpg")}, {QStringLiteral("Bob"), QString()}}));

    // Undo reloads what was saved and drops later edits.
    w.sheet()->setCellText(0, 0, QStringLiteral("changed"));
    trigger(w, "myUndo");
    QVERIFY(!w.isModified());
    QCOMPARE(w.sheet()->cellText(0, 0), QStringLiteral("Ann"));
    // Three rows after the reload: the two saved records and the entry row.
    QCOMPARE(w.sheet()->rowCount(), 3);
}

void tst_Tables::keyboardRowAppend()
{
    MessageLog log;
    EditorFixture fx;
    QDir().mkpath(fx.tableFolder());
    writeTable(fx.tablePath(QStringLiteral("t")), {textField(QStringLiteral("name")), textField(QStringLiteral("photo"))},
               {{QStringLiteral("a"), QStringLiteral("b")}});
    TXLSheetDesigner w;
    fx.start(w, kFields);
    SheetView *grid = w.grid();
    grid->setFocus();
    // One record plus the entry row.
    QCOMPARE(w.sheet()->rowCount(), 2);

    QTest::keyClick(grid, Qt::Key_Return);     // Enter moves down
    QCOMPARE(current(w), QPoint(0, 1));
    QTest::keyClick(grid, Qt::Key_Return);     // on the last row it moves right, as Tab does
    QCOMPARE(current(w), QPoint(1, 1));
    QCOMPARE(w.sheet()->rowCount(), 2);
    QTest::keyClick(grid, Qt::Key_Tab);        // last column of the last row: a row is added
    QCOMPARE(current(w), QPoint(0, 2));
    QCOMPARE(w.sheet()->rowCount(), 3);
    QTest::keyClick(grid, Qt::Key_Down);       // down from the last row adds one too
    QCOMPARE(current(w), QPoint(0, 3));
    QCOMPARE(w.sheet()->rowCount(), 4);
    // From row 3: two Ups reach row 1, Right reaches column 1, and Tab then wraps to column 0 of
    // row 2 without adding a row.
    QTest::keyClick(grid, Qt::Key_Up);
    QTest::keyClick(grid, Qt::Key_Up);
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Tab);        // last column, not the last row: next row, column 0
    QCOMPARE(current(w), QPoint(0, 2));
    QCOMPARE(w.sheet()->rowCount(), 4);
    // Moving about and adding empty rows changes nothing that would be stored.
    QVERIFY(!w.isModified());
    QVERIFY(log.messages.isEmpty());
}

void tst_Tables::storeRefusesNonNumber()
{
    MessageLog log;
    EditorFixture fx;
    QDir().mkpath(fx.tableFolder());
    writeTable(fx.tablePath(QStringLiteral("t")), {textField(QStringLiteral("name"))}, {{QStringLiteral("a")}, {QStringLiteral("b")}});
    TXLSheetDesigner w;
    // score is an integer field, and loading already adds it to the file, so "synced" is read
    // after start().
    fx.start(w, {{QStringLiteral("name"), 0, 0}, {QStringLiteral("score"), 0, 2}});
    const QByteArray synced = ReadWholeFile(fx.tablePath(QStringLiteral("t")));
    w.grid()->setFocus();
    w.grid()->moveTo(1, 1);
    // Row 1, column 1 is score for record b; "12a" is accepted into the grid and rejected only
    // when stored.
    typeCell(w.grid(), QStringLiteral("12a"));

    trigger(w, "mySave");
    QCOMPARE(log.messages.size(), 1);
    QCOMPARE(log.messages.first().kind, dialogs::Kind::Error);
    // The error names the field and counts rows from 1, so grid row 1 is "第 2 行". The file is
    // untouched and the edits are kept.
    QVERIFY2(log.last().contains(QStringLiteral("score")) && log.last().contains(QStringLiteral("第 2 行")), qPrintable(log.last()));
    QCOMPARE(ReadWholeFile(fx.tablePath(QStringLiteral("t"))), synced);
    QVERIFY(w.isModified());

    w.grid()->moveTo(1, 1);
    typeCell(w.grid(), QStringLiteral("12"));
    log.clear();
    trigger(w, "mySave");
    QCOMPARE(log.texts(), QStringList{QStringLiteral("数据已保存！")});
    // The record whose score was never typed is stored as 0.
    QCOMPARE(readTableTexts(fx.tablePath(QStringLiteral("t"))),
             (QList<QStringList>{{QStringLiteral("a"), QStringLiteral("0")}, {QStringLiteral("b"), QStringLiteral("12")}}));
}

void tst_Tables::fieldSynchronisationOnLoad()
{
    MessageLog log;
    EditorFixture fx;
    QDir().mkpath(fx.tableFolder());
    writeTable(fx.tablePath(QStringLiteral("t")), {textField(QStringLiteral("name"))}, {{QStringLiteral("a")}});
    TXLSheetDesigner w;
    fx.start(w, {{QStringLiteral("name"), 0, 0}, {QStringLiteral("score"), 0, 2}, {QStringLiteral("photo"), 0, 1}});
    QVERIFY(log.messages.isEmpty());
    // The file carries the new fields at once, without a save.
    ClientDataSet stored;
    // Reads the file directly to show that loading already added score as an integer defaulting to
    // 0 and photo as an empty string.
    stored.loadFromFile(fx.tablePath(QStringLiteral("t")));
    QCOMPARE(stored.fieldCount(), 3);
    QCOMPARE(stored.fieldDef(1).type, FieldType::ftInteger);
    QCOMPARE(stored.cell(0, 1), QVariant(0));
    QCOMPARE(stored.cell(0, 2), QVariant(QString()));
    QCOMPARE(w.sheet()->cellText(0, 1), QStringLiteral("0"));
    QVERIFY(!w.isModified());
}

void tst_Tables::columnsMatchedByName()
{
    MessageLog log;
    EditorFixture fx;
    QDir().mkpath(fx.tableFolder());
    // The file's column order is photo, old, name, and old is not in the field list.
    writeTable(fx.tablePath(QStringLiteral("t")),
               {textField(QStringLiteral("photo")), textField(QStringLiteral("old")), textField(QStringLiteral("name"))},
               {{QStringLiteral("p.jpg"), QStringLiteral("kept"), QStringLiteral("Ann")}});
    TXLSheetDesigner w;
    fx.start(w, kFields);   // name, photo: another order, and "old" is no longer listed
    QCOMPARE(w.sheet()->cellText(0, 0), QStringLiteral("Ann"));
    QCOMPARE(w.sheet()->cellText(0, 1), QStringLiteral("p.jpg"));
    w.grid()->setFocus();
    w.grid()->moveTo(0, 0);
    typeCell(w.grid(), QStringLiteral("Bea"));
    trigger(w, "mySave");
    QStringList fields;
    // Saving keeps the file's own column order and the unlisted column with its value; only the
    // name cell changes.
    QCOMPARE(readTableTexts(fx.tablePath(QStringLiteral("t")), &fields),
             (QList<QStringList>{{QStringLiteral("p.jpg"), QStringLiteral("kept"), QStringLiteral("Bea")}}));
    QCOMPARE(fields, (QStringList{QStringLiteral("photo"), QStringLiteral("old"), QStringLiteral("name")}));
}

void tst_Tables::unsavedChangesOnSwitch_data()
{
    // 0 is 保存, 1 is 不保存, and -1 cancels the box.
    QTest::addColumn<int>("answer");   // 保存, 不保存, or the box cancelled
    QTest::newRow("保存 stores into the table shown") << 0;
    QTest::newRow("不保存 drops the edits") << 1;
    QTest::newRow("cancel stays on the table and its edits") << -1;
}

void tst_Tables::unsavedChangesOnSwitch()
{
    QFETCH(int, answer);
    MessageLog log;
    EditorFixture fx;
    QDir().mkpath(fx.tableFolder());
    writeTable(fx.tablePath(QStringLiteral("a")), {textField(QStringLiteral("name"))}, {{QStringLiteral("1")}});
    writeTable(fx.tablePath(QStringLiteral("b")), {textField(QStringLiteral("name"))}, {{QStringLiteral("2")}});
    TXLSheetDesigner w;
    fx.start(w, kFields);
    // The tests take whichever table is listed first as the one shown and do not assume an order.
    const QString shown = tableNames(w).at(0);
    const QString other = tableNames(w).at(1);
    w.grid()->setFocus();
    typeCell(w.grid(), QStringLiteral("x"));

    log.choices = {answer};
    // Switching tables with unsaved edits raises the question before the other table loads.
    w.tableList()->setCurrentRow(1);
    QCOMPARE(log.texts(), QStringList{QStringLiteral("修改数据没有保存，是否保存？")});
    QCOMPARE(log.messages.first().title, QStringLiteral("保存数据"));
    QCOMPARE(log.messages.first().choices, (QStringList{"保存", "不保存"}));
    // The value the shown table had on disk before the edit.
    const QString unchanged = shown == "a" ? "1" : "2";
    if (answer < 0) {
        QCOMPARE(w.statusText(0), shown);
        QCOMPARE(w.tableList()->currentRow(), 0);
        QCOMPARE(readTableTexts(fx.tablePath(shown)).at(0).at(0), unchanged);
        QVERIFY(w.isModified());
        return;
    }
    QCOMPARE(w.statusText(0), other);
    QCOMPARE(readTableTexts(fx.tablePath(shown)).at(0).at(0), answer == 0 ? QStringLiteral("x") : unchanged);
    // A save on the way to another table: the status bar says it, no box to dismiss.
    QCOMPARE(log.messages.size(), 1);
    QCOMPARE(w.statusBar()->currentMessage(),
             answer == 0 ? QStringLiteral("数据表“%1”已保存").arg(shown) : QString());

    // Without edits there is no question.
    log.clear();
    // Both 保存 and 不保存 leave nothing modified, so switching back raises no question.
    w.tableList()->setCurrentRow(0);
    QVERIFY(log.messages.isEmpty());
}

void tst_Tables::unsavedChangesOnClose()
{
    MessageLog log;
    EditorFixture fx;
    QDir().mkpath(fx.tableFolder());
    writeTable(fx.tablePath(QStringLiteral("t")), {textField(QStringLiteral("name"))}, {{QStringLiteral("1")}});
    TXLSheetDesigner w;
    fx.start(w, {{QStringLiteral("name"), 0, 0}, {QStringLiteral("n"), 0, 2}});
    // n is an integer field, so "bad" can sit in the grid but cannot be stored.
    w.sheet()->setCellText(0, 1, QStringLiteral("bad"));

    // Cancel: the window stays with its edits.
    log.choices = {-1};
    QVERIFY(!w.close());
    QCOMPARE(log.messages.size(), 1);
    QVERIFY(w.isVisible());
    log.clear();

    // 保存, but the grid cannot be stored: the error is shown and the window stays open.
    log.choices = {0};
    // close() returns false when the save fails, so a refused store never discards edits.
    QVERIFY(!w.close());
    QCOMPARE(log.messages.size(), 2);
    QCOMPARE(log.messages.at(0).text, QStringLiteral("修改数据没有保存，是否保存？"));
    QCOMPARE(log.messages.at(1).kind, dialogs::Kind::Error);
    QVERIFY(w.isVisible());

    w.sheet()->setCellText(0, 1, QStringLiteral("7"));
    log.clear();
    log.choices = {0};
    // With a value that can be stored, 保存 writes it and the window closes without any other box.
    QVERIFY(w.close());
    QCOMPARE(log.texts(), QStringList{QStringLiteral("修改数据没有保存，是否保存？")});
    QCOMPARE(readTableTexts(fx.tablePath(QStringLiteral("t"))), (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("7")}}));
}

void tst_Tables::contentCommandsMarkModified()
{
    MessageLog log;
    EditorFixture fx;
    QDir().mkpath(fx.tableFolder());
    writeTable(fx.tablePath(QStringLiteral("t")), {textField(QStringLiteral("name")), textField(QStringLiteral("photo"))},
               {{QStringLiteral("1"), QString()}, {QStringLiteral("2"), QString()}, {QStringLiteral("3"), QString()}});
    TXLSheetDesigner w;
    fx.start(w, kFields);
    // Each step names an action and the expected column 0 after it runs from the current cell
    // (0,0) on the reloaded table.
    struct Step { const char *action; QStringList column; };
    const QList<Step> steps{
        {"XLInsertRows", {"", "1", "2", "3", ""}},
        {"XLDeleteRows", {"2", "3", ""}},
        {"XLDelete", {"", "2", "3", ""}},
        {"myClear", {""}},
    };
    for (const Step &step : steps) {
        // myUndo reloads the saved table, so every step starts from the same three records with
        // nothing modified.
        trigger(w, "myUndo");
        QVERIFY(!w.isModified());
        w.grid()->moveTo(0, 0);
        trigger(w, step.action);
        QVERIFY2(w.isModified(), step.action);
        QStringList column;
        for (int r = 0; r < w.sheet()->rowCount(); ++r)
            column.append(w.sheet()->cellText(r, 0));
        QCOMPARE(column, step.column);
    }
    // "清空" then "保存" writes a table without records.
    trigger(w, "mySave");
    QCOMPARE(readTableTexts(fx.tablePath(QStringLiteral("t"))).size(), 0);
    QVERIFY(!w.isModified());

    // "刷新" drops the empty rows above the last one.
    w.sheet()->pasteCells(0, 0, {{"a"}, {""}, {"b"}, {""}});
    // Pasted rows a, "", b, "" plus an appended empty row. After myRefresh, three rows remain: a,
    // b and one empty row.
    w.sheet()->appendEmptyRow();
    trigger(w, "myRefresh");
    QCOMPARE(w.sheet()->rowCount(), 3);
    QCOMPARE(w.sheet()->cellText(1, 0), QStringLiteral("b"));
}

void tst_Tables::clipboard()
{
    MessageLog log;
    EditorFixture fx;
    QDir().mkpath(fx.tableFolder());
    writeTable(fx.tablePath(QStringLiteral("t")), {textField(QStringLiteral("name")), textField(QStringLiteral("photo"))},
               {{QStringLiteral("张三"), QStringLiteral("a.jpg")}});
    TXLSheetDesigner w;
    fx.start(w, kFields);
    SheetView *grid = w.grid();
    grid->setFocus();

    // Rows copied from an office spreadsheet: tab-separated, one line per row.
    QGuiApplication::clipboard()->setText(QStringLiteral("李四\tb.jpg\r\n王五\tc.jpg\r\n"));
    // Two pasted lines starting at row 1 fill rows 1 and 2 across both columns, so the table
    // counts three records.
    grid->moveTo(1, 0);
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(w.isModified());
    QCOMPARE(w.sheet()->cellText(2, 1), QStringLiteral("c.jpg"));
    QCOMPARE(w.table().recordCount(), 3);

    grid->selectionModel()->select(QItemSelection(w.sheet()->index(0, 0), w.sheet()->index(1, 1)),
                                   QItemSelectionModel::ClearAndSelect);
    // Copy writes the 2×2 range as tab-separated cells, each row ending in CRLF.
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("张三\ta.jpg\r\n李四\tb.jpg\r\n"));

    // One value onto a range fills the range; cut empties what it copied.
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    // A single value pasted onto the three photo cells fills all of them.
    grid->selectionModel()->select(QItemSelection(w.sheet()->index(0, 1), w.sheet()->index(2, 1)),
                                   QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.sheet()->cellText(2, 1), QStringLiteral("x"));
    grid->selectionModel()->select(QItemSelection(w.sheet()->index(2, 0), w.sheet()->index(2, 1)),
                                   QItemSelectionModel::ClearAndSelect);
    // Cut puts row 2 on the clipboard with its filled value x and then empties the cells.
    QTest::keyClick(grid, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("王五\tx\r\n"));
    QCOMPARE(w.sheet()->cellText(2, 0), QString());
}

void tst_Tables::findPanelSteps()
{
    MessageLog log;
    EditorFixture fx;
    QDir().mkpath(fx.tableFolder());
    writeTable(fx.tablePath(QStringLiteral("t")), {textField(QStringLiteral("name")), textField(QStringLiteral("photo"))},
               {{QStringLiteral("Ann"), QStringLiteral("ann.jpg")}, {QStringLiteral("Bob"), QStringLiteral("bob.jpg")},
                {QStringLiteral("Anna"), QStringLiteral("x.png")}});
    TXLSheetDesigner w;
    fx.start(w, kFields);
    auto *panel = w.findChild<QWidget *>(QStringLiteral("pnl_Find"));
    auto *type = w.findChild<QComboBox *>(QStringLiteral("cb_FindType"));
    auto *field = w.findChild<QComboBox *>(QStringLiteral("cb_Field"));
    auto *text = w.findChild<QLineEdit *>(QStringLiteral("edt_Text"));
    auto *find = w.findChild<QPushButton *>(QStringLiteral("BitBtn1"));
    trigger(w, "myFind");
    QVERIFY(panel->isVisible());
    // -1, -1 means no search position yet, so the first click searches from the top.
    QCOMPARE(QPoint(w.findCol(), w.findRow()), QPoint(-1, -1));
    QCOMPARE(type->currentText(), QStringLiteral("等于"));

    type->setCurrentIndex(3);   // 包含
    QTest::keyClicks(text, QStringLiteral("nn"));
    QList<QPoint> hits;
    // With 包含 and "nn", Ann, ann.jpg and Anna match. The fourth click finds nothing further, keeps
    // the current cell and resets the search position.
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(find, Qt::LeftButton);
        hits.append(current(w));
    }
    // All fields, row by row; after the last hit the search starts again from the top.
    QCOMPARE(hits, (QList<QPoint>{{0, 0}, {1, 0}, {0, 2}, {0, 2}}));
    QCOMPARE(QPoint(w.findCol(), w.findRow()), QPoint(-1, -1));
    QTest::mouseClick(find, Qt::LeftButton);
    QCOMPARE(current(w), QPoint(0, 0));

    // Index 2 is photo: index 0 is 全部, then the fields in list order.
    field->setCurrentIndex(2);  // photo only
    type->setCurrentIndex(2);   // 右匹配
    text->clear();
    QTest::keyClicks(text, QStringLiteral(".jpg"));
    hits.clear();
    // The current cell is still (0,0), so the search starts in row 1. It finds bob.jpg, then
    // nothing more, since x.png does not end in .jpg and row 0 was not searched.
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(find, Qt::LeftButton);
        hits.append(current(w));
    }
    // One field continues in the row after the current cell's row.
    QCOMPARE(hits, (QList<QPoint>{{1, 1}, {1, 1}}));
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("BitBtn2")), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
}

void tst_Tables::importKeepsUnsavedEdits()
{
    MessageLog log;
    EditorFixture fx;
    QDir().mkpath(fx.tableFolder());
    writeTable(fx.tablePath(QStringLiteral("t")), {textField(QStringLiteral("name")), textField(QStringLiteral("photo"))},
               {{QStringLiteral("old"), QString()}});
    const QString pictures = fx.root() + QStringLiteral("/photos");
    QDir().mkpath(pictures);
    // Two pictures, one with an upper-case extension, and a text file; the import below adds two
    // records, so both picture files count and the text file does not.
    for (const char *name : {"1001.jpg", "1002.JPG", "notes.txt"}) {
        QFile f(pictures + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    TXLSheetDesigner w;
    fx.start(w, kFields);
    w.sheet()->setCellText(0, 0, QStringLiteral("edited"));

    // Any dialog other than the import dialog is rejected. The import dialog gets the picture
    // folder, binds row 0 to name and row 1 to photo, and is confirmed.
    onNextDialog([&](QDialog *dlg) {
        auto *import = qobject_cast<TLoadData_F *>(dlg);
        if (!import) {
            dlg->reject();
            return;
        }
        import->setSourcePath(pictures);
        for (int row = 0; row < 2; ++row) {
            QComboBox *combo = import->bindingCombo(row);
            const int index = combo->findText(row == 0 ? QStringLiteral("name") : QStringLiteral("photo"));
            combo->setCurrentIndex(index);
            // setCurrentIndex() does not emit activated(), so the signal is emitted by hand to act
            // as a user's choice.
            emit combo->activated(index);
        }
        import->findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
    });
    trigger(w, "myLoadData");
    QCOMPARE(log.texts(), QStringList{QStringLiteral("数据导入成功！")});

    // The grid keeps the unsaved edit and shows the imported records after its rows.
    QVERIFY(w.isModified());
    // Four rows: the edited record, two imported ones and the entry row.
    QCOMPARE(w.sheet()->rowCount(), 4);
    QCOMPARE(w.sheet()->cellText(0, 0), QStringLiteral("edited"));
    QStringList imported{w.sheet()->cellText(1, 0), w.sheet()->cellText(2, 0)};
    // The two imported records can appear in either order, so their names are sorted before
    // comparing.
    imported.sort();
    QCOMPARE(imported, (QStringList{QStringLiteral("1001"), QStringLiteral("1002")}));
    QVERIFY(w.sheet()->cellText(1, 1).startsWith(pictures));

    trigger(w, "mySave");
    const QList<QStringList> stored = readTableTexts(fx.tablePath(QStringLiteral("t")));
    // The saved table holds the edited record and both imported ones.
    QCOMPARE(stored.size(), 3);
    QCOMPARE(stored.at(0).at(0), QStringLiteral("edited"));
}

// A picture field's cells show a thumbnail of the photo, decoded off the GUI thread; a path
// stored relative to the program folder is read from there; a missing file shows its path only.
void tst_Tables::photoThumbnails()
{
    MessageLog log;
    EditorFixture fx;
    // The program folder: the table folder lies below its "table" folder.
    const QString program = fx.root() + QStringLiteral("/prog");
    const QString tables = program + QStringLiteral("/table/卡");
    QDir().mkpath(tables);
    // A program folder with table, template and photos folders, so relative photo paths resolve
    // against it.
    QDir().mkpath(program + QStringLiteral("/template"));
    QDir().mkpath(program + QStringLiteral("/photos"));
    QImage photo(300, 400, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    QVERIFY(photo.save(program + QStringLiteral("/photos/a.jpg")));
    writeTable(tables + QStringLiteral("/t.DBF"), {textField(QStringLiteral("name")), textField(QStringLiteral("photo"))},
               {{QStringLiteral("1"), QStringLiteral("photos/a.jpg")}, {QStringLiteral("2"), QStringLiteral("photos/gone.jpg")}});
    writeFieldList(fx.root() + QStringLiteral("/fields.cds"), kFields);
    TXLSheetDesigner w;
    // start() is called before show() and is given the field list by absolute path.
    w.start(tables, fx.root() + QStringLiteral("/fields.cds"));
    w.show();
    PhotoThumbnails *thumbs = w.thumbnails();
    QVERIFY(thumbs);
    QTRY_VERIFY(!thumbs->thumbnail(QStringLiteral("photos/a.jpg")).isNull());
    const QImage t = thumbs->thumbnail(QStringLiteral("photos/a.jpg"));
    // A 300×400 photo scaled to a height of 48 keeps its 3:4 shape: 300 × 48 / 400 = 36 wide.
    QCOMPARE(t.height(), 48);
    QCOMPARE(t.width(), 36);
    QCOMPARE(QColor(t.pixel(18, 24)).green() > 80, true);
    thumbs->thumbnail(QStringLiteral("photos/gone.jpg"));
    // The missing file's decode is requested, all decodes are waited for, and queued results get
    // time to arrive, so a null result means no thumbnail is stored, not that the decode is still
    // pending.
    thumbs->waitForDecodes();
    QTest::qWait(20);
    QVERIFY(thumbs->thumbnail(QStringLiteral("photos/gone.jpg")).isNull());
    QVERIFY(log.messages.isEmpty());
}

// The window opens where and as large as the user left it.
void tst_Tables::windowPlaceRemembered()
{
    MessageLog log;
    EditorFixture fx;
    QDir().mkpath(fx.tableFolder());
    {
        TXLSheetDesigner w;
        fx.start(w, kFields);
        w.show();
        w.resize(640, 480);
        QVERIFY(w.close());
    }
    TXLSheetDesigner again;
    // The size is checked straight after construction, before start() or show().
    QCOMPARE(again.size(), QSize(640, 480));
}

void tst_Tables::hundredThousandRows()
{
    MessageLog log;
    EditorFixture fx;
    QDir().mkpath(fx.tableFolder());
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        rows.push_back({QStringLiteral("name %1").arg(i), QStringLiteral("%1.jpg").arg(i)});
    writeTable(fx.tablePath(QStringLiteral("big")), {textField(QStringLiteral("name")), textField(QStringLiteral("photo"))}, rows);
    TXLSheetDesigner w;
    fx.start(w, kFields);
    QVERIFY(log.messages.isEmpty());
    // 100000 records plus the entry row.
    QCOMPARE(w.sheet()->rowCount(), 100001);
    w.grid()->moveTo(99999, 1);
    // Column 1 is B and rows count from 1, so row index 99999 shows B100000.
    QCOMPARE(w.statusText(2), QStringLiteral("B100000"));
    QCOMPARE(w.sheet()->data(w.sheet()->index(99999, 1)).toString(), QStringLiteral("99999.jpg"));
    QTest::keyClick(w.grid(), Qt::Key_Down);   // onto the entry row
    typeCell(w.grid(), QStringLiteral("new"));
    trigger(w, "mySave");
    // The value typed into the entry row becomes record 100001 when saved.
    QCOMPARE(readTableTexts(fx.tablePath(QStringLiteral("big"))).size(), 100001);
}

QTEST_MAIN(tst_Tables)
#include "tst_Tables.moc"
