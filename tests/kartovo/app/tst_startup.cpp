// The main window's start: folders, options, the recent list at start, the blank template,
// the window's layout and its command table.
#include "support_window.h"

#include "designer/DesignSurface.h"
#include "app/Main_U.h"
#include "widgets/QtTranslations.h"
#include "app/about_U.h"
#include "app/HelpWindow.h"
#include "designer/editframe_U.h"
#include "designer/MyRuler.h"
#include "inspector/Inspector_U.h"

#include "common/AtomicFile.h"
#include "document/Editor_U.h"

#include <QAction>
#include <QTextBrowser>
#include <QDockWidget>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// Builds one entry per action, in menu order, and writes "-" for a separator, so the layout checks
// below also fix where the separators sit. A menu holding 保存, a separator and 退出 gives {"保存", "-",
// "退出"}.
QStringList menuCaptions(const QMenu *menu)
{
    QStringList list;
    for (const QAction *a : menu->actions())
        list.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    return list;
}

// Writes cfg/History.dat before any window exists. The cfg folder is made first because the window
// that would create it has not been built yet.
void writeHistory(const ProgramFolder &folder, const QStringList &paths)
{
    QDir().mkpath(folder.file(QStringLiteral("cfg")));
    // Each path ends with CRLF, the last one included. So {"a", "b"} becomes "a\r\nb\r\n", which
    // is the exact text the rewritten file is compared against later.
    WriteFileAtomic(folder.file(QStringLiteral("cfg/History.dat")), (paths.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

} // namespace

// Each slot builds its own ProgramFolder, so no test sees another's templates, options or recent
// list.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void firstRunInEmptyFolder();
    void gridOptionsFromFile();
    void recentListAtStart_data();
    void recentListAtStart();
    void damagedNewestTemplateAtStart();
    void templateNamedAtStart();
    void commandTable();
    void toolbarAndRadioGroup();
    void inspectorToggle();
    void helpFile();
    void aboutWindow();
    void fileShortcutsAndQtTexts();
};

// The folders already exist after the constructor alone, before show(), so building the window is
// enough to create template/ and cfg/.
void TestStartup::firstRunInEmptyFolder()
{
    ProgramFolder folder;
    MessageLog log;
    TMain_F w;
    QVERIFY(QFileInfo(folder.file(QStringLiteral("template"))).isDir());
    QVERIFY(QFileInfo(folder.file(QStringLiteral("cfg"))).isDir());
    QCOMPARE(w.document().folder(), folder.file(QStringLiteral("template/")));
    QCOMPARE(w.CfgFolder, folder.file(QStringLiteral("cfg/")));

    // The window sits at the origin, is as wide as the primary screen and is 30 pixels shorter
    // than it. On a 1920×1080 screen that is 1920×1050.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(w.pos(), QPoint(0, 0));
    QCOMPARE(w.size(), QSize(screen.width(), screen.height() - 30));

    w.show();
    QVERIFY(log.messages.isEmpty());
    QCOMPARE(w.windowTitle(), QStringLiteral("Kartovo[*]"));
    // A blank template has one page of 595×842 at 72 dpi, which is A4 in points, placed 20 pixels
    // from the frame's top left corner.
    QVERIFY(w.document().isNew());
    QCOMPARE(w.pageCount(), 1);
    QCOMPARE(w.pageName(0), QStringLiteral("第一页"));
    const TEditor_F *page = w.ActivePageSurface();
    QCOMPARE(page->Width, 595);
    QCOMPARE(page->Height, 842);
    QCOMPARE(page->resolution(), 72);
    QCOMPARE(QPoint(page->Left, page->Top), QPoint(20, 20));
    QCOMPARE(w.statusText(0), QStringLiteral("新建模板"));
    // Exact text, leading space and brackets included; it is built from the page's Width and
    // Height.
    QCOMPARE(w.statusText(1), QStringLiteral(" 宽【595】 高【842】"));
    QCOMPARE(w.statusText(2), QString());
    QVERIFY(w.PageControl1()->tabPosition() == QTabWidget::South);

    // The page lies under the rulers' zero marks; at 72 dpi a tick is 10 mm, whole numbers.
    TEditFrame_F *frame = w.activeFrame();
    // The page's own (0,0) must land at viewport (20,20), the same offset as Left/Top. The ruler
    // origins must be 20 too, so both rulers' zero marks lie over the page corner.
    QCOMPARE(frame->pageView()->mapTo(frame->viewport(), QPoint(0, 0)), QPoint(20, 20));
    QCOMPARE(frame->rulerOriginX(), 20);
    QCOMPARE(frame->rulerOriginY(), 20);
    QCOMPARE(frame->horzRuler()->labelAt(1), QStringLiteral("10"));

    // The inspector is shown and checked, docked at the main window's right.
    QVERIFY(w.inspector()->isVisible());
    QVERIFY(w.action(QStringLiteral("atInspector"))->isChecked());
    QCOMPARE(w.inspectorDock()->windowTitle(), QStringLiteral("属性框"));
    QVERIFY(!w.inspectorDock()->isFloating());
    QCOMPARE(w.dockWidgetArea(w.inspectorDock()), Qt::RightDockWidgetArea);

    // Nothing was written at start, and closing writes nothing either.
    QVERIFY(!QFile::exists(folder.file(QStringLiteral("cfg/History.dat"))));
    // close() has to return true here, because an untouched blank template raises no
    // unsaved-changes question. The cfg listing must then be empty: neither History.dat nor an
    // options file was written.
    QVERIFY(w.close());
    QVERIFY(log.messages.isEmpty());
    QCOMPARE(QDir(folder.file(QStringLiteral("cfg"))).entryList(QDir::Files), QStringList());
}

void TestStartup::gridOptionsFromFile()
{
    ProgramFolder folder;
    // Letter case of the folder and file name does not matter; a bad value keeps its default.
    QDir().mkpath(folder.file(QStringLiteral("Cfg")));
    // StepX=12 is taken as it is; "abc" is not a number; Show=0 hides the grid.
    WriteFileAtomic(folder.file(QStringLiteral("Cfg/OPTION.INI")), "[Grid]\r\nStepX=12\r\nStepY=abc\r\nShow=0\r\n");
    TMain_F w;
    w.show();
    QCOMPARE(w.designer()->gridStepX(), 12);
    // 8 is the step that the unreadable StepY value leaves in place.
    QCOMPARE(w.designer()->gridStepY(), 8);
    QCOMPARE(w.designer()->gridVisible(), false);
}

void TestStartup::recentListAtStart_data()
{
    // The last name in the list is the newest one, which the window tries to open first.
    QTest::addColumn<QStringList>("listed");     // names of History.dat, oldest first
    QTest::addColumn<QStringList>("existing");   // templates that exist
    QTest::addColumn<QString>("opened");         // empty: a blank template
    QTest::addColumn<QStringList>("written");    // History.dat after the start

    // The newest entry exists, so it opens and the list is written back with the same entries.
    QTest::newRow("newest opened") << QStringList{"a", "b"} << QStringList{"a", "b"} << "b"
                                   << QStringList{"a", "b"};
    // "gone" is the newest entry but has no file, so b opens instead and "gone" is left out of the
    // rewritten file.
    QTest::newRow("missing newest dropped") << QStringList{"a", "b", "gone"} << QStringList{"a", "b"} << "b"
                                            << QStringList{"a", "b"};
    // Nothing can open, so the start gives a blank template and the file keeps its two entries as
    // they were.
    QTest::newRow("none exists") << QStringList{"gone1", "gone2"} << QStringList{} << ""
                                 << QStringList{"gone1", "gone2"};
}

void TestStartup::recentListAtStart()
{
    QFETCH(QStringList, listed);
    QFETCH(QStringList, existing);
    QFETCH(QString, opened);
    QFETCH(QStringList, written);

    ProgramFolder folder;
    MessageLog log;
    const QString tdir = folder.file(QStringLiteral("template"));
    // Only names in "existing" get a template file; the other listed names point at nothing.
    for (const QString &name : existing)
        writeSampleTemplate(tdir, name, {QStringLiteral("正面")});
    QStringList paths;
    for (const QString &name : listed)
        paths.append(tdir + QLatin1Char('/') + name + QStringLiteral(".tml"));
    // The stored paths are absolute here, so a rewrite can be seen by the change to "template/…"
    // paths.
    writeHistory(folder, paths);

    TMain_F w;
    w.show();
    QVERIFY(log.messages.isEmpty());
    QCOMPARE(w.document().name(), opened);
    QCOMPARE(w.document().isNew(), opened.isEmpty());
    QCOMPARE(w.statusText(0), opened.isEmpty() ? QStringLiteral("新建模板") : opened);

    // Rewritten when a template opened, with the paths relative to the program folder; left
    // as it was otherwise.
    QStringList expected;
    // Path form follows whether the file was rewritten: absolute (tdir + '/') when nothing opened,
    // "template/…" when it was. Row "missing newest dropped" expects
    // "template/a.tml\r\ntemplate/b.tml\r\n".
    for (const QString &name : written)
        expected.append((opened.isEmpty() ? tdir + QLatin1Char('/') : QStringLiteral("template/")) + name + QStringLiteral(".tml"));
    const QString text = QString::fromUtf8(ReadWholeFile(folder.file(QStringLiteral("cfg/History.dat"))));
    QCOMPARE(text, expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));

    // The open template is not offered in its own "历史" submenu; the other existing ones are,
    // newest first.
    QStringList offered = menuCaptions(w.historyMenu());
    // Expected submenu: the existing templates without the open one, reversed to newest first. Row
    // "newest opened" gives {"a"}; row "none exists" gives an empty menu.
    QStringList others = existing;
    others.removeAll(opened);
    std::reverse(others.begin(), others.end());
    QCOMPARE(offered, others);
}

// A template named on the command line (a double-clicked file) opens in place of the newest
// recent one and becomes the newest; a template of the same name in another folder is told
// apart in "历史".
void TestStartup::templateNamedAtStart()
{
    // The two 员工证 files share a name and differ only in their subfolder. History lists 2024 before
    // 2025, so 2025 is the newest.
    ProgramFolder folder;
    MessageLog log;
    const QString tdir = folder.file(QStringLiteral("template"));
    writeSampleTemplate(tdir + QStringLiteral("/2024"), QStringLiteral("员工证"), {QStringLiteral("正面")});
    writeSampleTemplate(tdir + QStringLiteral("/2025"), QStringLiteral("员工证"), {QStringLiteral("正面")});
    writeSampleTemplate(tdir, QStringLiteral("学生证"), {QStringLiteral("正面")});
    writeHistory(folder, {tdir + QStringLiteral("/2024/员工证.tml"), tdir + QStringLiteral("/2025/员工证.tml")});

    TMain_F w;
    // Must be called before show(), which is when the start template is chosen and opened.
    w.setStartTemplate(tdir + QStringLiteral("/学生证.tml"));
    w.show();
    QVERIFY(log.messages.isEmpty());
    QCOMPARE(w.document().name(), QStringLiteral("学生证"));
    // Because the names collide, each caption carries its subfolder, so the two entries can be
    // told apart. 2025 comes first as the newer one; 学生证 is missing because it is open.
    QCOMPARE(menuCaptions(w.historyMenu()), (QStringList{QStringLiteral("2025/员工证"), QStringLiteral("2024/员工证")}));
    // 学生证 is appended after the two older entries, and all three are stored relative to the
    // program folder.
    QCOMPARE(QString::fromUtf8(ReadWholeFile(folder.file(QStringLiteral("cfg/History.dat")))),
             QStringLiteral("template/2024/员工证.tml\r\ntemplate/2025/员工证.tml\r\ntemplate/学生证.tml\r\n"));
}

void TestStartup::damagedNewestTemplateAtStart()
{
    ProgramFolder folder;
    MessageLog log;
    const QString bad = folder.file(QStringLiteral("template/坏.tml"));
    QDir().mkpath(folder.file(QStringLiteral("template")));
    WriteFileAtomic(bad, "this is no template");
    writeHistory(folder, {bad});

    TMain_F w;
    w.show();
    // Exactly one error box, and its text holds the path in the platform's separators.
    QCOMPARE(log.messages.size(), 1);
    QCOMPARE(log.messages.first().kind, Dialogs::Kind::Error);
    QVERIFY2(log.last().contains(QDir::toNativeSeparators(bad)), qPrintable(log.last()));
    // The window stays usable with a blank template; the damaged file is left as it was.
    QVERIFY(w.document().isNew());
    QCOMPARE(w.pageCount(), 1);
    QCOMPARE(ReadWholeFile(bad), QByteArray("this is no template"));
}

// show() is not called: the whole menu and action table already exists after construction.
void TestStartup::commandTable()
{
    ProgramFolder folder;
    TMain_F w;
    QStringList titles;
    for (const QAction *a : w.menuBar()->actions())
        titles.append(a->text());
    QCOMPARE(titles, (QStringList{"文件", "编辑", "对齐", "视图", "插入", "数据", "打印", "帮助"}));

    auto menu = [&](int i) { return w.menuBar()->actions().at(i)->menu(); };
    QCOMPARE(menuCaptions(menu(0)), (QStringList{"新建模板...", "打开模板...", "模板管理", "历史", "-", "保存", "模板另存...", "-", "退出"}));
    QCOMPARE(menuCaptions(menu(1)), (QStringList{"新建页...", "删除页...", "页面另存...", "-", "撤消", "重做", "-", "剪切", "复制", "粘贴", "删除", "-", "全选"}));
    QCOMPARE(menuCaptions(menu(2)), (QStringList{"对齐网格", "对象提前", "对象提后", "-", "对齐...", "大小..."}));
    QCOMPARE(menuCaptions(menu(3)), (QStringList{"属性窗体", "-", "放大", "缩小", "默认大小", "比例", "-", "记录视图", "上一条记录",
                                                "下一条记录", "查找记录", "-", "网格设置"}));
    // Index 5 of the 视图 menu is 比例, counting the separator at index 1; its submenu holds the nine
    // zoom steps.
    QCOMPARE(menuCaptions(menu(3)->actions().at(5)->menu()), (QStringList{"5%", "10%", "20%", "50%", "80%", "140%", "170%", "200%", "400%"}));
    QCOMPARE(menuCaptions(menu(4)), (QStringList{"图片", "文本", "条码", "-", "直线", "矩形", "圆角矩形", "椭圆", "圆形"}));
    QCOMPARE(menuCaptions(menu(5)), (QStringList{"数据结构...", "数据管理..."}));
    QCOMPARE(menuCaptions(menu(6)), (QStringList{"证件样式", "-", "打印机设置...", "打印...", "打印预览...", "-", "输出图片...", "-",
                                                "打印记录..."}));
    QCOMPARE(menuCaptions(menu(7)), (QStringList{"帮助说明", "-", "关于..."}));

    QCOMPARE(w.action(QStringLiteral("atCut"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    QCOMPARE(w.action(QStringLiteral("atCopy"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    QCOMPARE(w.action(QStringLiteral("atPaste"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
    QCOMPARE(w.action(QStringLiteral("atDelControl"))->shortcut(), QKeySequence(Qt::Key_Delete));
    QCOMPARE(w.action(QStringLiteral("atSelectAll"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    // Each name must resolve to an action; a null result fails with that name as the message.
    for (const char *name : {"atNew", "atOpen", "atSave", "atPreview", "atAddPage", "atDelPage", "atZoomIn",
                             "atZoomOut", "atUndoCmd", "atCut", "atCopy", "atPaste", "atDelControl", "atLock",
                             "atLine", "atRect", "atExit"})
        QVERIFY2(w.action(QString::fromLatin1(name)), name);

    // Status bar: four panels of 300, 300, 100 and 200 pixels.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(w.findChild<QWidget *>(QStringLiteral("Panel%1").arg(i))->width(), (QList<int>{300, 300, 100, 200}).at(i));
}

// Every toolbar entry that is not a separator must be a QToolButton with an icon and its text
// under the icon. Separators are recorded as "|" so their positions are checked too.
void TestStartup::toolbarAndRadioGroup()
{
    ProgramFolder folder;
    TMain_F w;
    w.show();
    QStringList captions;
    for (QAction *a : w.toolBar()->actions()) {
        if (a->isSeparator()) {
            captions.append(QStringLiteral("|"));
            continue;
        }
        auto *b = qobject_cast<QToolButton *>(w.toolBar()->widgetForAction(a));
        QVERIFY(b);
        QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QVERIFY(!b->icon().isNull());
        captions.append(b->text());
    }
    QCOMPARE(captions, (QStringList{"新建", "打开", "保存", "预览", "|", "增页", "删页", "|", "放大", "默认", "缩小", "|",
                                    "选择", "图片", "文本", "条码", "线条", "矩形", "|",
                                    "撤消", "剪切", "复制", "粘贴", "删除", "锁定", "|", "退出"}));

    QToolButton *select = w.toolButton(QStringLiteral("tb_Select"));
    QToolButton *rect = w.toolButton(QStringLiteral("tb_Rect"));
    // 选择 is the checked tool at start. Clicking 矩形 moves the check to it, because the tool buttons
    // are exclusive, and arms a pending insertion of class TShape with PendingShape 0.
    QVERIFY(select->isChecked());
    QTest::mouseClick(rect, Qt::LeftButton);
    QVERIFY(rect->isChecked() && !select->isChecked());
    QVERIFY(w.InsertPending);
    QCOMPARE(w.designer()->insertionClass(), QStringLiteral("TShape"));
    QCOMPARE(w.PendingShape, 0);

    // A menu tool changes the tool but leaves the toolbar's radio group alone.
    w.action(QStringLiteral("atEllipse"))->trigger();
    QCOMPARE(w.PendingShape, 4);
    QVERIFY(rect->isChecked());
    // Clicking 选择 again ends the pending insertion and clears the insertion class.
    QTest::mouseClick(select, Qt::LeftButton);
    QVERIFY(!w.InsertPending);
    QCOMPARE(w.designer()->insertionClass(), QString());
}

// Three windows in turn share one ProgramFolder. Each scope destroys its window, so the next one
// starts from the inspector state the previous close left behind.
void TestStartup::inspectorToggle()
{
    ProgramFolder folder;
    {
        TMain_F w;
        w.show();
        QAction *toggle = w.action(QStringLiteral("atInspector"));
        // The checkable action flips both its check mark and the inspector's visibility on each
        // trigger.
        toggle->trigger();
        QVERIFY(!toggle->isChecked());
        QVERIFY(!w.inspector()->isVisible());
        toggle->trigger();
        QVERIFY(w.inspector()->isVisible());
        // Its dock's close box hides it and clears the mark.
        w.inspectorDock()->close();
        QVERIFY(!w.inspector()->isVisible());
        QVERIFY(!toggle->isChecked());
        // Floated, it stays floating in the next start; hidden, it stays hidden.
        toggle->trigger();
        w.inspectorDock()->setFloating(true);
        QVERIFY(w.close());
    }
    {
        TMain_F w;
        w.show();
        QVERIFY(w.inspector()->isVisible());
        QVERIFY(w.inspectorDock()->isFloating());
        // The second window docks the inspector back and hides it before closing. The third start
        // must therefore begin hidden, with the action unchecked.
        w.inspectorDock()->setFloating(false);
        w.inspectorDock()->close();
        QVERIFY(w.close());
    }
    TMain_F w;
    w.show();
    QVERIFY(!w.inspector()->isVisible());
    QVERIFY(!w.action(QStringLiteral("atInspector"))->isChecked());
    w.action(QStringLiteral("atInspector"))->trigger();
    QVERIFY(w.inspector()->isVisible());
    QVERIFY(w.close());
}

void TestStartup::helpFile()
{
    ProgramFolder folder;
    MessageLog log;
    TMain_F w;
    QList<QUrl> opened;
    // The opener stands in for the desktop; returning true counts as the file having been opened.
    w.setUrlOpener([&](const QUrl &url) { opened.append(url); return true; });
    w.show();
    w.action(QStringLiteral("atHelp"))->trigger();
    // kartovo.HTML does not exist yet, so the only result is this message; the opener is never
    // called.
    QCOMPARE(log.texts(), QStringList{QStringLiteral("找不到帮助文件！")});
    QVERIFY(opened.isEmpty());

    // Once the file exists in the program folder, its local-file URL is handed to the opener. The
    // message count stays at 1.
    WriteFileAtomic(folder.file(QStringLiteral("kartovo.HTML")), "<html></html>");
    w.action(QStringLiteral("atHelp"))->trigger();
    QCOMPARE(log.messages.size(), 1);
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(folder.file(QStringLiteral("kartovo.HTML")))});

    // No browser on the desktop: the guide opens in a window of the program.
    WriteFileAtomic(folder.file(QStringLiteral("kartovo.HTML")), "<html><body><h1>使用说明</h1></body></html>");
    // An opener that returns false makes the window show the file in its own THelpWindow child,
    // still without a message box.
    w.setUrlOpener([](const QUrl &) { return false; });
    w.action(QStringLiteral("atHelp"))->trigger();
    QCOMPARE(log.messages.size(), 1);
    auto *help = w.findChild<THelpWindow *>();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("使用说明")));
    help->close();
}

void TestStartup::aboutWindow()
{
    // A link line of the about box opens its own text: a web address as it is, a path as a file.
    QList<QUrl> opened;
    // The constructor takes a parent, an opener and the texts of the link lines. Each line opens
    // its own text, which is why the signal below is emitted with an empty string.
    Tabout_F about(nullptr, [&](const QUrl &url) { opened.append(url); return true; },
                   {QStringLiteral("https://example.com/x"), QStringLiteral("/tmp/guide.html")});
    QCOMPARE(about.windowTitle(), QStringLiteral("关于"));
    QCOMPARE(about.linkLines().size(), 2);
    for (QLabel *line : about.linkLines())
        emit line->linkActivated(QString());
    // The web address is passed on as a URL as it stands, and the path is turned into a local-file
    // URL.
    QCOMPARE(opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.com/x")), QUrl::fromLocalFile(QStringLiteral("/tmp/guide.html"))}));
    // It says what the program is, its version and its licence.
    QStringList texts;
    for (const QLabel *l : about.findChildren<QLabel *>())
        texts << l->text();
    // One version, the build's, on one line.
    QCOMPARE(about.findChild<QLabel *>(QStringLiteral("versionLine"))->text(), QStringLiteral("Kartovo V" KARTOVO_VERSION));
    // Across all labels exactly one "digits.digits" pattern may appear, so the version is printed
    // once and nowhere else.
    QCOMPARE(texts.join(QLatin1Char('\n')).count(QRegularExpression(QStringLiteral("\\d+\\.\\d+"))), 1);
    QVERIFY(texts.join(QLatin1Char('\n')).contains(QStringLiteral("版权所有")));
}

// The macro only needs the class declaration above, so the slot defined after it is still
// registered and run.
QTEST_MAIN(TestStartup)
// The file commands have their usual keys, and Qt's own buttons speak the interface's language.
void TestStartup::fileShortcutsAndQtTexts()
{
    ProgramFolder folder;
    MessageLog log;
    TMain_F w;
    // Key texts are in QKeySequence's portable form. "Ctrl++" is Ctrl with the plus key, and "Del"
    // is the Delete key.
    const QList<std::pair<const char *, const char *>> keys{
        {"atNew", "Ctrl+N"}, {"atOpen", "Ctrl+O"}, {"atSave", "Ctrl+S"}, {"atSaveAs", "Ctrl+Shift+S"}, {"atExit", "Ctrl+Q"},
        {"atPrint", "Ctrl+P"}, {"atPreview", "Ctrl+Shift+P"}, {"atUndoCmd", "Ctrl+Z"}, {"atRedoCmd", "Ctrl+Y"},
        {"atCopy", "Ctrl+C"}, {"atCut", "Ctrl+X"}, {"atPaste", "Ctrl+V"}, {"atDelControl", "Del"},
        {"atSelectAll", "Ctrl+A"}, {"atZoomIn", "Ctrl++"}, {"atZoomOut", "Ctrl+-"}, {"atDefaultZoom", "Ctrl+0"},
        {"atHelp", "F1"}};
    for (const auto &[name, key] : keys)
        QCOMPARE(w.action(QLatin1String(name))->shortcut(), QKeySequence(QLatin1String(key)));

    // Fails with a message naming the translation package when Qt's Chinese catalogue cannot be
    // installed. Once it is installed, Qt's own Cancel text must read 取消.
    QVERIFY2(InstallQtTranslations(*QCoreApplication::instance()), "Qt's Chinese translations (qt6-translations-l10n)");
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
}

#include "tst_startup.moc"
