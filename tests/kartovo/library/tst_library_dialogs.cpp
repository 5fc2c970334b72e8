// The tree of the template library and the open, save-as and new-template dialogs, driven
// as a person would on a real template folder.
#include "support_library.h"

#include "library/OpenTemplate_U.h"
#include "library/TemplateEdit_U.h"
#include "pages/CardSizeBox.h"
#include "library/TemplateSaveAs_U.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

// Each test drives one library dialog over a fresh throw-away program folder and reads its answers
// from the message recorder.
class TestLibraryDialogs : public QObject
{
    Q_OBJECT

private slots:
    // init runs before every test function and every data row, so each starts with empty template
    // and table folders and no recorded messages.
    void init() { m_folder = std::make_unique<LibraryFolder>(); }
    void cleanup() { m_folder.reset(); }

    void emptyOrMissingTemplateFolder_data();
    void emptyOrMissingTemplateFolder();
    void treeListsTypesAndLowerCaseTemplates();
    void openGivesTheChosenTemplate();
    void saveAs_data();
    void saveAs();
    void newTemplateWritesOnePage_data();
    void newTemplateWritesOnePage();
    void newTemplateRefusals_data();
    void newTemplateRefusals();

private:
    // Owned here so that cleanup can destroy the folder between tests, before the next init builds
    // a new one.
    std::unique_ptr<LibraryFolder> m_folder;
};

void TestLibraryDialogs::emptyOrMissingTemplateFolder_data()
{
    QTest::addColumn<bool>("missing");
    QTest::newRow("empty") << false;
    QTest::newRow("missing") << true;
}

// Whether the template folder is empty or missing altogether, the dialog must show the same single
// root, 模板库, with no children, selected and expanded.
void TestLibraryDialogs::emptyOrMissingTemplateFolder()
{
    QFETCH(bool, missing);
    if (missing)
        QVERIFY(QDir(m_folder->path(QStringLiteral("template"))).removeRecursively());

    TOpenTemplate_F dialog;
    dialog.show();
    QCOMPARE(dialog.TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem *root = dialog.TreeView1->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("模板库"));
    QCOMPARE(root->childCount(), 0);
    QCOMPARE(dialog.TreeView1->currentItem(), root);
    QVERIFY(root->isExpanded());

    // "确定" on anything but a template leaves the dialog open.
    QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    // With only the root chosen, the dialog stays visible, gives no path and shows no message box.
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.ResultPath().isEmpty());
    QVERIFY(m_folder->messages.isEmpty());
}

// Only lower-case .tml files become templates, shown without the extension. B.TML, c.Tml, z.TML,
// readme.txt, v1.tml.bak and anything starting with "." are left out, while the empty 空类型 folder
// still appears. In the expected lists, kind 1 marks folders and kind 2 templates.
void TestLibraryDialogs::treeListsTypesAndLowerCaseTemplates()
{
    for (const char *file : {"template/a.tml", "template/B.TML", "template/c.Tml", "template/readme.txt",
                             "template/.hidden.tml", "template/.cache/d.tml", "template/A/x.tml",
                             "template/A/Sub/y.tml", "template/A/Sub/z.TML", "template/A/v1.tml.bak"})
        m_folder->touch(QString::fromLatin1(file));
    m_folder->mkdir(QStringLiteral("template/空类型"));

    TOpenTemplate_F open;
    open.show();
    QCOMPARE(treeShape(open.TreeView1),
             (QStringList{"A/Sub/y:2", "A/Sub:1", "A/x:2", "A:1", "a:2", "空类型:1"}));

    // The save-as and new-template dialogs show the same folders but none of the templates.
    const QStringList typesOnly{"A/Sub:1", "A:1", "空类型:1"};
    TTemplateSaveAs_F saveAs;
    saveAs.show();
    QCOMPARE(treeShape(saveAs.TreeView1), typesOnly);
    TTemplateEdit_F edit;
    edit.show();
    QCOMPARE(treeShape(edit.TreeView1), typesOnly);
}

void TestLibraryDialogs::openGivesTheChosenTemplate()
{
    m_folder->touch(QStringLiteral("template/A/x.tml"));
    m_folder->touch(QStringLiteral("template/根.tml"));

    TOpenTemplate_F dialog;
    dialog.show();
    QVERIFY(selectNode(dialog.TreeView1, QStringLiteral("A")));
    // A folder chosen in the open dialog is not an answer, so it stays open.
    QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    QVERIFY(dialog.isVisible());

    QVERIFY(selectNode(dialog.TreeView1, QStringLiteral("A/x")));
    QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    // A template node accepts the dialog and gives the full path of its .tml file; a template at
    // the root works the same way.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.ResultPath(), m_folder->path(QStringLiteral("template/A/x.tml")));

    TOpenTemplate_F again;
    again.show();
    QVERIFY(selectNode(again.TreeView1, QStringLiteral("根")));
    QTest::mouseClick(again.okButton, Qt::LeftButton);
    QCOMPARE(again.ResultPath(), m_folder->path(QStringLiteral("template/根.tml")));

    QTest::mouseClick(again.cancelButton, Qt::LeftButton);
}

void TestLibraryDialogs::saveAs_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message"); // empty: accepted; "unsafe": the name is refused

    QTest::newRow("root") << "" << "新卡" << "";
    QTest::newRow("type") << "A" << "工牌" << "";
    // x exists only in A, so the same name is free at the root.
    QTest::newRow("name of another folder's template") << "" << "x" << "";
    QTest::newRow("empty") << "A" << "" << "模板名称不能为空！";
    QTest::newRow("exists") << "A" << "x" << "模板已存在，请重新输入！";
    // The existing-name check ignores case: X clashes with x.tml.
    QTest::newRow("exists, other letter case") << "A" << "X" << "模板已存在，请重新输入！";
    // OLD.TML is hidden from the tree because of its upper-case extension, yet it still blocks the
    // name old.
    QTest::newRow("upper-case file") << "A" << "old" << "模板已存在，请重新输入！";
    QTest::newRow("separator") << "" << "A/y" << "unsafe";
    QTest::newRow("parent folder") << "A" << "../y" << "unsafe";
    QTest::newRow("refused character") << "" << "a:b" << "unsafe";
}

void TestLibraryDialogs::saveAs()
{
    QFETCH(QString, node);
    QFETCH(QString, name);
    QFETCH(QString, message);
    // Both files go into A, so the A rows meet one lower-case and one upper-case existing file.
    m_folder->touch(QStringLiteral("template/A/x.tml"));
    m_folder->touch(QStringLiteral("template/A/OLD.TML"));

    TTemplateSaveAs_F dialog;
    dialog.show();
    QVERIFY(selectNode(dialog.TreeView1, node));
    retype(dialog.Edit1, name);
    // This confirms the edit holds the whole typed name, so a refusal comes from the check and not
    // from typing.
    QCOMPARE(dialog.Edit1->text(), name);
    QTest::mouseClick(dialog.okButton, Qt::LeftButton);

    if (message.isEmpty()) {
        QVERIFY(m_folder->messages.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Folder() ends with "/"; the root gives "template/" and type A gives "template/A/".
        const QString folder = m_folder->path(node.isEmpty() ? QStringLiteral("template/")
                                                             : QStringLiteral("template/") + node + QLatin1Char('/'));
        QCOMPARE(dialog.Folder(), folder);
        QCOMPARE(dialog.Name(), name);
        return;
    }
    // A refusal keeps the dialog open and shows exactly one Information box.
    QVERIFY(dialog.isVisible());
    QCOMPARE(m_folder->messages.size(), 1);
    QCOMPARE(m_folder->messages.first().kind, Dialogs::Kind::Information);
    if (message == QLatin1String("unsafe"))
        QVERIFY(m_folder->messages.first().text.contains(QStringLiteral("不能含有")));
    else
        QCOMPARE(m_folder->messages.first().text, message);
}

void TestLibraryDialogs::newTemplateWritesOnePage_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<QString>("pageName");
    QTest::addColumn<double>("fWidth");
    QTest::addColumn<double>("fHeight");
    QTest::addColumn<int>("iResolution");
    QTest::addColumn<int>("iWidth");
    QTest::addColumn<int>("iHeight");

    // 85.6 is kept as its single-precision value.
    QTest::newRow("card in a type") << "A" << "85.6" << "54" << "300" << "正面"
                                    << 85.5999984741211 << 54.0 << 300 << 1011 << 638;
    // At 72 dpi, 210 mm is 210 / 25.4 × 72 ≈ 595.3, giving 595, and 297 mm is ≈ 841.9, giving 842.
    // An empty page name is accepted and stored empty.
    QTest::newRow("A4 at 72 dpi") << "" << "210" << "297" << "72" << ""
                                  << 210.0 << 297.0 << 72 << 595 << 842;
}

void TestLibraryDialogs::newTemplateWritesOnePage()
{
    QFETCH(QString, node);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, resolution);
    QFETCH(QString, pageName);
    QFETCH(double, fWidth);
    QFETCH(double, fHeight);
    QFETCH(int, iResolution);
    QFETCH(int, iWidth);
    QFETCH(int, iHeight);
    // Folder A must exist before selectNode can find it.
    m_folder->mkdir(QStringLiteral("template/A"));

    TTemplateEdit_F dialog;
    dialog.show();
    // A new template starts as an ID-1 card at 300 dpi.
    QCOMPARE(dialog.cb_CardSize->currentIndex(), 0);
    QCOMPARE(dialog.edt_Width->text(), QStringLiteral("85.6"));
    QCOMPARE(dialog.edt_height->text(), QStringLiteral("54"));
    QCOMPARE(dialog.edt_Resolution->text(), QStringLiteral("300"));
    QCOMPARE(dialog.edt_PageName->text(), QStringLiteral("第一页"));

    // selectNode with an empty path picks the root, so the file lands directly in template/.
    QVERIFY(selectNode(dialog.TreeView1, node));
    retype(dialog.edt_Name, QStringLiteral("工牌"));
    retype(dialog.edt_Memo, QStringLiteral("员工卡"));
    dialog.edt_Width->setText(width);
    dialog.edt_height->setText(height);
    dialog.edt_Resolution->setText(resolution);
    dialog.edt_PageName->setText(pageName);
    QTest::mouseClick(dialog.okButton, Qt::LeftButton);

    QVERIFY2(m_folder->messages.isEmpty(), qPrintable(m_folder->messageTexts().join(QLatin1Char('\n'))));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QString expected = m_folder->path(QStringLiteral("template/") + (node.isEmpty() ? QString() : node + QLatin1Char('/'))
                                            + QStringLiteral("工牌.tml"));
    QCOMPARE(dialog.ResultPath(), expected);

    const TemplateFile t = ReadTemplateFile(expected);
    QCOMPARE(t.sName, QStringLiteral("工牌"));
    QCOMPARE(t.sMemo, QStringLiteral("员工卡"));
    // value_or(-1) makes a missing optional fail the comparison instead of passing as a default.
    QCOMPARE(t.fWidth.value_or(-1), fWidth);
    QCOMPARE(t.fHeight.value_or(-1), fHeight);
    QCOMPARE(t.iResolution.value_or(-1), iResolution);
    // A new template writes a page list but no field list, and its one page has empty content.
    QVERIFY(!t.hasFieldList);
    QVERIFY(t.hasPageList);
    QCOMPARE(t.pages.size(), size_t(1));
    QCOMPARE(t.pages[0].sName, pageName);
    QCOMPARE(t.pages[0].iWidth, iWidth);
    QCOMPARE(t.pages[0].iHeight, iHeight);
    QVERIFY(t.pages[0].bContext.isEmpty());
    // A standard card size comes with its sheet layout; another size has none.
    const bool card = width == QLatin1String("85.6");
    // An absent sheet layout counts as 0. The card size gets 2 columns and 5 rows.
    QCOMPARE(t.pages[0].iColCount.value_or(0), card ? 2 : 0);
    QCOMPARE(t.pages[0].iRowCount.value_or(0), card ? 5 : 0);
}

void TestLibraryDialogs::newTemplateRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pageName");
    QTest::addColumn<QString>("size");   // width, height, resolution
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");   // the box that has the focus afterwards

    const QString card = QStringLiteral("85.6 54 300");
    QTest::newRow("empty name") << "" << "第一页" << card << "名称不能为空，请重新输入！" << "edt_Name";
    QTest::newRow("exists") << "x" << "第一页" << card << "已存在该模板，请重新输入！" << "edt_Name";
    QTest::newRow("separator") << "sub/x" << "第一页" << card << "unsafe" << "edt_Name";
    QTest::newRow("parent folder") << "../x" << "第一页" << card << "unsafe" << "edt_Name";
    QTest::newRow("page name over 20 bytes") << "y" << "一二三四五六七八九十一" << card << "long" << "edt_PageName";
    QTest::newRow("width not a number") << "y" << "第一页" << "宽 54 300" << "“页面宽度”不是有效的数值：“宽”，请重新输入！" << "edt_Width";
    // In the size column, "_" marks a box left empty.
    QTest::newRow("height empty") << "y" << "第一页" << "85.6 _ 300" << "“页面高度”不能为空，请输入一个数值！" << "edt_height";
    // A width must lie in (0, 10000], so -85.6 is refused.
    QTest::newRow("negative width") << "y" << "第一页" << "-85.6 54 300" << "“页面宽度”必须大于 0 且不大于 10000，请重新输入！" << "edt_Width";
    QTest::newRow("resolution not a number") << "y" << "第一页" << "85.6 54 高分辨率" << "“像素”不是有效的数值：“高分辨率”，请重新输入！" << "edt_Resolution";
    // A resolution must lie between 1 and 65535, so 0 is refused.
    QTest::newRow("resolution zero") << "y" << "第一页" << "85.6 54 0" << "“像素”必须在 1 到 65535 之间，请重新输入！" << "edt_Resolution";
    // 5000 mm at 300 dpi is 5000 / 25.4 × 300 ≈ 59055 pixels, over the 30000 allowed per side. The
    // 54 mm height gives 638.
    QTest::newRow("too many pixels") << "y" << "第一页" << "5000 54 300" << "页面尺寸无效，宽和高必须大于 0 并且不能过大！ （59055 × 638 像素；每边最多 30000 像素）" << "edt_Width";
}

void TestLibraryDialogs::newTemplateRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, pageName);
    QFETCH(QString, size);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // Written first so the "exists" row clashes with it, and so the end of the test can show that
    // the file was left untouched.
    const TemplateFile before = m_folder->writeTemplate(QStringLiteral("template/A/x.tml"));

    TTemplateEdit_F dialog;
    dialog.show();
    QVERIFY(selectNode(dialog.TreeView1, QStringLiteral("A")));
    dialog.edt_Name->setText(name);
    dialog.edt_PageName->setText(pageName);
    // Three space-separated values fill width, height and resolution, with "_" turned into an
    // empty box.
    const QStringList typed = size.split(QLatin1Char(' '));
    dialog.edt_Width->setText(typed[0] == QLatin1String("_") ? QString() : typed[0]);
    dialog.edt_height->setText(typed[1] == QLatin1String("_") ? QString() : typed[1]);
    dialog.edt_Resolution->setText(typed[2] == QLatin1String("_") ? QString() : typed[2]);
    // Focus is parked on the memo box first, so the focus check shows the dialog itself moved
    // focus to the refused box.
    dialog.edt_Memo->setFocus();
    QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    QVERIFY(dialog.focusWidget());
    QCOMPARE(dialog.focusWidget()->objectName(), focus);

    // Every refusal keeps the dialog open with no result path and exactly one message.
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.ResultPath().isEmpty());
    QCOMPARE(m_folder->messages.size(), 1);
    const QString text = m_folder->messages.first().text;
    if (message == QLatin1String("unsafe"))
        QVERIFY(text.contains(QStringLiteral("不能含有")));
    else if (message == QLatin1String("long"))
        QVERIFY(text.contains(QStringLiteral("20")));
    else
        QCOMPARE(text, message);
    // Nothing written: the tree holds what it held.
    QCOMPARE(QDir(m_folder->path(QStringLiteral("template/A"))).entryList(QDir::Files), QStringList{"x.tml"});
    // Nothing was written at the root either; the root has no files at all.
    QCOMPARE(QDir(m_folder->path(QStringLiteral("template"))).entryList(QDir::Files), QStringList{});
    // The existing template still reads back equal to what was written, including in the "exists"
    // row.
    QCOMPARE(ReadTemplateFile(m_folder->path(QStringLiteral("template/A/x.tml"))), before);
}

// QTEST_MAIN supplies main, and the .moc include is needed for the Q_OBJECT class declared in this
// .cpp.
QTEST_MAIN(TestLibraryDialogs)
#include "tst_library_dialogs.moc"
