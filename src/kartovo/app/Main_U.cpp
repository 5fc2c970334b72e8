/*
 * Builds the main window and runs its life from start to close: it creates the template and cfg
 * folders, the template document, the hooks for dialogs and outside programs, the design surface,
 * the page tabs, every named action with its menus and toolbar buttons, the record bar, the status
 * panels and the inspector dock. Menus, toolbar and record bar look actions up by object name, so
 * the actions must exist before any of them. Each command runs through runCommand, which turns a
 * thrown error into an error dialog. The first show opens a template, and closing asks about
 * unsaved changes. The help guide, the about box and the data editor launch are here too.
 */
#include "Main_U.h"

#include "designer/DesignSurface.h"
#include "widgets/Dialogs.h"
#include "widgets/Icons.h"
#include "widgets/WindowState.h"
#include "about_U.h"
#include "HelpWindow.h"
#include "designer/PageView.h"
#include "designer/PageZoom.h"
#include "designer/editframe_U.h"
#include "inspector/Inspector_U.h"
#include "library/OpenTemplate_U.h"
#include "library/TemplateEdit_U.h"
#include "library/TemplateManage_U.h"
#include "library/TemplateSaveAs_U.h"
#include "printing/PrintCommands.h"

#include "common/Error.h"
#include "common/Paths.h"
#include "document/Editor_U.h"
#include "document/TemplateFile.h"
#include "i18n/Language.h"
#include "settings/GridOptions.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDockWidget>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScopedValueRollback>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>

namespace {

// Creates folder below the program folder unless it exists in any letter case; returns its
// path with a trailing separator.
QString ensureProgramSubfolder(const QString &name)
{
    const QString path = paths::lookup(paths::programFolder(), name);
    if (!QFileInfo(path).isDir())
        QDir().mkdir(path);
    // The returned path ends in a separator; the template root made from it becomes the document's
    // default folder.
    return paths::withSeparator(path);
}

} // namespace

TMain_F::TMain_F(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Main_F"));
    setWindowTitle(QStringLiteral("Kartovo"));

    m_templateRoot = ensureProgramSubfolder(QStringLiteral("template"));
    CfgFolder = ensureProgramSubfolder(QStringLiteral("cfg"));
    // The recent list only learns its folder here; it is read in startUp, once the window is
    // shown.
    m_history = std::make_unique<RecentList>(paths::programFolder());
    m_document = new TemplateDocument(this);
    m_document->setDefaultFolder(m_templateRoot);

    // Launching a program and opening a URL are held as function members, so the data editor start
    // and the help and about links all go through them; each returns whether the start or open
    // succeeded.
    m_launchProcess = [](const QString &program, const QStringList &arguments, const QString &dir) {
        return QProcess::startDetached(program, arguments, dir);
    };
    m_openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    // The template library's dialogs.
    m_chooseSaveAs = [](QWidget *parent) -> std::optional<TemplateTarget> {
        // A cancelled dialog gives nullopt, which makes SaveTemplate and SaveTemplateAs return
        // false without writing anything; otherwise the chosen folder and name go on to
        // writeTemplate.
        const std::optional<TemplateSaveAsChoice> choice = TTemplateSaveAs_F::Execute(parent);
        if (!choice)
            return std::nullopt;
        return TemplateTarget{choice->folder, choice->name};
    };
    m_chooseOpen = [](QWidget *parent) { return TOpenTemplate_F::Execute(parent); };
    m_newTemplateDialog = [](QWidget *parent) { return TTemplateEdit_F::Execute(parent); };
    m_manageDialog = [](QWidget *parent) { TTemplateManage_F::Execute(parent); };

    m_designer = new DesignSurface(this);
    // One design surface serves the window; its selection and insertion signals reach the main
    // window's handlers.
    connect(m_designer, &DesignSurface::selectionChanged, this, &TMain_F::DreamDesigner1SelectionChanged);
    connect(m_designer, &DesignSurface::afterInsert, this, &TMain_F::DreamDesigner1AfterInsertComponent);

    m_pageControl = new QTabWidget(this);
    m_pageControl->setObjectName(QStringLiteral("PageControl1"));
    m_pageControl->setTabPosition(QTabWidget::South);
    m_pageControl->setDocumentMode(true);
    m_pageControl->tabBar()->setUsesScrollButtons(true);
    connect(m_pageControl, &QTabWidget::currentChanged, this, [this] {
        // The flag is set in the destructor, so removing the tabs there does not run the page
        // change handler on a window that is being torn down.
        if (!m_suppressTabChange)
            runCommand([this] { PageControl1Change(); });
    });
    setCentralWidget(m_pageControl);

    // The order matters: menus, toolbar and record bar fetch actions by name through action(),
    // which returns nullptr for a name not yet made. The record bar also needs the record actions
    // that createActions adds at its end.
    createActions();
    createMenus();
    createToolBar();
    createRecordBar();
    createStatusBar();
    // Ctrl+F12 starts and stops the designer on the page shown.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F12), this), &QShortcut::activated, this,
            [this] { runCommand([this] { ToggleDesigner(); }); });

    // Without a primary screen the default size stays. For example, an available height of 1040
    // gives a window 1010 tall at the screen's top left.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        move(s.topLeft());
        resize(s.width(), s.height() - 30);
    }

    // The inspector is docked at the right; the user may move, float or close its dock.
    m_inspector = new TInspector_F;
    // The inspector has no parent of its own; setWidget gives it to the dock.
    m_inspectorDock = new QDockWidget(m_inspector->windowTitle(), this);
    m_inspectorDock->setObjectName(QStringLiteral("InspectorDock"));
    m_inspectorDock->setWidget(m_inspector);
    addDockWidget(Qt::RightDockWidgetArea, m_inspectorDock);
    // Closing the dock from its own title bar unchecks the menu item, so the two never disagree.
    connect(m_inspectorDock->toggleViewAction(), &QAction::toggled, action(QStringLiteral("atInspector")),
            &QAction::setChecked);
    action(QStringLiteral("atInspector"))->setChecked(true);
    connectInspector();
    connectDocument();
    // Where the user left the window and its inspector; the first start keeps the above.
    restoreWindowState(this, QStringLiteral("Kartovo"));
    // Read again after the restore, so the menu item matches the visibility the dock ended up
    // with.
    action(QStringLiteral("atInspector"))->setChecked(!m_inspectorDock->isHidden());
}

TMain_F::~TMain_F()
{
    // No page change handling while the tabs are being removed.
    m_suppressTabChange = true;
    // The frames show the document's pages: they go first.
    closeTabs();
    // The document is a child of the window and is destroyed after this body has run; cutting its
    // signals here keeps them from reaching a window that is half destroyed.
    m_document->disconnect(this);
}

// ---- construction ----------------------------------------------------------------------------

void TMain_F::createActions()
{
    // One command: the object name that action() finds it by, the menu caption, the member it
    // runs, and its shortcut, where an empty key means none.
    struct Def
    {
        const char *name;
        QString text;
        void (TMain_F::*handler)();
        QKeySequence key;
    };
    const Def defs[] = {
        {"atNew", tr("新建模板..."), &TMain_F::atNewExecute, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"atOpen", tr("打开模板..."), &TMain_F::atOpenExecute, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"atManage", tr("模板管理"), &TMain_F::atManageExecute, {}},
        {"atSave", tr("保存"), &TMain_F::atSaveExecute, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"atSaveAs", tr("模板另存..."), &TMain_F::atSaveAsExecute, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"atExit", tr("退出"), &TMain_F::atExitExecute, QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"atAddPage", tr("新建页..."), &TMain_F::atAddPageExecute, {}},
        {"atDelPage", tr("删除页..."), &TMain_F::atDelPageExecute, {}},
        {"atPageSaveAs", tr("页面另存..."), &TMain_F::atPageSaveAsExecute, {}},
        {"atUndoCmd", tr("撤消"), &TMain_F::atUndoCmdExecute, QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"atRedoCmd", tr("重做"), &TMain_F::atRedoCmdExecute, QKeySequence(Qt::CTRL | Qt::Key_Y)},
        {"atCut", tr("剪切"), &TMain_F::atCutExecute, QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"atCopy", tr("复制"), &TMain_F::atCopyExecute, QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"atPaste", tr("粘贴"), &TMain_F::atPasteExecute, QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"atDelControl", tr("删除"), &TMain_F::atDelControlExecute, QKeySequence(Qt::Key_Delete)},
        {"atSelectAll", tr("全选"), &TMain_F::atSelectAllExecute, QKeySequence(Qt::CTRL | Qt::Key_A)},
        // Alt+click does the same where the window manager leaves it to the program.
        {"atSelectBeneath", tr("选择下层对象"), &TMain_F::atSelectBeneathExecute,
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down)},
        {"atLock", tr("锁定"), &TMain_F::atLockExecute, {}},
        {"atAlignToGrid", tr("对齐网格"), &TMain_F::atAlignToGridExecute, {}},
        {"atBringToFront", tr("对象提前"), &TMain_F::atBringToFrontExecute, {}},
        {"atSendToBack", tr("对象提后"), &TMain_F::atSendToBackExecute, {}},
        {"atAlign", tr("对齐..."), &TMain_F::atAlignExecute, {}},
        {"atSize", tr("大小..."), &TMain_F::atSizeExecute, {}},
        {"atZoomIn", tr("放大"), &TMain_F::atZoomInExecute, QKeySequence(QKeySequence::ZoomIn)},
        {"atZoomOut", tr("缩小"), &TMain_F::atZoomOutExecute, QKeySequence(QKeySequence::ZoomOut)},
        {"atDefaultZoom", tr("默认大小"), &TMain_F::atDefaultZoomExecute, QKeySequence(Qt::CTRL | Qt::Key_0)},
        {"atGridSet", tr("网格设置"), &TMain_F::atGridSetExecute, {}},
        {"atDBStruct", tr("数据结构..."), &TMain_F::atDBStructExecute, {}},
        {"atDataManage", tr("数据管理..."), &TMain_F::atDataManageExecute, {}},
        {"atCardStyle", tr("证件样式"), &TMain_F::atCardStyleExecute, {}},
        {"atPrinterSetup", tr("打印机设置..."), &TMain_F::atPrinterSetupExecute, {}},
        {"atPrint", tr("打印..."), &TMain_F::atPrintExecute, QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"atPreview", tr("打印预览..."), &TMain_F::atPreviewExecute, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
        {"atOutputPicture", tr("输出图片..."), &TMain_F::atOutputPictureExecute, {}},
        {"atPrintLog", tr("打印记录..."), &TMain_F::atPrintLogExecute, {}},
        {"atHelp", tr("帮助说明"), &TMain_F::atHelpExecute, QKeySequence(Qt::Key_F1)},
        {"atAbout", tr("关于..."), &TMain_F::atAboutExecute, {}},
    };
    for (const Def &d : defs) {
        // Parented to the window, so action() finds it among the direct children.
        auto *a = new QAction(d.text, this);
        a->setObjectName(QString::fromLatin1(d.name));
        if (!d.key.isEmpty())
            a->setShortcut(d.key);
        a->setToolTip(CommandHint(d.text, d.key));
        // The member pointer is copied out, so the lambda holds it by value and does not depend on
        // the table, which goes out of scope when this method returns.
        const auto handler = d.handler;
        // Through runCommand, so a thrown error becomes a dialog instead of escaping the Qt slot.
        connect(a, &QAction::triggered, this, [this, handler] { runCommand([this, handler] { (this->*handler)(); }); });
    }

    // The insertion tools: class name and shape outline of the object the next click makes.
    struct Tool
    {
        const char *name;
        QString text;
        const char *className;
        int shape;
    };
    // atSelect has an empty class name; the number only tells the TShape entries apart and goes
    // with the caption beside it.
    const Tool tools[] = {
        {"atSelect", tr("选择"), "", 0},
        {"atImage", tr("图片"), "TRotateImage", 0},
        {"atText", tr("文本"), "TAALabel", 0},
        {"atBarcode", tr("条码"), "TBarCode", 0},
        {"atLine", tr("直线"), "TLMDTechnicalLine", 0},
        {"atRect", tr("矩形"), "TShape", 0},
        {"atRoundRect", tr("圆角矩形"), "TShape", 2},
        {"atEllipse", tr("椭圆"), "TShape", 4},
        {"atCircle", tr("圆形"), "TShape", 5},
    };
    for (const Tool &t : tools) {
        auto *a = new QAction(t.text, this);
        a->setObjectName(QString::fromLatin1(t.name));
        const QString cls = QString::fromLatin1(t.className);
        const int shape = t.shape;
        a->setToolTip(CommandHint(t.text, {}));
        // Tool actions call ToolExecute directly, not through runCommand; the toolbar's exclusive
        // button group keeps one tool checked.
        connect(a, &QAction::triggered, this, [this, cls, shape] { ToolExecute(cls, shape); });
    }

    // Made apart from the table because it is checkable and its handler takes the checked state
    // directly. The record actions come last, so action() can find them from createRecordBar.
    auto *inspectorAction = new QAction(tr("属性窗体"), this);
    inspectorAction->setObjectName(QStringLiteral("atInspector"));
    inspectorAction->setCheckable(true);
    inspectorAction->setToolTip(CommandHint(inspectorAction->text(), {}));
    connect(inspectorAction, &QAction::triggered, this, &TMain_F::atInspectorExecute);
    createRecordActions();
}

QAction *TMain_F::action(const QString &name) const
{
    // Only actions parented to the window count; a misspelt name gives nullptr.
    return findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
}

QToolButton *TMain_F::toolButton(const QString &name) const
{
    // Searches the toolbar's children recursively, by the button names given in createToolBar.
    return m_toolBar->findChild<QToolButton *>(name);
}

void TMain_F::createMenus()
{
    // The same QAction goes into several menus, so its enabled and checked state is shared by all
    // of them.
    auto add = [this](QMenu *menu, const char *name) { menu->addAction(action(QString::fromLatin1(name))); };

    QMenu *file = menuBar()->addMenu(tr("文件"));
    add(file, "atNew");
    add(file, "atOpen");
    add(file, "atManage");
    m_historyMenu = file->addMenu(tr("历史"));
    m_historyMenu->setObjectName(QStringLiteral("mi_History"));
    file->addSeparator();
    add(file, "atSave");
    add(file, "atSaveAs");
    file->addSeparator();
    add(file, "atExit");

    QMenu *edit = menuBar()->addMenu(tr("编辑"));
    add(edit, "atAddPage");
    add(edit, "atDelPage");
    add(edit, "atPageSaveAs");
    edit->addSeparator();
    add(edit, "atUndoCmd");
    add(edit, "atRedoCmd");
    edit->addSeparator();
    add(edit, "atCut");
    add(edit, "atCopy");
    add(edit, "atPaste");
    add(edit, "atDelControl");
    edit->addSeparator();
    add(edit, "atSelectAll");

    // The page's context menu: the commands on the selection. "选择下层对象" lives there (the
    // menu bar keeps its commands); its key works wherever the window has the focus.
    addAction(action(QStringLiteral("atSelectBeneath")));
    m_pageMenu = new QMenu(this);
    m_pageMenu->setObjectName(QStringLiteral("mi_PageMenu"));
    for (const char *name : {"atCut", "atCopy", "atPaste", "atDelControl", "", "atSelectBeneath", "atSelectAll", "",
                             "atBringToFront", "atSendToBack", "atLock"}) {
        // An empty name marks a separator, tested by its first character.
        if (*name)
            add(m_pageMenu, name);
        else
            m_pageMenu->addSeparator();
    }
    connect(m_designer, &DesignSurface::contextMenuRequested, this, [this](const QPoint &at) { m_pageMenu->popup(at); });

    QMenu *align = menuBar()->addMenu(tr("对齐"));
    add(align, "atAlignToGrid");
    add(align, "atBringToFront");
    add(align, "atSendToBack");
    align->addSeparator();
    add(align, "atAlign");
    add(align, "atSize");

    QMenu *view = menuBar()->addMenu(tr("视图"));
    add(view, "atInspector");
    view->addSeparator();
    add(view, "atZoomIn");
    add(view, "atZoomOut");
    add(view, "atDefaultZoom");
    QMenu *scale = view->addMenu(tr("比例"));
    scale->setObjectName(QStringLiteral("mi_Scale"));
    // Every index from kZoomIndexMin to kZoomIndexMax except the default, which atDefaultZoom
    // already offers; each entry runs SetZoomExecute through runCommand.
    for (int index = kZoomIndexMin; index <= kZoomIndexMax; ++index) {
        if (index == kZoomIndexDefault)
            continue;
        QAction *a = scale->addAction(ZoomCaption(index));
        a->setObjectName(QStringLiteral("mi_Zoom%1").arg(index));
        connect(a, &QAction::triggered, this, [this, index] { runCommand([this, index] { SetZoomExecute(index); }); });
    }
    view->addSeparator();
    add(view, "atRecordView");
    add(view, "atPrevRecord");
    add(view, "atNextRecord");
    add(view, "atFindRecord");
    view->addSeparator();
    add(view, "atGridSet");

    QMenu *insert = menuBar()->addMenu(tr("插入"));
    add(insert, "atImage");
    add(insert, "atText");
    add(insert, "atBarcode");
    insert->addSeparator();
    add(insert, "atLine");
    add(insert, "atRect");
    add(insert, "atRoundRect");
    add(insert, "atEllipse");
    add(insert, "atCircle");

    QMenu *data = menuBar()->addMenu(tr("数据"));
    add(data, "atDBStruct");
    add(data, "atDataManage");

    QMenu *print = menuBar()->addMenu(tr("打印"));
    add(print, "atCardStyle");
    print->addSeparator();
    add(print, "atPrinterSetup");
    add(print, "atPrint");
    add(print, "atPreview");
    print->addSeparator();
    add(print, "atOutputPicture");
    print->addSeparator();
    add(print, "atPrintLog");

    QMenu *help = menuBar()->addMenu(tr("帮助"));
    add(help, "atHelp");
    help->addSeparator();
    add(help, "atAbout");
    // findChildren searches recursively, so the history and scale submenus are included. The page
    // menu is a child of the window, not of the menu bar, so it needs a call of its own.
    for (QMenu *menu : menuBar()->findChildren<QMenu *>())
        menu->setToolTipsVisible(true);
    m_pageMenu->setToolTipsVisible(true);
}

void TMain_F::createToolBar()
{
    // The first toolbar row; createRecordBar runs after this and puts the record bar on a second
    // row, after a toolbar break.
    m_toolBar = addToolBar(tr("工具栏"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(24, 24));
    // Exclusive, so checking one insertion tool unchecks the others; tb_Select starts checked
    // below.
    m_toolGroup = new QButtonGroup(this);
    m_toolGroup->setExclusive(true);

    using icons::Glyph;
    // Toolbar captions are shorter than the menu's; a button runs the action of the same meaning.
    auto button = [this](const char *name, const QString &caption, Glyph glyph, const char *actionName, bool tool) {
        auto *b = new QToolButton(m_toolBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setIcon(icons::icon(glyph));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        QAction *a = action(QString::fromLatin1(actionName));
        // The tooltip is copied once, when the button is made; later changes to the action's
        // tooltip do not reach the button.
        b->setToolTip(a->toolTip());
        if (tool) {
            b->setCheckable(true);
            m_toolGroup->addButton(b);
            connect(b, &QToolButton::clicked, a, &QAction::trigger);
        } else {
            connect(b, &QToolButton::clicked, a, &QAction::trigger);
        }
        m_toolBar->addWidget(b);
        return b;
    };
    button("tb_New", tr("新建"), Glyph::New, "atNew", false);
    button("tb_Open", tr("打开"), Glyph::Open, "atOpen", false);
    button("tb_Save", tr("保存"), Glyph::Save, "atSave", false);
    button("tb_Preview", tr("预览"), Glyph::Preview, "atPreview", false);
    m_toolBar->addSeparator();
    button("tb_AddPage", tr("增页"), Glyph::AddPage, "atAddPage", false);
    button("tb_DelPage", tr("删页"), Glyph::DelPage, "atDelPage", false);
    m_toolBar->addSeparator();
    button("tb_ZoomIn", tr("放大"), Glyph::ZoomIn, "atZoomIn", false);
    button("tb_DefaultZoom", tr("默认"), Glyph::ZoomDefault, "atDefaultZoom", false);
    button("tb_ZoomOut", tr("缩小"), Glyph::ZoomOut, "atZoomOut", false);
    m_toolBar->addSeparator();
    button("tb_Select", tr("选择"), Glyph::Select, "atSelect", true)->setChecked(true);
    button("tb_Image", tr("图片"), Glyph::Image, "atImage", true);
    button("tb_Text", tr("文本"), Glyph::Text, "atText", true);
    button("tb_Barcode", tr("条码"), Glyph::Barcode, "atBarcode", true);
    button("tb_Line", tr("线条"), Glyph::Line, "atLine", true);
    button("tb_Rect", tr("矩形"), Glyph::Rect, "atRect", true);
    m_toolBar->addSeparator();
    button("tb_Undo", tr("撤消"), Glyph::Undo, "atUndoCmd", false);
    button("tb_Cut", tr("剪切"), Glyph::Cut, "atCut", false);
    button("tb_Copy", tr("复制"), Glyph::Copy, "atCopy", false);
    button("tb_Paste", tr("粘贴"), Glyph::Paste, "atPaste", false);
    button("tb_Delete", tr("删除"), Glyph::Delete, "atDelControl", false);
    button("tb_Lock", tr("锁定"), Glyph::Lock, "atLock", false);
    m_toolBar->addSeparator();
    button("tb_Exit", tr("退出"), Glyph::Exit, "atExit", false);
}

void TMain_F::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // Four fixed panels; panel 0 holds the template name, as set by the template commands.
    const int widths[4] = {300, 300, 100, 200};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(bar);
        m_panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        m_panels[i]->setFixedWidth(widths[i]);
        m_panels[i]->setFrameShape(QFrame::StyledPanel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        bar->addWidget(m_panels[i]);
    }
}

QString TMain_F::statusText(int panel) const
{
    // An index outside 0 to 3 gives an empty string, and setStatusText ignores it.
    return panel >= 0 && panel < 4 ? m_panels[panel]->text() : QString();
}

void TMain_F::setStatusText(int panel, const QString &text)
{
    if (panel >= 0 && panel < 4)
        m_panels[panel]->setText(text);
}

// Any error that is not a KartovoError or a std::exception still propagates to the caller.
// Actions, tab changes, history entries and the start-up print all run through here.
void TMain_F::runCommand(const std::function<void()> &command)
{
    try {
        command();
    } catch (const KartovoError &e) {
        Dialogs::error(this, e.message());
    } catch (const std::exception &e) {
        Dialogs::error(this, QString::fromLocal8Bit(e.what()));
    }
}

// ---- start and close ---------------------------------------------------------------------------

void TMain_F::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // showEvent comes on every show; m_started makes startUp run once. printRequestRefusal turns
    // down print requests until the flag is set.
    if (m_started)
        return;
    m_started = true;
    startUp();
}

void TMain_F::startUp()
{
    // The grid settings are applied before any template opens.
    ReadGridOptions();
    if (m_startTemplate.isEmpty()) {
        LoadHistory();
    } else {
        // The recent list is still read, so saves and later opens can update it; the template to
        // open comes from the start rather than from the list.
        m_history->load();
        if (m_startPrint) {
            // Started by the data editor to print: the designer that started the data editor
            // most likely has this template open, so it is read as saved, without the lock,
            // and this window closes when the print is done or cancelled. The print waits
            // until the window is up; a template that could not be read closes it at once.
            const PrintPreset preset{m_startPrint->tableName, m_startPrint->records, {}, {}};
            // A print-only open returns before the recent list and its menu are touched.
            const bool opened = OpenTemplate(m_startTemplate, true);
            // Queued, so it runs once startUp has returned and the event loop is running with the
            // window shown. close() comes after the print in both cases and goes through
            // closeEvent.
            QMetaObject::invokeMethod(
                this,
                [this, preset, opened] {
                    if (opened)
                        runCommand([this, preset] { ChooseAndPrint(printSource(), preset); });
                    close();
                },
                Qt::QueuedConnection);
        } else {
            OpenTemplate(m_startTemplate);
        }
        // The start print is used only once.
        m_startPrint.reset();
    }
    // There is always an open template from here on: when the newest recent one could not
    // be read, a blank one keeps the window usable.
    if (m_document->isNew() && m_document->pageCount() == 0)
        NewBlankTemplate();

}

bool TMain_F::confirmDropChanges()
{
    // True means the caller may go on and discard or replace the template.
    if (!isModified())
        return true;
    // Save, drop the changes, or stay: a save that is cancelled or fails keeps the template.
    const int answer = Dialogs::choose(this, tr("模板“%1”的修改尚未保存，是否保存？").arg(m_document->name()),
                                       tr("保存修改"), {tr("保存"), tr("不保存")});
    // Answer 0 saves and goes on only if the save succeeded, answer 1 goes on without saving, and
    // any other answer stays with the current template.
    if (answer == 0)
        return saveKeepingEdits();
    return answer == 1;
}

bool TMain_F::saveKeepingEdits()
{
    // Whoever asked for the save (closing, opening another template) goes on only when it
    // succeeded; otherwise the window stays with the edits, and the user learns why.
    QString problem;
    try {
        // False here, with no message, means the save as dialog was cancelled or the overwrite
        // question was declined.
        return SaveTemplate(SaveNotice::StatusBar);
    } catch (const KartovoError &e) {
        problem = e.message();
    } catch (const std::exception &e) {
        problem = QString::fromUtf8(e.what());
    }
    // The edits stay in the window; false stops the close or the open that asked for the save.
    Dialogs::error(this, tr("模板“%1”没有保存，修改仍保留在窗口中：\n%2").arg(m_document->name(), problem));
    return false;
}

void TMain_F::closeEvent(QCloseEvent *event)
{
    // If confirmDropChanges throws, runCommand shows the error and close stays false, so the
    // window stays open.
    bool close = false;
    runCommand([&] { close = confirmDropChanges(); });
    if (!close) {
        event->ignore();
        return;
    }
    // The window and dock layout is saved only when the close goes ahead.
    saveWindowState(this, QStringLiteral("Kartovo"));
    event->accept();
}

void TMain_F::ReadGridOptions()
{
    // Read from the program folder on each start; the step and visibility go to the design
    // surface.
    const GridOptions options = GridOptions::load(paths::programFolder());
    m_designer->setGridStepX(options.stepX);
    m_designer->setGridStepY(options.stepY);
    m_designer->setGridVisible(options.show);
}

// ---- recent templates --------------------------------------------------------------------------

void TMain_F::LoadHistory()
{
    m_history->load();
    if (!m_history->isEmpty())
        RebuildHistoryMenu();
    // The newest entry opens. If it cannot be read, OpenTemplate shows the error and startUp then
    // makes a blank template.
    if (!m_history->isEmpty())
        OpenTemplate(m_history->newest());
}

void TMain_F::RebuildHistoryMenu()
{
    // Rebuilt from scratch each time, so entries never repeat after opens and saves.
    m_historyMenu->clear();
    const QStringList offered = m_history->menuEntries(m_document->name());
    // The captions are parallel to the paths: caption i belongs to path i.
    const QStringList captions = m_history->menuCaptions(offered);
    for (qsizetype i = 0; i < offered.size(); ++i) {
        const QString &path = offered.at(i);
        QAction *a = m_historyMenu->addAction(captions.at(i));
        a->setData(path);
        connect(a, &QAction::triggered, this, [this, path] {
            runCommand([this, path] {
                // Unsaved changes are settled first; a declined or failed save leaves the open
                // template in place.
                if (confirmDropChanges())
                    OpenTemplate(path);
            });
        });
    }
}

// ---- help, about, data editor --------------------------------------------------------------------

QString TMain_F::helpFilePath() const
{
    // The guide in the interface's language first ("Kartovo_en.html"), else the Chinese one:
    // in the program folder, beside the executable, or where an installed package keeps it
    // (<prefix>/share/kartovo).
    const QString appDir = QCoreApplication::applicationDirPath();
    // Localized names are tried first, then each folder in turn, and the first existing file wins;
    // for example, Kartovo_en.html in the share folder beats Kartovo.html in the program folder.
    for (const QString &name : {i18n::localizedFileName(QStringLiteral("Kartovo.html")), QStringLiteral("Kartovo.html")})
        for (const QString &folder : {paths::programFolder(), appDir, appDir + QStringLiteral("/../share/kartovo")})
            if (QFileInfo(paths::lookup(folder, name)).isFile())
                return QDir::cleanPath(paths::lookup(folder, name));
    // Empty when no copy exists anywhere; atHelpExecute then reports a missing file.
    return QString();
}

void TMain_F::atHelpExecute()
{
    const QString path = helpFilePath();
    if (path.isEmpty()) {
        Dialogs::information(this, tr("找不到帮助文件！"));
        return;
    }
    // A desktop without a browser: the guide opens in a window of the program.
    if (!m_openUrl(QUrl::fromLocalFile(path))) {
        // Parented to the window, so it closes along with it.
        auto *help = new THelpWindow(path, this);
        help->show();
    }
}

void TMain_F::atAboutExecute()
{
    // The link lines open the guide and the program folder.
    QStringList links;
    // The guide link is offered only when a guide file exists; the program folder link always is.
    if (const QString guide = helpFilePath(); !guide.isEmpty())
        links << QDir::toNativeSeparators(guide);
    links << QDir::toNativeSeparators(QDir::cleanPath(paths::programFolder()));
    Tabout_F dlg(this, m_openUrl, links);
    dlg.exec();
}

void TMain_F::atDataManageExecute()
{
    StartTabulix();
}

void TMain_F::StartTabulix()
{
    // The table folder comes from the saved template's location, so an unsaved template cannot
    // have one.
    if (m_document->isNew()) {
        Dialogs::information(this, tr("请先保存模板！"));
        return;
    }
    if (m_document->fields().empty()) {
        Dialogs::information(this, tr("请先定义好数据结构！"));
        return;
    }
    const QString tableFolder = m_document->tableFolder();
    const QString workDir = QDir::currentPath();
    // The field list is written under a fixed name in the current directory, and the data editor
    // is started in that same directory, so the bare name passed as its second argument resolves
    // there.
    const QString fieldListName = QStringLiteral("cdsFieldList.cds");
    ClientDataSet fieldList = CreateFieldListDataSet();
    WriteFieldEntries(fieldList, m_document->fields());
    fieldList.saveToFile(paths::join(workDir, fieldListName));
    // mkpath makes any missing parent folders; a failure throws, and the error dialog comes from
    // runCommand.
    if (!QFileInfo(tableFolder).isDir() && !QDir().mkpath(tableFolder))
        throw KartovoError(tr("无法创建数据表文件夹：%1").arg(QDir::toNativeSeparators(tableFolder)));

    // The data editor reads its first argument with every "%20" turned back into a blank.
    QString folderArg = tableFolder;
    // For example, "/home/a b/tables" is passed as "/home/a%20b/tables".
    folderArg.replace(QLatin1Char(' '), QStringLiteral("%20"));
    // The data editor is expected beside this program's executable.
    const QString program = paths::join(QCoreApplication::applicationDirPath(), QStringLiteral("tabulix"));
    // A language chosen with "--lang" carries over; otherwise both follow the locale.
    m_launchProcess(program, QStringList{folderArg, fieldListName} + i18n::languageArguments(), workDir);
}

void TMain_F::atExitExecute()
{
    // Goes through closeEvent, so unsaved changes are asked about as with any other close.
    close();
}
