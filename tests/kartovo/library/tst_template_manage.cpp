// The template manager on a real template folder: types and templates added, renamed and
// deleted, with the mirrored table folders following.
#include "support_library.h"

#include "library/TemplateManage_U.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

// Each test slot works on a fresh LibraryFolder, and most open one manager dialog on it through
// openManager; a slot ending in _data supplies the rows for the slot of the same name.
class TestTemplateManage : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before each test function and before each data row of a data-driven one,
    // so no row sees folders or messages left by another.
    void init()
    {
        m_folder = std::make_unique<LibraryFolder>();
    }
    void cleanup()
    {
        // The dialog is destroyed before the folder, so it never outlives the folder it was opened
        // on.
        m_dialog.reset();
        m_folder.reset();
    }

    void addTypeRefusedWhilePendingAndNextProposal();
    void refusedTypeNames_data();
    void refusedTypeNames();
    void deleteLeavesTableFolders_data();
    void deleteLeavesTableFolders();
    void renameTypeMovesTableFolder();
    void renameTemplateMovesTableFolder_data();
    void renameTemplateMovesTableFolder();
    void templateNameRefusals_data();
    void templateNameRefusals();
    void newTemplateHasNoPage();
    void damagedTemplateIsNotWrittenOver();
    void sizeBoxesRefuseWhatIsNoSize_data();
    void sizeBoxesRefuseWhatIsNoSize();
    void treeShowsWholeNames();

private:
    TTemplateManage_F &openManager()
    {
        // Assigning a new dialog destroys any earlier one; each test writes its files first, and
        // the tree of the opened dialog shows them.
        m_dialog = std::make_unique<TTemplateManage_F>();
        m_dialog->show();
        return *m_dialog;
    }
    // QTest::mouseClick presses and releases the left button at the button's centre, so the click
    // reaches the same signal a user click would.
    static void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    std::unique_ptr<LibraryFolder> m_folder;
    std::unique_ptr<TTemplateManage_F> m_dialog;
};

// Walks one pending node through refusal, save, a second proposal, cancel, replacement by a
// selection, and deletion of a pending template.
void TestTemplateManage::addTypeRefusedWhilePendingAndNextProposal()
{
    // Only type A exists when the dialog opens, and the tree shows what was on disk at that point.
    m_folder->mkdir(QStringLiteral("template/A"));
    TTemplateManage_F &dlg = openManager();
    // With nothing selected, page 0 shows and both name boxes are disabled.
    QCOMPARE(dlg.Notebook1->currentIndex(), 0);
    QVERIFY(!dlg.edt_typeName->isEnabled());
    QVERIFY(!dlg.edt_Name->isEnabled());

    // ToolButton1 proposes a type under the root node, found by the empty path; the pending node
    // becomes current and page 1 opens with its name editable.
    click(dlg.ToolButton1);
    QTreeWidgetItem *pending = dlg.PendingNode;
    QVERIFY(pending);
    QCOMPARE(pending->text(0), QStringLiteral("新建类型"));
    QCOMPARE(library::nodeKind(pending), int(NewTypeNode));
    QCOMPARE(pending->parent(), findNode(dlg.TreeView1, QString()));
    QCOMPARE(dlg.TreeView1->currentItem(), pending);
    QCOMPARE(dlg.Notebook1->currentIndex(), 1);
    QCOMPARE(dlg.edt_typeName->text(), QStringLiteral("新建类型"));
    QVERIFY(dlg.edt_typeName->isEnabled());

    // While a node is pending, adding and editing are refused.
    for (QToolButton *b : {dlg.ToolButton1, dlg.ToolButton9, dlg.ToolButton6})
        click(b);
    // Each of the three clicks logs the same message, hence three equal texts; the pending node is
    // the same pointer and the root still has only A and it.
    QCOMPARE(m_folder->messageTexts(), QStringList(3, QStringLiteral("正在编辑，请保存后再操作！")));
    QCOMPARE(dlg.PendingNode, pending);
    QCOMPARE(findNode(dlg.TreeView1, QString())->childCount(), 2);

    // Saving creates the folder and turns the pending item into a type node in place, so the
    // earlier pointer stays valid.
    click(dlg.SaveTypeBtn);
    QVERIFY(QFileInfo(m_folder->path(QStringLiteral("template/新建类型"))).isDir());
    QCOMPARE(library::nodeKind(pending), int(TypeNode));
    QVERIFY(!dlg.PendingNode);
    QVERIFY(!dlg.edt_typeName->isEnabled());

    // The next proposal under the same node skips the saved name.
    QVERIFY(selectNode(dlg.TreeView1, QString()));
    // The default name is now taken by the saved folder, so the proposal becomes the default with
    // 1 appended.
    click(dlg.ToolButton1);
    QCOMPARE(dlg.edt_typeName->text(), QStringLiteral("新建类型1"));

    // An existing type is refused and the proposal comes back.
    m_folder->messages.clear();
    // Typing the existing name A is refused, and both the box and the node go back to the proposal
    // rather than keeping A.
    retype(dlg.edt_typeName, QStringLiteral("A"));
    click(dlg.SaveTypeBtn);
    QCOMPARE(m_folder->messageTexts(), QStringList{QStringLiteral("已经存在该类型，请重新输入！")});
    QCOMPARE(dlg.edt_typeName->text(), QStringLiteral("新建类型1"));
    QCOMPARE(dlg.PendingNode->text(0), QStringLiteral("新建类型1"));

    // Cancelling removes the node from the tree and leaves no folder behind.
    click(dlg.cancelTypeBtn);
    QVERIFY(!dlg.PendingNode);
    QVERIFY(!findNode(dlg.TreeView1, QStringLiteral("新建类型1")));
    QVERIFY(!m_folder->exists(QStringLiteral("template/新建类型1")));

    // Selecting another node drops a pending one.
    click(dlg.ToolButton1);
    QVERIFY(dlg.PendingNode);
    // Selecting A discards the pending node, and the type page now shows A's name.
    QVERIFY(selectNode(dlg.TreeView1, QStringLiteral("A")));
    QVERIFY(!dlg.PendingNode);
    QCOMPARE(treeShape(dlg.TreeView1), (QStringList{"A:1", "新建类型:1"}));
    QCOMPARE(dlg.Notebook1->currentIndex(), 1);
    QCOMPARE(dlg.edt_typeName->text(), QStringLiteral("A"));

    // "删除" drops a pending node without a question and writes nothing.
    m_folder->messages.clear();
    // ToolButton9 proposes a template under the selected type A; ToolButton8 then drops it without
    // asking, so no message is logged.
    click(dlg.ToolButton9);
    QVERIFY(findNode(dlg.TreeView1, QStringLiteral("A/新建模板")));
    click(dlg.ToolButton8);
    QVERIFY(!dlg.PendingNode);
    QVERIFY(m_folder->messages.isEmpty());
    QVERIFY(!findNode(dlg.TreeView1, QStringLiteral("A/新建模板")));
    QCOMPARE(treeShape(dlg.TreeView1), (QStringList{"A:1", "新建类型:1"}));
    QVERIFY(!m_folder->exists(QStringLiteral("template/A/新建模板.tml")));
}

void TestTemplateManage::refusedTypeNames_data()
{
    // One row each for a path separator, the parent-folder name and a character refused in names.
    QTest::addColumn<QString>("name");
    QTest::newRow("separator") << "a/b";
    QTest::newRow("parent folder") << "..";
    QTest::newRow("refused character") << "a|b";
}

void TestTemplateManage::refusedTypeNames()
{
    QFETCH(QString, name);
    TTemplateManage_F &dlg = openManager();
    click(dlg.ToolButton1);
    retype(dlg.edt_typeName, name);
    click(dlg.SaveTypeBtn);
    // Exactly one message, containing the phrase shared by the name-character refusals.
    QCOMPARE(m_folder->messages.size(), 1);
    QVERIFY(m_folder->messages.first().text.contains(QStringLiteral("不能含有")));
    // The node stays pending so the name can be corrected.
    QVERIFY(dlg.PendingNode);
    // An empty template folder and a root holding only table and template show that no name, ".."
    // included, created a folder anywhere.
    QCOMPARE(QDir(m_folder->path(QStringLiteral("template"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{});
    QCOMPARE(QDir(m_folder->path(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"table", "template"}));
}

void TestTemplateManage::deleteLeavesTableFolders_data()
{
    // node is the tree path to delete; question the exact confirmation text; gone lists paths
    // present until confirmation and absent after; kept lists paths that must survive; hidden
    // lists extra files created before the dialog opens.
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("gone");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("hidden"); // files a file manager leaves in the folders

    QTest::newRow("type") << "A" << "删除选择的类型名，包含的模板也将一起删除，是否继续?"
                          << QStringList{"template/A"} << QStringList{"template/C/w.tml"} << QStringList{};
    // The hidden files go with the type folder; another type's stay.
    QTest::newRow("type with hidden files")
        << "A" << "删除选择的类型名，包含的模板也将一起删除，是否继续?" << QStringList{"template/A"}
        << QStringList{"template/C/w.tml", "template/C/.directory"}
        << QStringList{"template/A/.directory", "template/A/Sub/.directory", "template/A/.thumbs/x.png",
                       "template/C/.directory"};
    // Deleting one template leaves its type folder, the nested Sub template and the type's hidden
    // file.
    QTest::newRow("template") << "A/x" << "删除选择的模板，是否继续？"
                              << QStringList{"template/A/x.tml"}
                              << QStringList{"template/A/Sub/y.tml", "template/C/w.tml", "template/A/.directory"}
                              << QStringList{"template/A/.directory"};
}

void TestTemplateManage::deleteLeavesTableFolders()
{
    QFETCH(QString, node);
    QFETCH(QString, question);
    QFETCH(QStringList, gone);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, hidden);
    // Templates A/x, A/Sub/y and C/w, the first two with a table folder of the same path under
    // table.
    m_folder->writeTemplate(QStringLiteral("template/A/x.tml"));
    m_folder->writeTemplate(QStringLiteral("template/A/Sub/y.tml"));
    m_folder->writeTemplate(QStringLiteral("template/C/w.tml"));
    m_folder->touch(QStringLiteral("table/A/x/名单.DBF"));
    m_folder->touch(QStringLiteral("table/A/Sub/y/名单.DBF"));
    // The table files are checked as kept in every row: deleting a type or a template leaves the
    // table folders alone.
    const QStringList tables{"table/A/x/名单.DBF", "table/A/Sub/y/名单.DBF"};
    for (const QString &f : hidden)
        m_folder->touch(f);

    TTemplateManage_F &dlg = openManager();
    QVERIFY(selectNode(dlg.TreeView1, node));
    // The first question is answered no: one question with its title and text, and nothing is
    // removed.
    m_folder->answers = {false};
    click(dlg.ToolButton8);
    QCOMPARE(m_folder->messages.size(), 1);
    QCOMPARE(m_folder->messages.first().kind, Dialogs::Kind::Question);
    QCOMPARE(m_folder->messages.first().title, QStringLiteral("删除选择项"));
    QCOMPARE(m_folder->messages.first().text, question);
    for (const QString &f : gone)
        QVERIFY2(m_folder->exists(f), qPrintable(f));
    QVERIFY(findNode(dlg.TreeView1, node));

    // No answer is left queued for the second question, and the deletion goes ahead.
    click(dlg.ToolButton8);
    for (const QString &f : gone)
        QVERIFY2(!m_folder->exists(f), qPrintable(f));
    for (const QString &f : kept + tables)
        QVERIFY2(m_folder->exists(f), qPrintable(f));
    QCOMPARE(m_folder->messages.size(), 2); // the question only, no error
    QVERIFY(!findNode(dlg.TreeView1, node));
    // The other type's template is still listed.
    QVERIFY(findNode(dlg.TreeView1, QStringLiteral("C/w")));
}

void TestTemplateManage::renameTypeMovesTableFolder()
{
    // Type A holds a template and a nested folder with its own template; both have table folders
    // to follow the rename.
    const TemplateFile x = m_folder->writeTemplate(QStringLiteral("template/A/x.tml"));
    m_folder->writeTemplate(QStringLiteral("template/A/Sub/y.tml"));
    m_folder->mkdir(QStringLiteral("template/C"));
    m_folder->touch(QStringLiteral("table/A/x/名单.DBF"));
    m_folder->touch(QStringLiteral("table/A/Sub/y/名单.DBF"));

    TTemplateManage_F &dlg = openManager();
    QVERIFY(selectNode(dlg.TreeView1, QStringLiteral("A")));
    // ToolButton6 starts editing the selected type: EditExisting is set and OldName keeps A for
    // the rename.
    click(dlg.ToolButton6);
    QVERIFY(dlg.EditExisting);
    QCOMPARE(dlg.OldName, QStringLiteral("A"));
    QVERIFY(dlg.edt_typeName->isEnabled());

    // The name of another type is refused by the file system; the old name returns.
    retype(dlg.edt_typeName, QStringLiteral("C"));
    click(dlg.SaveTypeBtn);
    QCOMPARE(m_folder->messageTexts(),
             QStringList{QStringLiteral("修改保存出错，请检查是否类型下有文件被占用或已存在该类型名！")});
    QCOMPARE(dlg.edt_typeName->text(), QStringLiteral("A"));
    QCOMPARE(dlg.TreeView1->currentItem()->text(0), QStringLiteral("A"));
    QVERIFY(m_folder->exists(QStringLiteral("template/A/x.tml")));
    // C stays empty, so nothing was moved into it.
    QCOMPARE(QDir(m_folder->path(QStringLiteral("template/C"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{});

    retype(dlg.edt_typeName, QStringLiteral("证件"));
    click(dlg.SaveTypeBtn);
    // The successful rename logs nothing new, so the count stays at the one refusal.
    QCOMPARE(m_folder->messages.size(), 1);
    QVERIFY(!dlg.edt_typeName->isEnabled());
    QVERIFY(!m_folder->exists(QStringLiteral("template/A")));
    // The moved template reads back equal to what was written.
    QCOMPARE(ReadTemplateFile(m_folder->path(QStringLiteral("template/证件/x.tml"))), x);
    QVERIFY(m_folder->exists(QStringLiteral("template/证件/Sub/y.tml")));
    // The table folder is renamed with the type, the nested Sub/y included.
    QVERIFY(!m_folder->exists(QStringLiteral("table/A")));
    QVERIFY(m_folder->exists(QStringLiteral("table/证件/x/名单.DBF")));
    QVERIFY(m_folder->exists(QStringLiteral("table/证件/Sub/y/名单.DBF")));
    // The nested folder Sub carries the same number as a type, while its template y and x carry
    // the number of a template.
    QCOMPARE(treeShape(dlg.TreeView1),
             (QStringList{"C:1", "证件/Sub/y:2", "证件/Sub:1", "证件/x:2", "证件:1"}));
}

void TestTemplateManage::renameTemplateMovesTableFolder_data()
{
    QTest::addColumn<QString>("type");
    // The type prefix ends with its slash, so concatenation gives template/A/x.tml, or
    // template/x.tml for the root row.
    QTest::newRow("in a type") << "A/";
    QTest::newRow("at the root") << "";
}

void TestTemplateManage::renameTemplateMovesTableFolder()
{
    QFETCH(QString, type);
    const TemplateFile before = m_folder->writeTemplate(QStringLiteral("template/") + type + QStringLiteral("x.tml"));
    m_folder->touch(QStringLiteral("table/") + type + QStringLiteral("x/名单.DBF"));

    TTemplateManage_F &dlg = openManager();
    QVERIFY(selectNode(dlg.TreeView1, type + QStringLiteral("x")));
    // Selecting a template opens page 2 with the record's values; width and height show with five
    // decimals, and the name box stays disabled until ToolButton6.
    QCOMPARE(dlg.Notebook1->currentIndex(), 2);
    QCOMPARE(dlg.edt_Name->text(), QStringLiteral("x"));
    QCOMPARE(dlg.edt_Memo->text(), QStringLiteral("说明"));
    QCOMPARE(dlg.edt_Width->text(), QStringLiteral("85.60000"));
    QCOMPARE(dlg.edt_height->text(), QStringLiteral("54.00000"));
    QCOMPARE(dlg.edt_Resolution->text(), QStringLiteral("300"));
    QVERIFY(!dlg.edt_Name->isEnabled());

    click(dlg.ToolButton6);
    QVERIFY(dlg.edt_Name->isEnabled());
    retype(dlg.edt_Name, QStringLiteral("员工证"));
    retype(dlg.edt_Memo, QStringLiteral("新说明"));
    click(dlg.saveTemplateBtn);
    QVERIFY2(m_folder->messages.isEmpty(), qPrintable(m_folder->messageTexts().join(QLatin1Char('\n'))));

    // The old file is gone and the new one is named after the new name.
    QVERIFY(!m_folder->exists(QStringLiteral("template/") + type + QStringLiteral("x.tml")));
    const TemplateFile after = ReadTemplateFile(m_folder->path(QStringLiteral("template/") + type + QStringLiteral("员工证.tml")));
    QCOMPARE(after.sName, QStringLiteral("员工证"));
    QCOMPARE(after.sMemo, QStringLiteral("新说明"));
    // Pages and field list travel with the record; the size is read back from "%.5f".
    QCOMPARE(after.pages, before.pages);
    QCOMPARE(after.fields, before.fields);
    // The saved width is a float: 85.60000 read back becomes 85.6f, which as a double is
    // 85.5999984741211, so the test widens 85.6f rather than comparing with 85.6.
    QCOMPARE(after.fWidth.value_or(0), double(85.6f));
    QCOMPARE(after.iResolution.value_or(0), 300);
    // The table folder follows the rename within the same type prefix.
    QVERIFY(!m_folder->exists(QStringLiteral("table/") + type + QStringLiteral("x")));
    QVERIFY(m_folder->exists(QStringLiteral("table/") + type + QStringLiteral("员工证/名单.DBF")));
    // The renamed node stays current and editing ends.
    QCOMPARE(dlg.TreeView1->currentItem()->text(0), QStringLiteral("员工证"));
    QVERIFY(!dlg.edt_Name->isEnabled());
}

void TestTemplateManage::templateNameRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // The "Z" row shows that the duplicate check ignores letter case; "unsafe" is a marker, not a
    // text, and its row checks only for the phrase of the name-character refusals.
    QTest::newRow("another template") << "z" << "已存在该模板，请重新输入！";
    QTest::newRow("another template, other letter case") << "Z" << "已存在该模板，请重新输入！";
    QTest::newRow("empty") << "" << "名称不能为空，请重新输入！";
    QTest::newRow("separator") << "../x" << "unsafe";
}

void TestTemplateManage::templateNameRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    m_folder->writeTemplate(QStringLiteral("template/A/x.tml"));
    m_folder->writeTemplate(QStringLiteral("template/A/z.tml"));
    // The raw bytes are kept to prove that no refusal writes either file.
    const QByteArray x = m_folder->bytes(QStringLiteral("template/A/x.tml"));
    const QByteArray z = m_folder->bytes(QStringLiteral("template/A/z.tml"));

    TTemplateManage_F &dlg = openManager();
    QVERIFY(selectNode(dlg.TreeView1, QStringLiteral("A/x")));
    click(dlg.ToolButton6);
    retype(dlg.edt_Name, name);
    click(dlg.saveTemplateBtn);

    QCOMPARE(m_folder->messages.size(), 1);
    if (message == QLatin1String("unsafe"))
        QVERIFY(m_folder->messages.first().text.contains(QStringLiteral("不能含有")));
    else
        QCOMPARE(m_folder->messages.first().text, message);
    QCOMPARE(m_folder->bytes(QStringLiteral("template/A/x.tml")), x);
    QCOMPARE(m_folder->bytes(QStringLiteral("template/A/z.tml")), z);
    // Only the two original files remain in A: nothing was renamed or created.
    QCOMPARE(QDir(m_folder->path(QStringLiteral("template/A"))).entryList(QDir::Files), (QStringList{"x.tml", "z.tml"}));
    // The box stays enabled so the name can be corrected.
    QVERIFY(dlg.edt_Name->isEnabled());

    // A new template may not take the name either.
    m_folder->messages.clear();
    // ToolButton9 now proposes a new template beside x; the taken name z is refused the same way
    // and z.tml is untouched.
    click(dlg.ToolButton9);
    retype(dlg.edt_Name, QStringLiteral("z"));
    click(dlg.saveTemplateBtn);
    QCOMPARE(m_folder->messageTexts(), QStringList{QStringLiteral("已存在该模板，请重新输入！")});
    QCOMPARE(m_folder->bytes(QStringLiteral("template/A/z.tml")), z);
}

// Long names are shown whole, also two levels down in a type that opens collapsed.
void TestTemplateManage::treeShowsWholeNames()
{
    const QString longName = QStringLiteral("信息工程学院二零二六级全日制研究生入学报到证件");
    // The long name sits two folder levels below template.
    m_folder->writeTemplate(QStringLiteral("template/学生/研究生/%1.tml").arg(longName));
    TTemplateManage_F &dlg = openManager();
    // Waiting for exposure gives the tree its real geometry before any rect is measured.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Types open collapsed, so the tree is expanded before the node's rect is taken.
    dlg.TreeView1->expandAll();
    QTreeWidgetItem *node = findNode(dlg.TreeView1, QStringLiteral("学生/研究生/") + longName);
    QVERIFY(node);
    const QRect text = dlg.TreeView1->visualItemRect(node);
    // The item's rect ends inside the viewport, so no part of the name is pushed off to the right.
    QVERIFY2(text.right() < dlg.TreeView1->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(text.right()).arg(dlg.TreeView1->viewport()->width())));
    // Wide enough for the name itself, not only for a column cut to the view.
    QVERIFY(text.width() >= dlg.TreeView1->fontMetrics().horizontalAdvance(longName));
}

void TestTemplateManage::newTemplateHasNoPage()
{
    // A template already named 新建模板 makes the next proposal take the suffix 1.
    m_folder->writeTemplate(QStringLiteral("template/A/新建模板.tml"));
    TTemplateManage_F &dlg = openManager();

    QVERIFY(selectNode(dlg.TreeView1, QStringLiteral("A")));
    click(dlg.ToolButton9);
    QTreeWidgetItem *pending = dlg.PendingNode;
    QVERIFY(pending);
    QCOMPARE(library::nodeKind(pending), int(NewTemplateNode));
    // With a type selected, the new template goes under that type.
    QCOMPARE(pending->parent(), findNode(dlg.TreeView1, QStringLiteral("A")));
    QCOMPARE(dlg.Notebook1->currentIndex(), 2);
    QCOMPARE(dlg.edt_Name->text(), QStringLiteral("新建模板1"));
    QCOMPARE(dlg.edt_Memo->text(), QString());
    // A new template proposes 210 by 297 at 72 with an empty memo.
    QCOMPARE(dlg.edt_Width->text(), QStringLiteral("210"));
    QCOMPARE(dlg.edt_height->text(), QStringLiteral("297"));
    QCOMPARE(dlg.edt_Resolution->text(), QStringLiteral("72"));

    // "取消" drops the pending node and writes nothing.
    click(dlg.cancelTemplateBtn);
    QVERIFY(!dlg.PendingNode);
    // Cancelling leaves only A and its existing template.
    QCOMPARE(treeShape(dlg.TreeView1), (QStringList{"A/新建模板:2", "A:1"}));

    // With a template selected the new one becomes its sibling.
    QVERIFY(selectNode(dlg.TreeView1, QStringLiteral("A/新建模板")));
    click(dlg.ToolButton9);
    retype(dlg.edt_Name, QStringLiteral("会员卡"));
    retype(dlg.edt_Width, QStringLiteral("85.6"));
    retype(dlg.edt_height, QStringLiteral("54"));
    retype(dlg.edt_Resolution, QStringLiteral("300"));
    click(dlg.saveTemplateBtn);
    QVERIFY2(m_folder->messages.isEmpty(), qPrintable(m_folder->messageTexts().join(QLatin1Char('\n'))));

    const TemplateFile t = ReadTemplateFile(m_folder->path(QStringLiteral("template/A/会员卡.tml")));
    QCOMPARE(t.sName, QStringLiteral("会员卡"));
    // A template made here has neither a page list nor a field list in its file.
    QVERIFY(!t.hasPageList);
    QVERIFY(!t.hasFieldList);
    // 85.6 is kept as a float and reads back as 85.5999984741211; 54 is exact in a float.
    QCOMPARE(t.fWidth.value_or(0), 85.5999984741211);
    QCOMPARE(t.fHeight.value_or(0), 54.0);
    QCOMPARE(t.iResolution.value_or(0), 300);
    QVERIFY(!dlg.PendingNode);
    QVERIFY(!dlg.edt_Name->isEnabled());
    // The new template sits beside the existing one under A.
    QCOMPARE(treeShape(dlg.TreeView1), (QStringList{"A/会员卡:2", "A/新建模板:2", "A:1"}));
}

void TestTemplateManage::damagedTemplateIsNotWrittenOver()
{
    // A file that does not parse is reported when selected, and editing it must neither replace
    // nor rename it.
    m_folder->touch(QStringLiteral("template/坏.tml"), "not a template");
    TTemplateManage_F &dlg = openManager();

    QVERIFY(selectNode(dlg.TreeView1, QStringLiteral("坏")));
    // Selecting the damaged template logs exactly one error.
    QCOMPARE(m_folder->messages.size(), 1);
    QCOMPARE(m_folder->messages.first().kind, Dialogs::Kind::Error);

    click(dlg.ToolButton6);
    retype(dlg.edt_Name, QStringLiteral("好"));
    retype(dlg.edt_Width, QStringLiteral("85.6"));
    retype(dlg.edt_height, QStringLiteral("54"));
    retype(dlg.edt_Resolution, QStringLiteral("300"));
    click(dlg.saveTemplateBtn);
    // Saving logs a second error; the damaged bytes stay as they were and no file under the new
    // name appears.
    QCOMPARE(m_folder->messages.size(), 2);
    QCOMPARE(m_folder->messages.last().kind, Dialogs::Kind::Error);
    QCOMPARE(m_folder->bytes(QStringLiteral("template/坏.tml")), QByteArray("not a template"));
    QVERIFY(!m_folder->exists(QStringLiteral("template/好.tml")));
}

void TestTemplateManage::sizeBoxesRefuseWhatIsNoSize_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<QString>("message");
    // Each message names the box by its label: two rows for width, two for height, one for
    // resolution.
    QTest::newRow("letters") << "abc" << "54" << "300" << "“页面宽度”不是有效的数值：“abc”，请重新输入！";
    // A comma is refused, so only a point separates decimals.
    QTest::newRow("decimal comma") << "85,6" << "54" << "300" << "“页面宽度”不是有效的数值：“85,6”，请重新输入！";
    QTest::newRow("empty") << "85.6" << "" << "300" << "“页面高度”不能为空，请输入一个数值！";
    // Sizes must lie above 0 and at most 10000; -54 is below.
    QTest::newRow("negative") << "85.6" << "-54" << "300" << "“页面高度”必须大于 0 且不大于 10000，请重新输入！";
    // The resolution must be a whole number.
    QTest::newRow("resolution fraction") << "85.6" << "54" << "299.5" << "“像素”必须是整数，请重新输入！";
}

// What is not a size is refused with a message naming the box, and no file is written.
void TestTemplateManage::sizeBoxesRefuseWhatIsNoSize()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, resolution);
    QFETCH(QString, message);
    m_folder->mkdir(QStringLiteral("template/A"));
    TTemplateManage_F &dlg = openManager();
    QVERIFY(selectNode(dlg.TreeView1, QStringLiteral("A")));
    click(dlg.ToolButton9);
    retype(dlg.edt_Name, QStringLiteral("会员卡"));
    retype(dlg.edt_Width, width);
    retype(dlg.edt_height, height);
    retype(dlg.edt_Resolution, resolution);
    click(dlg.saveTemplateBtn);
    // Exactly that one message is logged.
    QCOMPARE(m_folder->messageTexts(), QStringList{message});
    // The node stays pending and no file is written.
    QVERIFY(dlg.PendingNode);
    QVERIFY(!m_folder->exists(QStringLiteral("template/A/会员卡.tml")));
}

QTEST_MAIN(TestTemplateManage)
#include "tst_template_manage.moc"
