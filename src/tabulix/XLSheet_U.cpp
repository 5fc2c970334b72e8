/*
 * The data editor's main window: it builds its actions, the table list, find panel, grid and
 * status bar, then its menus, and start() gives it the table folder and field list before any
 * table is loaded. A user's pick in the list goes through ListBox1Click to loadTable, while grid
 * signals keep the four status panels current and add empty rows when the cursor runs off the end.
 * LoadedIndex (-1 with no table), Modified, FindCol/FindRow and m_listUpdating are shared by every
 * command here and in the other files of the window. Commands run inside run(), which turns a
 * thrown error into a message box and reports whether the command finished.
 */
#include "XLSheet_U.h"

#include "Dialogs.h"
#include "InputBoxes.h"
#include "LoadData_U.h"
#include "PhotoThumbnails.h"
#include "PrintedColumn.h"
#include "SheetView.h"
#include "common/ProgramFolder.h"
#include "widgets/Icons.h"
#include "widgets/WindowState.h"
#include "common/Error.h"
#include "common/Paths.h"
#include "data/TableCellNames.h"
#include "data/ImportJournal.h"
#include "data/TableClipboard.h"
#include "data/TableFiles.h"
#include "data/TableSheetModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <climits>

// Defined once here; XLSheetTables only declares it to log under the same category.
Q_LOGGING_CATEGORY(lcTabulix, "kartovo.tabulix")

namespace {

// Reapplied in start(), so the width holds after the field titles arrive.
constexpr int kDefaultColumnWidth = 200;
// The choices of the zoom box, in percent; 100 is picked at first to match the grid's own starting
// zoom.
const int kZoomSteps[] = {25, 50, 75, 100, 125, 150, 200, 300};

} // namespace

// The order matters: buildLayout gives the grid DataSheet as its model, and buildMenus finds the
// actions by object name, so the model and the actions must exist before them.
TXLSheetDesigner::TXLSheetDesigner(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("XLSheetDesigner"));
    setWindowTitle(tr("数据编辑"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    DataSheet = new TableSheetModel(this);
    DataSheet->setObjectName(QStringLiteral("DataSheet"));
    // Kept as a member so that printing starts the designer through it; a detached process goes on
    // running whatever happens to the editor.
    m_launchProcess = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
    buildActions();
    buildLayout();
    buildMenus();
    resize(899, 576);
    // Where the user left the window last time.
    restoreWindowState(this, QStringLiteral("Tabulix"));
    // Leaves the grid disabled until loadTable enables it for a table.
    FormCreate();
}

TXLSheetDesigner::~TXLSheetDesigner()
{
    // The model must not outlive the table it reads from.
    Grid->setModel(nullptr);
    DataSheet->setTable(nullptr);
}

// The object name is the key buildMenus looks the action up by; adding the action to the window
// makes its shortcut work wherever the focus is in the window.
QAction *TXLSheetDesigner::makeAction(const char *name, const QString &caption, void (TXLSheetDesigner::*slot)())
{
    auto *a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, slot);
    addAction(a);
    return a;
}

void TXLSheetDesigner::buildActions()
{
    makeAction("myNewTable", tr("新建表"), &TXLSheetDesigner::myNewTableExecute);
    makeAction("myRename", tr("重命名"), &TXLSheetDesigner::myRenameExecute);
    makeAction("myDeleteTable", tr("删除表"), &TXLSheetDesigner::myDeleteTableExecute);
    makeAction("N26", tr("另存为..."), &TXLSheetDesigner::N26Click);
    makeAction("mySave", tr("保存"), &TXLSheetDesigner::mySaveExecute)->setShortcut(QKeySequence::Save);
    // Not through makeAction: close() is a QWidget slot returning bool, not a void member of this
    // class.
    QAction *exit = new QAction(tr("退出"), this);
    exit->setObjectName(QStringLiteral("AFExit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    addAction(exit);
    makeAction("myFind", tr("数据查找"), &TXLSheetDesigner::myFindExecute);
    makeAction("myUndo", tr("撤消"), &TXLSheetDesigner::myUndoExecute);
    makeAction("myClear", tr("清空"), &TXLSheetDesigner::myClearExecute);
    makeAction("myRefresh", tr("刷新"), &TXLSheetDesigner::myRefreshExecute);
    makeAction("XLCut", tr("剪切"), &TXLSheetDesigner::XLCut)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    makeAction("XLCopy", tr("复制"), &TXLSheetDesigner::XLCopy)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    makeAction("XLPaste", tr("粘贴"), &TXLSheetDesigner::XLPaste)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    QAction *del = makeAction("XLDelete", tr("删除"), &TXLSheetDesigner::XLDelete);
    // Both keys clear the selected cells; the popup menu's delete relies on these shortcuts.
    del->setShortcuts({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_Delete)});
    del->setToolTip(tr("删除单元格"));
    del->setStatusTip(tr("删除单元格"));
    makeAction("XLSelectAll", tr("全选"), &TXLSheetDesigner::XLSelectAll)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    makeAction("XLInsertRows", tr("插入行"), &TXLSheetDesigner::XLInsertRows);
    makeAction("XLDeleteRows", tr("删除行"), &TXLSheetDesigner::XLDeleteRows);
    makeAction("AFRowDefHeight", tr("行高度..."), &TXLSheetDesigner::AFRowDefHeight);
    makeAction("AFColDefWidth", tr("列宽度..."), &TXLSheetDesigner::AFColDefWidth);
    makeAction("myLoadData", tr("导入数据"), &TXLSheetDesigner::myLoadDataExecute);
    makeAction("mySelectUnprinted", tr("选择未打印的记录"), &TXLSheetDesigner::mySelectUnprintedExecute);
    QAction *print = makeAction("myPrintSelected", tr("打印选中的记录..."), &TXLSheetDesigner::myPrintSelectedExecute);
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    print->setToolTip(tr("在 Kartovo 中打印选中的行的证件 (Ctrl+P)"));
    // Keyboard only, as in a spreadsheet: grid lines, titles and permanent editing on and off.
    const auto toggle = [this](const char *name, const QString &caption, QKeySequence key, auto flip) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, flip] { flip(Grid); });
        addAction(a);
    };
    toggle("XLOptionGridLines", tr("网格线 开/关"), QKeySequence(Qt::CTRL | Qt::Key_G),
           [](SheetView *g) { g->setShowGrid(!g->showGrid()); });
    toggle("XLOptionTitles", tr("行列标题 开/关"), QKeySequence(Qt::CTRL | Qt::Key_T),
           [](SheetView *g) { g->setTitlesShown(!g->titlesShown()); });
    toggle("XLOptionPermEdit", tr("持续编辑 开/关"), QKeySequence(Qt::CTRL | Qt::Key_E),
           [](SheetView *g) { g->setPermanentEdit(!g->permanentEdit()); });
}

// The table list sits at a fixed width on the left; on the right the find panel stands above a row
// holding the grid and the print column.
void TXLSheetDesigner::buildLayout()
{
    auto *central = new QWidget(this);
    auto *outer = new QHBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    ListBox1 = new QListWidget(central);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFixedWidth(189);
    outer->addWidget(ListBox1);

    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    outer->addLayout(right, 1);

    pnl_Find = new QWidget(central);
    pnl_Find->setObjectName(QStringLiteral("pnl_Find"));
    pnl_Find->setFixedHeight(35);
    auto *find = new QHBoxLayout(pnl_Find);
    find->setContentsMargins(4, 2, 4, 2);
    cb_FindType = new QComboBox(pnl_Find);
    cb_FindType->setObjectName(QStringLiteral("cb_FindType"));
    cb_FindType->addItems({tr("等于"), tr("左匹配"), tr("右匹配"), tr("包含")});
    cb_FindType->setCurrentIndex(0);
    edt_Text = new QLineEdit(pnl_Find);
    edt_Text->setObjectName(QStringLiteral("edt_Text"));
    cb_Field = new QComboBox(pnl_Find);
    cb_Field->setObjectName(QStringLiteral("cb_Field"));
    cb_Field->addItem(tr("全部"));
    BitBtn1 = new QPushButton(tr("查找"), pnl_Find);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(tr("取消"), pnl_Find);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    find->addWidget(cb_FindType);
    find->addWidget(new QLabel(tr("查找内容："), pnl_Find));
    find->addWidget(edt_Text, 1);
    find->addWidget(new QLabel(tr("字段："), pnl_Find));
    find->addWidget(cb_Field);
    find->addWidget(BitBtn1);
    find->addWidget(BitBtn2);
    // Shown only by myFindExecute and hidden again by its cancel button.
    pnl_Find->hide();
    right->addWidget(pnl_Find);
    connect(BitBtn1, &QPushButton::clicked, this, &TXLSheetDesigner::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TXLSheetDesigner::BitBtn2Click);
    // Enter in the text box searches as the 查找 button does.
    connect(edt_Text, &QLineEdit::returnPressed, this, &TXLSheetDesigner::BitBtn1Click);

    Grid = new SheetView(central);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(DataSheet);
    Thumbnails = new PhotoThumbnails(Grid);
    Grid->setItemDelegate(Thumbnails);
    // A thumbnail that finishes after its cell was painted appears only after this repaint of the
    // viewport.
    connect(Thumbnails, &PhotoThumbnails::thumbnailReady, Grid->viewport(), qOverload<>(&QWidget::update));
    Grid->horizontalHeader()->setDefaultSectionSize(kDefaultColumnWidth);
    Grid->fitTitleColumn();
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *gridRow = new QHBoxLayout;
    gridRow->setSpacing(0);
    gridRow->addWidget(Grid, 1);
    // The column of print dates is built on the grid, beside it in the same row of the layout.
    Printed = new PrintedColumn(Grid, central);
    gridRow->addWidget(Printed);
    right->addLayout(gridRow, 1);
    setCentralWidget(central);

    // Changes made in code (clear, addItem, selectTableSilently) set m_listUpdating, so only a
    // change by the user loads a table.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] {
        if (!m_listUpdating)
            ListBox1Click();
    });
    connect(Grid, &SheetView::currentCellChanged, this, &TXLSheetDesigner::GridCurChanged);
    // A range selected without moving the cursor must also redraw the selection panel.
    connect(Grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TXLSheetDesigner::GridCurChanged);
    connect(Grid, &SheetView::editModeChanged, this, &TXLSheetDesigner::GridEditModeChanged);
    connect(Grid, &SheetView::keyDown, this, &TXLSheetDesigner::GridKeyDown);
    connect(Grid, &SheetView::keyPress, this, &TXLSheetDesigner::GridKeyPress);
    connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        SelectionMenu->popup(Grid->viewport()->mapToGlobal(pos));
    });
    // Any edit through the model marks the table unsaved; the flag is what AskSaveChanges checks.
    connect(DataSheet, &TableSheetModel::contentChanged, this, [this] { setModified(true); });

    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    // Panel 0 holds the table name, 1 the selection and the field title, 2 the cell reference, 3
    // the edit mode.
    const int widths[4] = {186, 200, 80, 50};
    for (int i = 0; i < 4; ++i) {
        m_status[i] = new QLabel(bar);
        m_status[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        m_status[i]->setFixedWidth(widths[i]);
        m_status[i]->setAlignment(i == 1 || i == 2 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        m_status[i]->setFrameShape(QFrame::Panel);
        m_status[i]->setFrameShadow(QFrame::Sunken);
        bar->addWidget(m_status[i]);
    }
    setStatusBar(bar);
}

void TXLSheetDesigner::buildMenus()
{
    // Returns null for an unknown name; every name used below is one given in buildActions.
    auto act = [this](const char *name) { return findChild<QAction *>(QString::fromLatin1(name)); };

    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    QMenu *file = bar->addMenu(tr("文件(&F)"));
    for (const char *n : {"myNewTable", "myRename", "myDeleteTable", "N26", "mySave"})
        file->addAction(act(n));
    file->addSeparator();
    file->addAction(act("myPrintSelected"));
    file->addSeparator();
    file->addAction(act("AFExit"));

    QMenu *edit = bar->addMenu(tr("编辑(&E)"));
    edit->addAction(act("myFind"));
    edit->addSeparator();
    edit->addAction(act("myUndo"));
    edit->addAction(act("myClear"));
    edit->addSeparator();
    for (const char *n : {"XLCut", "XLCopy", "XLPaste", "XLDelete", "XLSelectAll", "mySelectUnprinted"})
        edit->addAction(act(n));
    edit->addSeparator();
    edit->addAction(act("XLInsertRows"));
    edit->addAction(act("XLDeleteRows"));

    QMenu *format = bar->addMenu(tr("格式(&M)"));
    format->addAction(act("AFRowDefHeight"));
    format->addAction(act("AFColDefWidth"));
    QMenu *tools = bar->addMenu(tr("工具(&T)"));
    tools->addAction(act("myLoadData"));

    ToolBar1 = addToolBar(tr("工具栏"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setIconSize(QSize(24, 24));
    using icons::Glyph;
    const std::pair<const char *, Glyph> glyphs[] = {
        {"myNewTable", Glyph::New},   {"myRename", Glyph::Text},       {"myDeleteTable", Glyph::DelPage},
        {"mySave", Glyph::Save},      {"myUndo", Glyph::Undo},         {"myClear", Glyph::Delete},
        {"myRefresh", Glyph::Open},   {"XLCut", Glyph::Cut},           {"XLCopy", Glyph::Copy},
        {"XLPaste", Glyph::Paste},    {"XLInsertRows", Glyph::AddPage}, {"XLDeleteRows", Glyph::DelPage},
        {"myFind", Glyph::ZoomIn},    {"myLoadData", Glyph::Image},    {"myPrintSelected", Glyph::Preview},
        {"AFExit", Glyph::Exit}};
    // The icon is set on the action, so the menu and the toolbar show the same one.
    for (const auto &[name, glyph] : glyphs)
        act(name)->setIcon(icons::icon(glyph));
    for (const char *n : {"myNewTable", "myRename", "myDeleteTable", "mySave"})
        ToolBar1->addAction(act(n));
    ToolBar1->addSeparator();
    for (const char *n : {"myUndo", "myClear", "myRefresh", "XLCut", "XLCopy", "XLPaste"})
        ToolBar1->addAction(act(n));
    ToolBar1->addSeparator();
    ToolBar1->addAction(act("XLInsertRows"));
    ToolBar1->addAction(act("XLDeleteRows"));
    ToolBar1->addSeparator();
    cb_Zoom = new QComboBox(ToolBar1);
    cb_Zoom->setObjectName(QStringLiteral("cb_Zoom"));
    for (int z : kZoomSteps)
        cb_Zoom->addItem(QStringLiteral("%1%").arg(z), z);
    cb_Zoom->setCurrentIndex(cb_Zoom->findData(100));
    // activated fires only on the user's choice, so setting 100 % above does not zoom.
    connect(cb_Zoom, &QComboBox::activated, this, &TXLSheetDesigner::zoomChosen);
    ToolBar1->addWidget(cb_Zoom);
    ToolBar1->addAction(act("myFind"));
    ToolBar1->addAction(act("myLoadData"));
    ToolBar1->addAction(act("myPrintSelected"));
    ToolBar1->addSeparator();
    ToolBar1->addAction(act("AFExit"));

    // The popup's delete has no shortcut of its own: the Delete key goes through the window's.
    SelectionMenu = new QMenu(this);
    SelectionMenu->setObjectName(QStringLiteral("SelectionMenu"));
    for (const char *n : {"XLCut", "XLCopy", "XLPaste"})
        SelectionMenu->addAction(act(n));
    QAction *popupDelete = SelectionMenu->addAction(tr("删除"));
    popupDelete->setToolTip(tr("删除单元格"));
    connect(popupDelete, &QAction::triggered, this, &TXLSheetDesigner::XLDelete);
    SelectionMenu->addSeparator();
    SelectionMenu->addAction(act("myUndo"));
    SelectionMenu->addAction(act("myClear"));
    SelectionMenu->addSeparator();
    SelectionMenu->addAction(act("mySelectUnprinted"));
}

void TXLSheetDesigner::FormCreate()
{
    Grid->setFocus();
    setGridEnabled(false);
}

// Any panel number outside 0 to 3 gives an empty string.
QString TXLSheetDesigner::statusText(int panel) const
{
    return panel >= 0 && panel < 4 ? m_status[panel]->text() : QString();
}

// Returns true only when the command ran to its end. CommandAbandoned means the user backed out
// and shows nothing; other errors are shown with their message. Callers use false to undo their
// own step: ListBox1Click reselects the loaded table, closeEvent keeps the window open.
bool TXLSheetDesigner::run(const std::function<void()> &command)
{
    try {
        command();
        return true;
    } catch (const CommandAbandoned &) {
    } catch (const KartovoError &e) {
        dialogs::error(this, e.message());
    } catch (const std::exception &e) {
        dialogs::error(this, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

// The second step after construction. The field list must be read before the first table is
// loaded, because loadTable and the find box both use m_fields and the titles.
void TXLSheetDesigner::start(const QString &tableFolderArgument, const QString &fieldListFile)
{
    Grid->horizontalHeader()->setDefaultSectionSize(kDefaultColumnWidth);
    Grid->fitTitleColumn();
    run([&] {
        SetTableFolder(DecodeTableFolderArgument(tableFolderArgument));
        cdsFieldList.loadFromFile(fieldListFile);
        // The field list file is read once and removed straight after.
        QFile::remove(fieldListFile);
        m_fields = ReadFieldList(cdsFieldList);
        const QStringList names = FieldNames(m_fields);
        // Picture fields show a thumbnail of their photo; paths stored relative to the program
        // folder are read from there.
        QStringList pictureFields;
        for (const FieldEntry &f : m_fields)
            if (f.iControlType == 1)
                pictureFields << f.sName;
        const QString programFolder = paths::programFolderOfTableFolder(TableFolder);
        Thumbnails->setPictureFields(pictureFields, [programFolder](const QString &value) {
            return paths::fromStoredPath(value.trimmed(), programFolder);
        });
        DataSheet->setTitles(names);
        // Item 0 of the field box is 全部; the names follow it, so BitBtn1Click maps any later item
        // to a column by its title.
        cb_Field->addItems(names);
        // RefreshTableList selected row 0 without loading it, so the first table is loaded here.
        if (ListBox1->count() == 0)
            setGridEnabled(false);
        else
            ListBox1Click();
    });
}

// The same folder again does nothing: no recovery pass and no new list.
void TXLSheetDesigner::SetTableFolder(const QString &folder)
{
    if (folder == TableFolder)
        return;
    TableFolder = folder;
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        throw KartovoError(tr("无法创建文件夹“%1”").arg(folder));
    // An import or save that a kill cut short is finished or undone before anything is shown.
    RecoverTableFolder(folder);
    RefreshTableList();
}

// Row 0 becomes current without loading a table; m_listUpdating keeps ListBox1Click from running.
void TXLSheetDesigner::RefreshTableList()
{
    m_listUpdating = true;
    ListBox1->clear();
    ListBox1->addItems(ListTableNames(TableFolder));
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
    m_listUpdating = false;
}

// An index with no item, -1 included, gives an empty name.
QString TXLSheetDesigner::tableName(int index) const
{
    const QListWidgetItem *item = ListBox1->item(index);
    return item ? item->text() : QString();
}

void TXLSheetDesigner::selectTableSilently(int index)
{
    m_listUpdating = true;
    ListBox1->setCurrentRow(index);
    m_listUpdating = false;
}

void TXLSheetDesigner::setGridEnabled(bool enabled)
{
    Grid->setEnabled(enabled);
}

void TXLSheetDesigner::setModified(bool modified)
{
    Modified = modified;
}

// AskSaveChanges throws CommandAbandoned when the user cancels the box or the save, so loadTable
// is never reached and the list goes back to the table on view. If loading fails, LoadedIndex is
// already -1 and the list is left with no current row.
void TXLSheetDesigner::ListBox1Click()
{
    const int index = ListBox1->currentRow();
    // Clicking the table already shown keeps it and its edits.
    if (index < 0 || index == LoadedIndex)
        return;
    const bool done = run([&] {
        AskSaveChanges();
        loadTable(index);
    });
    if (!done)
        selectTableSilently(LoadedIndex);
}

// Every row is emptied, and the cursor goes back to the first cell.
void TXLSheetDesigner::myClearExecute()
{
    if (LoadedIndex < 0)
        return;
    DataSheet->clearRows();
    setModified(true);
    Grid->moveTo(0, 0);
}

// Only the cursor moves when empty rows went: with the cursor on row 10 and 8 rows left, it goes
// to row 7, same column.
void TXLSheetDesigner::myRefreshExecute()
{
    if (LoadedIndex < 0)
        return;
    const QModelIndex cur = Grid->currentIndex();
    if (DataSheet->dropEmptyRows() > 0)
        Grid->moveTo(qMin(cur.row(), DataSheet->rowCount() - 1), qMax(0, cur.column()));
}

// The search starts from scratch after the panel is opened.
void TXLSheetDesigner::myFindExecute()
{
    FindCol = FindRow = -1;
    pnl_Find->show();
    edt_Text->setFocus();
}

void TXLSheetDesigner::BitBtn2Click()
{
    pnl_Find->hide();
    Grid->setFocus();
}

// Empty text does nothing; with 全部 chosen, column stays -1 for every column.
void TXLSheetDesigner::BitBtn1Click()
{
    if (edt_Text->text().isEmpty())
        return;
    const QString text = edt_Text->text().trimmed();
    int column = -1;
    if (cb_Field->currentIndex() > 0) {
        column = DataSheet->titles().indexOf(cb_Field->currentText());
        if (column < 0)
            return;
    }
    int col = FindCol;
    int row = FindRow;
    // The position handed over is where the last search ended, or the cursor's cell, since
    // GridCurChanged sets FindCol and FindRow too.
    if (DataSheet->findCell(MatchType(cb_FindType->currentIndex()), column, text, col, row))
        Grid->moveTo(row, col);
    // Stored whatever the result, so the next press goes on from there.
    FindCol = col;
    FindRow = row;
}

// One selected cell, or an invalid rectangle, is shown as the current cell alone; panel 1 gets the
// description and the column's title, panel 2 the cell reference.
void TXLSheetDesigner::GridCurChanged()
{
    const QModelIndex cur = Grid->currentIndex();
    if (!cur.isValid()) {
        m_status[1]->clear();
        m_status[2]->clear();
        return;
    }
    FindCol = cur.column();
    FindRow = cur.row();
    QRect sel = Grid->selectionRect();
    if (!sel.isValid() || (sel.width() == 1 && sel.height() == 1))
        sel = QRect(cur.column(), cur.row(), 1, 1);
    m_status[1]->setText(SelectionDescription(sel) + QLatin1String(": ")
                         + DataSheet->headerData(cur.column(), Qt::Horizontal).toString());
    m_status[2]->setText(CellReference(cur.column(), cur.row()));
}

// The three edit states map to an empty panel, 输入 and 编辑.
void TXLSheetDesigner::GridEditModeChanged()
{
    switch (Grid->editMode()) {
    case SheetView::EditMode::None:
        m_status[3]->clear();
        break;
    case SheetView::EditMode::Typing:
        m_status[3]->setText(tr("输入"));
        break;
    case SheetView::EditMode::Editing:
        m_status[3]->setText(tr("编辑"));
        break;
    }
}

// Down on the last row grows the sheet: with 5 rows (0 to 4) and the cursor on row 4, row 5 is
// appended and the cursor goes into it, same column.
void TXLSheetDesigner::GridKeyDown(int key, bool wasOnLastRow)
{
    const QModelIndex cur = Grid->currentIndex();
    if (key != Qt::Key_Down || !wasOnLastRow || LoadedIndex < 0 || !cur.isValid())
        return;
    // The cursor must still be on the model's last row; a row added in between leaves nothing to
    // do.
    if (cur.row() == DataSheet->rowCount() - 1) {
        DataSheet->appendEmptyRow();
        Grid->moveTo(cur.row() + 1, cur.column());
    }
}

// Every key reaching here is treated alike: the cursor moves right, then to column 0 of the next
// row. On the last cell it adds a row: with 3 columns and 3 rows, cell (2, 2) appends row 3 and
// goes to (3, 0).
void TXLSheetDesigner::GridKeyPress(int key)
{
    Q_UNUSED(key);
    const QModelIndex cur = Grid->currentIndex();
    if (LoadedIndex < 0 || !cur.isValid())
        return;
    const int lastCol = DataSheet->columnCount() - 1;
    const int lastRow = DataSheet->rowCount() - 1;
    if (cur.column() == lastCol && cur.row() == lastRow) {
        DataSheet->appendEmptyRow();
        Grid->moveTo(cur.row() + 1, 0);
    } else if (cur.column() < lastCol) {
        Grid->moveTo(cur.row(), cur.column() + 1);
    } else {
        Grid->moveTo(cur.row() + 1, 0);
    }
}

// While a line edit has the focus (the find text, or a cell's editor when it is one), the
// clipboard commands act on its text, not on the cells.
QLineEdit *TXLSheetDesigner::focusedEdit() const
{
    return qobject_cast<QLineEdit *>(QApplication::focusWidget());
}

void TXLSheetDesigner::XLCopy()
{
    if (QLineEdit *edit = focusedEdit()) {
        edit->copy();
        return;
    }
    // The selection, or the current cell when nothing is selected, goes to the clipboard as text.
    const QRect area = Grid->selectionRect();
    if (area.isValid())
        QGuiApplication::clipboard()->setText(CellsToClipboardText(DataSheet->cellTexts(area)));
}

void TXLSheetDesigner::XLCut()
{
    if (QLineEdit *edit = focusedEdit()) {
        edit->cut();
        return;
    }
    // Cut is a copy followed by clearing the same cells; the clearing is skipped when no table is
    // loaded.
    XLCopy();
    XLDelete();
}

void TXLSheetDesigner::XLPaste()
{
    if (QLineEdit *edit = focusedEdit()) {
        edit->paste();
        return;
    }
    if (LoadedIndex < 0)
        return;
    const QRect target = Grid->selectionRect();
    if (!target.isValid())
        return;
    QList<QStringList> cells = ClipboardTextToCells(QGuiApplication::clipboard()->text());
    if (cells.isEmpty())
        return;
    // One value pasted onto a range fills the range, as office spreadsheets do.
    if (cells.size() == 1 && cells.first().size() == 1 && (target.width() > 1 || target.height() > 1)) {
        const QString value = cells.first().first();
        // One value onto a range 3 wide and 2 high becomes 2 rows of 3 copies of it.
        cells = QList<QStringList>(target.height(), QStringList(target.width(), value));
    }
    // The rectangle actually written is returned; it becomes the selection with the cursor at its
    // top left.
    const QRect area = DataSheet->pasteCells(target.top(), target.left(), cells);
    if (area.isValid()) {
        Grid->setCurrentIndex(DataSheet->index(area.top(), area.left()));
        Grid->selectionModel()->select(QItemSelection(DataSheet->index(area.top(), area.left()),
                                                      DataSheet->index(area.bottom(), area.right())),
                                       QItemSelectionModel::ClearAndSelect);
    }
}

void TXLSheetDesigner::XLDelete()
{
    if (LoadedIndex < 0)
        return;
    // With nothing selected the current cell is the rectangle cleared.
    DataSheet->clearCells(Grid->selectionRect());
}

void TXLSheetDesigner::XLSelectAll()
{
    Grid->selectAll();
}

// As many empty rows as the selection is tall go in above its top: rows 3 to 5 selected give 3
// rows at row 3. Without a selection, one row goes in at the top.
void TXLSheetDesigner::XLInsertRows()
{
    if (LoadedIndex < 0)
        return;
    const QRect area = Grid->selectionRect();
    const int row = area.isValid() ? area.top() : 0;
    DataSheet->insertEmptyRows(row, area.isValid() ? qMax(1, area.height()) : 1);
    setModified(true);
}

void TXLSheetDesigner::XLDeleteRows()
{
    if (LoadedIndex < 0)
        return;
    const QRect area = Grid->selectionRect();
    if (!area.isValid())
        return;
    // A sheet left with no rows gets one empty row, so the cursor always has a cell to land on.
    DataSheet->removeRowsAt(area.top(), area.height());
    setModified(true);
    if (DataSheet->rowCount() == 0)
        DataSheet->appendEmptyRow();
    Grid->moveTo(qMin(area.top(), DataSheet->rowCount() - 1), qMax(0, area.left()));
}

void TXLSheetDesigner::AFRowDefHeight()
{
    // The dialog starts at the current default height and takes any value from 0 up.
    int value = Grid->verticalHeader()->defaultSectionSize();
    if (AskNumber(this, tr("行高度"), tr("输入行的高度:"), 0, INT_MAX, value))
        Grid->verticalHeader()->setDefaultSectionSize(value);
}

void TXLSheetDesigner::AFColDefWidth()
{
    QHeaderView *h = Grid->horizontalHeader();
    int value = h->defaultSectionSize();
    if (!AskNumber(this, tr("列宽度"), tr("输入列的宽度:"), 0, INT_MAX, value))
        return;
    // Columns already shown are set to the new width one by one, then the title column is fitted
    // again.
    h->setDefaultSectionSize(value);
    for (int c = 0; c < h->count(); ++c)
        h->resizeSection(c, value);
    Grid->fitTitleColumn();
}

void TXLSheetDesigner::zoomChosen(int index)
{
    // The zoom is the item's data, not its text; the focus returns to the grid so keys go on
    // reaching it.
    Grid->setZoom(cb_Zoom->itemData(index).toInt());
    Grid->setFocus();
}

void TXLSheetDesigner::closeEvent(QCloseEvent *event)
{
    // With no tables listed there is nothing to save and the window closes at once.
    if (ListBox1->count() > 0 && !run([&] { AskSaveChanges(); })) {
        // The edits could not be stored: the window stays so that nothing is lost.
        event->ignore();
        return;
    }
    // The view is detached and the table's write lock let go before the window state is stored
    // under the key the constructor restores from.
    Grid->setModel(nullptr);
    m_lock.reset();
    saveWindowState(this, QStringLiteral("Tabulix"));
    event->accept();
}
