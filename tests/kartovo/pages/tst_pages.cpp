// Page commands of the main window with their dialogs and messages, and the page view's zoom.
#include "support_window.h"

#include "app/Main_U.h"
#include "pages/AddPage_U.h"
#include "designer/MyRuler.h"
#include "pages/PageSaveAs_U.h"
#include "designer/PageView.h"
#include "designer/editframe_U.h"
#include "inspector/Inspector_U.h"

#include "common/Error.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "document/TemplateFile.h"

#include "pages/CardSizeBox.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace {

// Fills the next "增加页" dialog and presses OK; with an empty name the dialog must stay open
// and is cancelled.
void fillAddPage(const QString &name, const QString &width, const QString &height, QString *prefill = nullptr)
{
    // The handler receives the dialog opened by the next command and first checks that it is the
    // add-page dialog.
    onNextDialog([=](QDialog *d) {
        auto *dlg = qobject_cast<TAddPage_F *>(d);
        QVERIFY(dlg);
        QCOMPARE(dlg->windowTitle(), QStringLiteral("增加页"));
        // The suggested size is read before the boxes are overwritten, as width x height.
        if (prefill)
            *prefill = dlg->edt_Width->text() + QLatin1Char('x') + dlg->edt_Height->text();
        dlg->edt_Name->setText(name);
        dlg->edt_Width->setText(width);
        dlg->edt_Height->setText(height);
        dlg->accept();
        // A dialog that refused its input stays visible after accept; rejecting it lets the
        // command return.
        if (dlg->isVisible())
            dlg->reject();
    });
}

// Types into the inspector's page name row through its cell editor, key by key.
void typePageName(TMain_F &w, const QString &text)
{
    TInspector_F &inspector = *w.inspector();
    QTableWidget *table = inspector.grid(TInspector_F::PageGrid);
    // rowOf counts from 1 here, hence the -1; column 1 holds the value.
    QTableWidgetItem *item = table->item(inspector.rowOf(TInspector_F::PageGrid, QStringLiteral("页面名称")) - 1, 1);
    table->setCurrentItem(item);
    // editItem opens the delegate's editor, which is then found as the index widget of that cell.
    table->editItem(item);
    auto *edit = qobject_cast<QLineEdit *>(table->indexWidget(table->indexFromItem(item)));
    QVERIFY(edit);
    // Selecting all makes the first character replace the old name rather than add to it.
    edit->selectAll();
    // Chinese text arrives as key events carrying the text, one character at a time.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
    // Return commits the text typed last.
    QTest::keyClick(edit, Qt::Key_Return);
    // The delegate closes its editor through a queued call.
    QCoreApplication::sendPostedEvents();
}

// Fills the "页面另存为" dialog with a name and presses OK, cancelling it if it refuses and stays open.
void fillPageSaveAs(const QString &name)
{
    onNextDialog([=](QDialog *d) {
        auto *dlg = qobject_cast<TPageSaveAs_F *>(d);
        QVERIFY(dlg);
        QCOMPARE(dlg->windowTitle(), QStringLiteral("页面另存为"));
        dlg->edt_Name->setText(name);
        dlg->accept();
        if (dlg->isVisible())
            dlg->reject();
    });
}

// The page names of a template file, in its order.
QStringList savedPageNames(const QString &path)
{
    // Names come from the file on disk, so pages added or renamed since the last save do not show.
    QStringList names;
    for (const PageRecord &rec : ReadTemplateFile(path).pages)
        names.append(rec.sName);
    return names;
}

QStringList tabNames(const TMain_F &w)
{
    // Tab names in tab order, taken from the window rather than from the file.
    QStringList names;
    for (int i = 0; i < w.pageCount(); ++i)
        names.append(w.pageName(i));
    return names;
}

} // namespace

// Each test builds its own folder, message log and main window, so nothing carries over between
// tests.
class TestPages : public QObject
{
    Q_OBJECT
private slots:
    void addPage_data();
    void addPage();
    void addPageOfCardSize();
    void deletePage();
    void duplicatePage();
    void renameActivePage();
    void renameThroughDuplicate();
    void zoomIsAViewTransform();
};

void TestPages::addPage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("message");   // empty: the page is added
    QTest::addColumn<QSize>("size");

    // size is the pixel size at 72 dpi: 85.6 mm × 72 / 25.4 = 242.6, rounded to 243, and 54 mm
    // gives 153.1, rounded to 153.
    QTest::newRow("card size") << "背面" << "85.6" << "54" << "" << QSize(243, 153);
    // Every box refuses what is not a size, names itself, and nothing is added.
    QTest::newRow("not a number") << "背面" << "宽" << "54" << "“宽”不是有效的数值：“宽”，请重新输入！" << QSize();
    QTest::newRow("empty height") << "背面" << "85.6" << "" << "“高”不能为空，请输入一个数值！" << QSize();
    QTest::newRow("negative") << "背面" << "-85.6" << "54" << "“宽”必须大于 0 且不大于 10000，请重新输入！" << QSize();
    QTest::newRow("huge") << "背面" << "85.6" << "1000000" << "“高”必须大于 0 且不大于 10000，请重新输入！" << QSize();
    QTest::newRow("decimal comma where the locale writes a point") << "背面" << "85,6" << "54"
                                                                   << "“宽”不是有效的数值：“85,6”，请重新输入！" << QSize();
    // A name is refused whether its page is on file or only a tab: 第一页 is saved, 新页 is not.
    QTest::newRow("saved page's name") << "第一页" << "85.6" << "54" << "已存在相同名称的页面，保存失败！" << QSize();
    QTest::newRow("unsaved page's name") << "新页" << "85.6" << "54" << "已存在相同名称的页面，保存失败！" << QSize();
    QTest::newRow("empty name") << "" << "85.6" << "54" << "页面名称不能为空！" << QSize();
    QTest::newRow("zero width") << "背面" << "0" << "54" << "“宽”必须大于 0 且不大于 10000，请重新输入！" << QSize();
}

void TestPages::addPage()
{
    QFETCH(QString, name);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, message);
    QFETCH(QSize, size);

    ProgramFolder folder;
    MessageLog log;
    TMain_F w;
    // The chooser answers the save-as question with the template folder and the name 卡, so
    // SaveTemplate needs no dialog.
    w.setSaveAsChooser([&](QWidget *) { return std::optional<TemplateTarget>({folder.file(QStringLiteral("template/")), QStringLiteral("卡")}); });
    w.show();
    // The window starts with one page, 第一页, which this save puts on file.
    QVERIFY(w.SaveTemplate());
    // A page added since the save has a tab but no record.
    w.CreatePage(QStringLiteral("新页"), 100, 100, 72);
    // Clearing the log and the modified flag leaves only the add command's effects to check.
    log.clear();
    w.setModified(false);

    QString prefill;
    fillAddPage(name, width, height, &prefill);
    w.action(QStringLiteral("atAddPage"))->trigger();
    // The dialog suggests 210 by 297, written with five decimals.
    QCOMPARE(prefill, QStringLiteral("210.00000x297.00000"));
    if (!message.isEmpty()) {
        QCOMPARE(log.texts(), QStringList{message});
        // A refused add leaves both pages and the unmodified state.
        QCOMPARE(w.pageCount(), 2);
        QVERIFY(!w.isModified());
        return;
    }
    QVERIFY(log.messages.isEmpty());
    QCOMPARE(tabNames(w), (QStringList{"第一页", "新页", name}));
    // The new page is appended as the third tab and made current.
    QCOMPARE(w.PageControl1()->currentIndex(), 2);
    const TEditor_F *page = w.ActivePageSurface();
    QCOMPARE(QSize(page->Width, page->Height), size);
    QCOMPARE(page->resolution(), 72);
    QCOMPARE(QPoint(page->Left, page->Top), QPoint(20, 20));
    QCOMPARE(w.statusText(1), QStringLiteral(" 宽【%1】 高【%2】").arg(size.width()).arg(size.height()));
    // The document holds three pages in memory while the file still lists one.
    QCOMPARE(w.document().pageCount(), 3);
    QCOMPARE(savedPageNames(w.document().path()), QStringList{"第一页"}); // on file with the next save
    QVERIFY(w.isModified());
}

// Picking a standard card size fills the boxes and gives the new page the sheet layout of that
// card on A4; typing another size turns the list back to "自定义".
void TestPages::addPageOfCardSize()
{
    ProgramFolder folder;
    MessageLog log;
    TMain_F w;
    w.show();
    QString custom;
    onNextDialog([&](QDialog *d) {
        auto *dlg = qobject_cast<TAddPage_F *>(d);
        dlg->edt_Name->setText(QStringLiteral("证卡"));
        // A typed character turns the list to custom; picking index 0 afterwards fills in the card
        // size.
        QTest::keyClicks(dlg->edt_Width, QStringLiteral("1"));
        custom = dlg->cb_CardSize->currentText();
        dlg->cb_CardSize->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, so the signal is sent by hand as a user pick
        // would send it.
        emit dlg->cb_CardSize->activated(0);
        QCOMPARE(dlg->edt_Width->text() + QLatin1Char('x') + dlg->edt_Height->text(), QStringLiteral("85.6x54"));
        dlg->accept();
    });
    w.action(QStringLiteral("atAddPage"))->trigger();
    QCOMPARE(custom, QStringLiteral("自定义"));
    QVERIFY(log.messages.isEmpty());
    const TEditor_F *page = w.ActivePageSurface();
    QCOMPARE(QSize(page->Width, page->Height), QSize(243, 153));
    // Index 1 is the new page; index 0 is the first page.
    const PageRecord layout = w.document().pageRecord(1);
    // Two columns and five rows fit on A4: 2 × 85.6 = 171.2 ≤ 210 and 5 × 54 = 270 ≤ 297, while a
    // third column (256.8) or a sixth row (324) would not.
    QCOMPARE(layout.iColCount.value_or(0), 2);
    QCOMPARE(layout.iRowCount.value_or(0), 5);
    QCOMPARE(layout.fReportWidth.value_or(0), 85.6);
    QCOMPARE(layout.fReportHeight.value_or(0), 54.0);
}

void TestPages::deletePage()
{
    ProgramFolder folder;
    MessageLog log;
    TMain_F w;
    w.setSaveAsChooser([&](QWidget *) { return std::optional<TemplateTarget>({folder.file(QStringLiteral("template/")), QStringLiteral("卡")}); });
    w.show();

    // The only page cannot be deleted.
    w.action(QStringLiteral("atDelPage"))->trigger();
    QCOMPARE(log.texts(), QStringList{QStringLiteral("必须存在一页，删除失败！")});

    w.CreatePage(QStringLiteral("背面"), 300, 200, 72);
    QVERIFY(w.SaveTemplate());
    QCOMPARE(savedPageNames(w.document().path()), (QStringList{"第一页", "背面"}));
    w.PageControl1()->setCurrentIndex(0);
    log.clear();

    // Answering no keeps both pages after the question.
    log.answers = {false};
    w.action(QStringLiteral("atDelPage"))->trigger();
    QCOMPARE(log.messages.size(), 1);
    QCOMPARE(log.messages[0].kind, Dialogs::Kind::Question);
    QCOMPARE(log.messages[0].text, QStringLiteral("是否确定删除当前页？"));
    QCOMPARE(log.messages[0].title, QStringLiteral("删除页"));
    QCOMPARE(w.pageCount(), 2);

    log.answers = {true};
    w.action(QStringLiteral("atDelPage"))->trigger();
    QCOMPARE(tabNames(w), QStringList{QStringLiteral("背面")});
    QCOMPARE(w.document().pageCount(), 1);
    // The status bar now shows the remaining page's size.
    QCOMPARE(w.statusText(1), QStringLiteral(" 宽【300】 高【200】"));
    QVERIFY(w.isModified());

    // The next save has no record for the deleted page.
    QVERIFY(w.SaveTemplate());
    QCOMPARE(savedPageNames(w.document().path()), QStringList{"背面"});
}

void TestPages::duplicatePage()
{
    ProgramFolder folder;
    MessageLog log;
    TMain_F w;
    w.show();
    // The first page gets a text object with a caption and a tag to check the copy against, and a
    // zoom away from the one a page starts with.
    TEditor_F *front = w.ActivePageSurface();
    auto text = std::make_unique<TAALabel>();
    text->Caption = QStringLiteral("照片下方");
    text->Tag = 1;
    front->addObject(std::move(text));
    w.SetZoomExecute(10);

    fillPageSaveAs(QStringLiteral("第一页"));
    w.action(QStringLiteral("atPageSaveAs"))->trigger();
    // A name already used by a page is refused.
    QCOMPARE(log.texts(), QStringList{QStringLiteral("已存在该页面，保存失败！")});
    QCOMPARE(w.pageCount(), 1);

    log.clear();
    fillPageSaveAs(QString());
    w.action(QStringLiteral("atPageSaveAs"))->trigger();
    QCOMPARE(log.texts(), QStringList{QStringLiteral("页面名称不能为空！")});
    QCOMPARE(w.pageCount(), 1);

    log.clear();
    fillPageSaveAs(QStringLiteral("副本"));
    w.action(QStringLiteral("atPageSaveAs"))->trigger();
    QVERIFY(log.messages.isEmpty());
    QCOMPARE(tabNames(w), (QStringList{"第一页", "副本"}));
    QCOMPARE(w.frameAt(0)->pageView()->zoom().index(), 10); // copying leaves the view's zoom alone
    const TEditor_F *copy = w.ActivePageSurface();
    QCOMPARE(copy->Caption, QStringLiteral("副本"));
    // The copy has the first page's size, 595 by 842, the pixels of 210 by 297 mm at 72 dpi
    // rounded from 595.3 and 841.9.
    QCOMPARE(QSize(copy->Width, copy->Height), QSize(595, 842));
    QCOMPARE(QPoint(copy->Left, copy->Top), QPoint(20, 20));
    QCOMPARE(copy->objectCount(), 1);
    QCOMPARE(static_cast<const TAALabel *>(copy->objectAt(0))->Caption, QStringLiteral("照片下方"));
    QCOMPARE(copy->objectAt(0)->Tag, 1);
    // The object is a separate copy, not the same object shared by both pages.
    QVERIFY(copy->objectAt(0) != front->objectAt(0));
    QVERIFY(w.isModified());
}

void TestPages::renameActivePage()
{
    ProgramFolder folder;
    MessageLog log;
    TMain_F w;
    w.setSaveAsChooser([&](QWidget *) { return std::optional<TemplateTarget>({folder.file(QStringLiteral("template/")), QStringLiteral("卡")}); });
    w.show();
    w.CreatePage(QStringLiteral("背面"), 300, 200, 72);

    // RenameActivePage renames the tab and the surface caption together.
    w.RenameActivePage(QStringLiteral("反面"));
    QCOMPARE(tabNames(w), (QStringList{"第一页", "反面"}));
    QCOMPARE(w.ActivePageSurface()->Caption, QStringLiteral("反面"));
    // Another page's name or a blank one is refused and changes nothing.
    for (const QString &name : {QStringLiteral("第一页"), QStringLiteral(" ")}) {
        bool refused = false;
        // A refusal comes as a KartovoError thrown from RenameActivePage, not as a message; a name
        // of one space counts as blank.
        try {
            w.RenameActivePage(name);
        } catch (const KartovoError &) {
            refused = true;
        }
        QVERIFY(refused);
        QCOMPARE(tabNames(w), (QStringList{"第一页", "反面"}));
    }
    QVERIFY(w.SaveTemplate());
    QCOMPARE(savedPageNames(w.document().path()), (QStringList{"第一页", "反面"}));

    // The inspector's page name row renames tab and caption at each keystroke, and takes no
    // more than the record's 20 bytes (ten Chinese characters).
    w.inspector()->ShowPage(w.ActivePageSurface());
    typePageName(w, QStringLiteral("背面二"));
    QCOMPARE(tabNames(w), (QStringList{"第一页", "背面二"}));
    const QString ten = QStringLiteral("一二三四五六七八九十");
    // Twelve characters are typed; only the first ten are kept.
    typePageName(w, ten + QStringLiteral("十一"));
    QCOMPARE(w.ActivePageSurface()->Caption, ten);
    QCOMPARE(tabNames(w), (QStringList{"第一页", ten}));
    QVERIFY(w.SaveTemplate());
    // Reopening the saved file shows the shortened name survived the round trip.
    QVERIFY(w.OpenTemplate(folder.file(QStringLiteral("template/卡.tml"))));
    QCOMPARE(tabNames(w), (QStringList{"第一页", ten}));
    // No error was logged at any step.
    for (const Dialogs::Message &m : log.messages)
        QVERIFY2(m.kind != Dialogs::Kind::Error, qPrintable(m.text));
}

void TestPages::renameThroughDuplicate()
{
    ProgramFolder folder;
    MessageLog log;
    TMain_F w;
    w.setSaveAsChooser([&](QWidget *) { return std::optional<TemplateTarget>({folder.file(QStringLiteral("template/")), QStringLiteral("卡")}); });
    w.show();
    // The first page is renamed A and given one object; B has none and a size of 300 by 200.
    w.RenameActivePage(QStringLiteral("A"));
    TEditor_F *a = w.ActivePageSurface();
    a->addObject(std::make_unique<TAALabel>());
    w.CreatePage(QStringLiteral("B"), 300, 200, 72);
    w.inspector()->ShowPage(w.ActivePageSurface());

    // Typing "AB" passes through "A", another page's name: the page keeps its order and its
    // own content, and no message interrupts the typing.
    log.clear();
    // With the old text selected, the first key replaces B with A, so the page briefly carries the
    // first page's name before becoming AB.
    typePageName(w, QStringLiteral("AB"));
    QVERIFY(log.messages.isEmpty());
    QCOMPARE(tabNames(w), (QStringList{"A", "AB"}));

    // Renaming to another page's name is refused with a message; the row shows the name again.
    typePageName(w, QStringLiteral("A"));
    QCOMPARE(log.messages.size(), 1);
    // The message names the clashing name.
    QVERIFY(log.last().contains(QStringLiteral("A")));
    QCOMPARE(tabNames(w), (QStringList{"A", "AB"}));
    // The inspector row shows AB again.
    QCOMPARE(w.inspector()->value(TInspector_F::PageGrid, QStringLiteral("页面名称")), QStringLiteral("AB"));

    QVERIFY(w.SaveTemplate());
    // Reopening from file shows the order, the object counts and B's own size kept, so the passing
    // clash neither swapped nor merged the pages.
    QVERIFY(w.OpenTemplate(folder.file(QStringLiteral("template/卡.tml"))));
    QCOMPARE(tabNames(w), (QStringList{"A", "AB"}));
    QCOMPARE(w.PageSurfaceAt(0)->objectCount(), 1);
    QCOMPARE(w.PageSurfaceAt(1)->objectCount(), 0);
    QCOMPARE(QSize(w.PageSurfaceAt(1)->Width, w.PageSurfaceAt(1)->Height), QSize(300, 200));
}

void TestPages::zoomIsAViewTransform()
{
    ProgramFolder folder;
    MessageLog log;
    TMain_F w;
    w.show();
    // A 300 dpi page of 595 by 842 pixels.
    TEditor_F *back = w.CreatePage(QStringLiteral("背面"), 595, 842, 300);
    w.PlacePage(back);
    TEditFrame_F *frame = w.activeFrame();

    w.SetZoomExecute(1);
    // Index 1 is 5 %: 595 × 0.05 = 29.75, rounded to 30, and 842 × 0.05 = 42.1, rounded to 42; the
    // surface keeps its own size and the status bar shows that.
    QCOMPARE(frame->pageView()->size(), QSize(30, 42));
    QCOMPARE(frame->pageView()->pos(), QPoint(20, 20));
    QCOMPARE(QSize(back->Width, back->Height), QSize(595, 842));
    QCOMPARE(w.statusText(1), QStringLiteral(" 宽【595】 高【842】"));
    QCOMPARE(frame->horzRuler()->tickSpacing(), double(28.35f));
    w.atZoomOutExecute(); // at 5 % nothing happens
    QCOMPARE(frame->pageView()->zoom().index(), 1);

    w.action(QStringLiteral("atDefaultZoom"))->trigger();
    // The default zoom shows the page at its pixel size.
    QCOMPARE(frame->pageView()->size(), QSize(595, 842));
    // 300 dpi: a tick of 28.35 pixels is 2.4 mm of the page, shown with one decimal.
    QCOMPARE(frame->horzRuler()->labelAt(1), QStringLiteral("2.4"));
    QCOMPARE(frame->vertRuler()->labelAt(2), QStringLiteral("4.8"));

    for (int i = 0; i < 5; ++i)
        w.action(QStringLiteral("atZoomIn"))->trigger();
    QCOMPARE(frame->pageView()->zoom().index(), 10);
    // Index 10 shows four times the page, 595 × 4 = 2380 and 842 × 4 = 3368, and the tick spacing
    // grows fourfold as well, from 28.35 to 113.39.
    QCOMPARE(frame->pageView()->size(), QSize(2380, 3368));
    QCOMPARE(frame->horzRuler()->tickSpacing(), double(113.39f));

    // Each page keeps its own zoom.
    QCOMPARE(w.frameAt(0)->pageView()->zoom().index(), 6);
    w.PageControl1()->setCurrentIndex(0);
    QCOMPARE(w.frameAt(0)->pageView()->size(), QSize(595, 842));
    // The first page's same tick reads 10, which 28.35 pixels give at 72 dpi: 28.35 / 72 × 25.4 =
    // 10.0.
    QCOMPARE(w.frameAt(0)->horzRuler()->labelAt(1), QStringLiteral("10"));
}

QTEST_MAIN(TestPages)
#include "tst_pages.moc"
