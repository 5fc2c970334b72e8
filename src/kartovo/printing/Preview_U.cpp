/*
 * Runs the print-preview window. setRun takes a PrintRun, loads the front and back templates and
 * opens the table. The group chooser then picks a span of sheets, which ShowGroup has BuildSheets
 * render on a BackgroundWork into m_report; the QPrintPreviewWidget paints m_report on
 * paintRequested. run() turns the window's fields and the printer's current choices back into a
 * PrintRun. The print button only closes the window as accepted with m_printRequested set, while
 * LoadTable in print mode prints through CarryOutPrintRun. The zoom menu, zoom buttons and hidden
 * button are kept in step by zoomMode. runGuarded stores exceptions and closes the window, and
 * rethrowError throws them again.
 */
#include "Preview_U.h"

#include "PrintRunExecute.h"
#include "PrintRunPrinter.h"
#include "ReportPrinter.h"

#include "widgets/Dialogs.h"
#include "widgets/Progress_U.h"

#include "common/Error.h"
#include "document/ContentStream.h"
#include "document/Editor_U.h"
#include "output/CardBatch.h"
#include "output/PrintRun.h"
#include "output/ReportBuild.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// These untranslated strings become the zoom actions' object names. zoomAction and the literals in
// zoomMode and the button handlers compare against them, so those literals must match these
// entries exactly.
const char *const kZoomItems[] = {"200%", "150%", "100%", "75%", "50%", "25%", "10%", QT_TRANSLATE_NOOP("TPreview_F", "页宽"),
                                   QT_TRANSLATE_NOOP("TPreview_F", "全页"), QT_TRANSLATE_NOOP("TPreview_F", "双页")};

} // namespace

// m_printer is a reference, so the QPrinter passed in must outlive this window.
TPreview_F::TPreview_F(QPrinter &printer, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                          | Qt::WindowCloseButtonHint)
    , m_printer(printer)
    , m_page(std::make_unique<TEditor_F>())
{
    setWindowTitle(tr("预览"));
    setObjectName(QStringLiteral("Preview_F"));
    // pageSetup repeats this after the paper changes.
    m_report.setPageLayout(printer.pageLayout());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_preview = new QPrintPreviewWidget(&m_printer, this);
    m_preview->setObjectName(QStringLiteral("frPreview1"));
    // The toolbar is added through the layout that already exists, before the hint and the
    // preview, so it sits above them.
    createToolBar();
    m_layoutHint = new QLabel(tr("此页还没有设置证件样式，证件按默认的 10 毫米大小排列。"
                                 "请在“打印”菜单的“证件样式”中设置证件大小、行数和列数。"), this);
    m_layoutHint->setObjectName(QStringLiteral("LayoutHint"));
    m_layoutHint->setWordWrap(true);
    m_layoutHint->setContentsMargins(8, 6, 8, 6);
    m_layoutHint->setStyleSheet(QStringLiteral("background: #fff4c2; color: #5a4500;"));
    m_layoutHint->hide();
    layout->addWidget(m_layoutHint);
    layout->addWidget(m_preview, 1);

    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    // Panel 0 shows the zoom and panel 1 the current group's page span.
    const int widths[3] = {100, 100, 50};
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(status);
        m_panels[i]->setFixedWidth(widths[i]);
        status->addWidget(m_panels[i]);
    }
    m_sheetLabel = new QLabel(status);
    m_sheetLabel->setObjectName(QStringLiteral("SheetLabel"));
    status->addWidget(m_sheetLabel);
    m_tableLabel = new QLabel(status);
    m_tableLabel->setObjectName(QStringLiteral("TableLabel"));
    status->addWidget(m_tableLabel, 1);
    layout->addWidget(status);

    // The whole of m_report is painted each time the widget asks for it. If the painter cannot
    // begin on the printer, nothing is painted.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *p) {
        QPainter painter;
        if (painter.begin(p))
            PaintReport(painter, *p, m_report);
    });
    // The fit modes change the zoom whenever the window's size changes.
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &TPreview_F::UpdateZoomLabel);
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, [this] {
        UpdateSheetLabel();
        // A new group of sheets opens at the top of its first sheet, not at its middle.
        if (m_toTop) {
            m_toTop = false;
            m_preview->setCurrentPage(1);
            if (auto *view = m_preview->findChild<QGraphicsView *>()) {
                view->verticalScrollBar()->setValue(view->verticalScrollBar()->minimum());
                view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->minimum());
            }
        }
    });
    // Scrolling through the sheets moves the page label along.
    if (auto *view = m_preview->findChild<QGraphicsView *>())
        connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &TPreview_F::UpdateSheetLabel);
    resize(900, 700);
    // Matches the 100% button and the 100% menu action, which start checked.
    zoomPercent(100);
    UpdateZoomLabel();
}

TPreview_F::~TPreview_F() = default;

void TPreview_F::createToolBar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    static_cast<QVBoxLayout *>(QDialog::layout())->addWidget(bar);

    auto addButton = [&](const char *name, const QString &hint, const char *icon) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setAutoRaise(true);
        b->setText(hint);
        b->setToolTip(hint);
        b->setIcon(QIcon::fromTheme(QLatin1String(icon)));
        bar->addWidget(b);
        return b;
    };

    auto *zoomBtn = addButton("ZoomBtn", QStringLiteral("100%"), "zoom-in");
    zoomBtn->setToolTip(QString());
    zoomBtn->setPopupMode(QToolButton::InstantPopup);
    m_zoomMenu = new QMenu(zoomBtn);
    m_zoomItems = new QActionGroup(this);
    m_zoomItems->setExclusive(true);
    for (const char *item : kZoomItems) {
        QAction *a = m_zoomMenu->addAction(tr(item));
        a->setObjectName(QString::fromUtf8(item));
        a->setCheckable(true);
        a->setChecked(QByteArray(item) == "100%");
        m_zoomItems->addAction(a);
        // The separator splits the percentages from the fit and two-page modes.
        if (QByteArray(item) == "10%")
            m_zoomMenu->addSeparator();
        const QString key = QString::fromUtf8(item);
        // The key is the untranslated item, which zoomMode compares against.
        connect(a, &QAction::triggered, this, [this, key] { zoomMode(key); });
    }
    zoomBtn->setMenu(m_zoomMenu);

    m_zoomButtons = new QButtonGroup(this);
    m_zoomButtons->setExclusive(true);
    auto zoomButton = [&](const char *name, const QString &hint, const char *icon) {
        QToolButton *b = addButton(name, hint, icon);
        b->setCheckable(true);
        m_zoomButtons->addButton(b);
        return b;
    };
    QToolButton *b100 = zoomButton("frSpeedButton2", tr("100%"), "zoom-original");
    QToolButton *bWhole = zoomButton("frSpeedButton1", tr("适合宽度"), "zoom-fit-best");
    QToolButton *bWidth = zoomButton("frSpeedButton3", tr("放大至页宽"), "zoom-fit-width");
    // A checkable member of the exclusive group that is never shown. zoomMode checks it for modes
    // without a visible button, such as "75%" or "双页", so that none of the three visible buttons
    // stays pressed.
    auto *hidden = new QToolButton(this);
    hidden->setObjectName(QStringLiteral("sp_Hidden"));
    hidden->setCheckable(true);
    hidden->hide();
    m_zoomButtons->addButton(hidden);
    b100->setChecked(true);
    // The buttons trigger the menu actions, so zoomMode runs only through the action's triggered
    // signal.
    connect(b100, &QToolButton::clicked, this, [this] { zoomAction(QStringLiteral("100%"))->trigger(); });
    connect(bWhole, &QToolButton::clicked, this, [this] { zoomAction(QStringLiteral("全页"))->trigger(); });
    connect(bWidth, &QToolButton::clicked, this, [this] { zoomAction(QStringLiteral("页宽"))->trigger(); });
    bar->addSeparator();

    QToolButton *first = addButton("frSpeedButton4", tr("第一组"), "go-first");
    QToolButton *prior = addButton("frSpeedButton5", tr("上一组"), "go-previous");
    m_groups = new QComboBox(bar);
    m_groups->setObjectName(QStringLiteral("frComboBox1"));
    m_groups->setEditable(false);
    m_groups->setMinimumContentsLength(9);
    bar->addWidget(m_groups);
    QToolButton *next = addButton("frSpeedButton6", tr("下一组"), "go-next");
    QToolButton *last = addButton("frSpeedButton7", tr("最后一组"), "go-last");
    connect(first, &QToolButton::clicked, this, [this] {
        if (m_groups->count() > 0)
            selectGroup(0);
    });
    connect(prior, &QToolButton::clicked, this, [this] {
        // At the first group, or with no selection, nothing happens.
        if (m_groups->currentIndex() > 0)
            selectGroup(m_groups->currentIndex() - 1);
    });
    connect(next, &QToolButton::clicked, this, [this] {
        const int i = m_groups->currentIndex();
        // At the last group nothing happens. An index of -1 (an empty chooser) is excluded.
        if (i >= 0 && i < m_groups->count() - 1)
            selectGroup(i + 1);
    });
    connect(last, &QToolButton::clicked, this, [this] {
        if (m_groups->count() > 0)
            selectGroup(m_groups->count() - 1);
    });
    // activated fires only on a user's choice. The setCurrentIndex calls in LoadTable and
    // selectGroup do not fire it, and those callers run ShowGroup themselves, so a group is never
    // built twice.
    connect(m_groups, &QComboBox::activated, this, [this] { runGuarded([this] { ShowGroup(); }); });
    bar->addSeparator();

    QToolButton *setup = addButton("frSpeedButton12", tr("打印设置"), "document-page-setup");
    QToolButton *vector = addButton("VectorOutput", tr("矢量输出"), "draw-bezier-curves");
    vector->setCheckable(true);
    vector->setToolTip(tr("打印时文字为可搜索的文字，条码、线条和形状为矢量，图片按原分辨率嵌入一次"));
    QToolButton *print = addButton("frSpeedButton10", tr("打印"), "document-print");
    QToolButton *close = addButton("frSpeedButton11", tr("关闭预览"), "window-close");
    connect(setup, &QToolButton::clicked, this, [this] { runGuarded([this] { pageSetup(); }); });
    connect(print, &QToolButton::clicked, this, [this] {
        // The window prints nothing itself; it only records the request and closes as accepted.
        m_printRequested = true;
        accept();
    });
    connect(close, &QToolButton::clicked, this, &TPreview_F::reject);
}

bool TPreview_F::vectorOutput() const
{
    return button(QStringLiteral("VectorOutput"))->isChecked();
}

void TPreview_F::setVectorOutput(bool on)
{
    button(QStringLiteral("VectorOutput"))->setChecked(on);
}

QToolButton *TPreview_F::button(const QString &name) const
{
    return findChild<QToolButton *>(name);
}

QAction *TPreview_F::zoomAction(const QString &text) const
{
    for (QAction *a : m_zoomItems->actions())
        if (a->objectName() == text)
            return a;
    return nullptr;
}

QString TPreview_F::statusText(int panel) const
{
    // Any index outside 0..2 gives an empty string.
    return panel >= 0 && panel < 3 ? m_panels[panel]->text() : QString();
}

// ---- loading -------------------------------------------------------------------------------

void TPreview_F::LoadSheetLayout(const std::vector<PageRecord> &pages, const QString &pageName)
{
    // The first record named pageName is used. With no match, a default-constructed
    // SheetLayoutValues is used.
    const auto it = std::find_if(pages.begin(), pages.end(), [&](const PageRecord &p) { return p.sName == pageName; });
    const SheetLayoutValues values = it != pages.end() ? ReadSheetLayout(*it) : SheetLayoutValues{};
    m_layout = SheetLayout::fromValues(values);
    // A page never styled prints tiny default cards: the user is told where to set them.
    m_layoutHint->setVisible(values.rowCount <= 0 || values.colCount <= 0 || values.reportWidth <= 0
                             || values.reportHeight <= 0);
}

// With empty content, the page already in m_page is kept and its written form becomes
// m_frontContent. Otherwise the given bytes are loaded and kept as they are. m_card is rebuilt
// from m_page in either case.
void TPreview_F::CopyPageToPreview(const QByteArray &content)
{
    if (!content.isEmpty())
        m_page->LoadContent(content);
    m_card = std::make_unique<CardTemplate>(*m_page);
    m_frontContent = content.isEmpty() ? content::writePage(*m_page) : content;
}

void TPreview_F::CopyBackToPreview(const QByteArray &content)
{
    m_backContent = content;
    // An empty back clears m_back, so source() then passes a null back.
    if (content.isEmpty()) {
        m_back.reset();
        return;
    }
    m_back = std::make_unique<CardTemplate>(content);
}

void TPreview_F::setSheetLayout(const SheetLayout &layout)
{
    m_layout = layout;
}

PrintRun TPreview_F::run() const
{
    PrintRun r;
    r.templatePath = m_templatePath;
    r.programFolder = m_programFolder;
    r.frontPage = m_frontName;
    r.frontContent = m_frontContent;
    r.backPage = m_backName;
    r.backContent = m_backContent;
    r.turn = Turn;
    r.layout = m_layout;
    r.tableFile = m_tableFile;
    // completeBaseName drops only the last suffix, so "members.v2.dbf" gives "members.v2".
    r.tableName = QFileInfo(m_tableFile).completeBaseName();
    r.rows = Rows;
    r.startSlot = StartSlot;
    r.copiesField = CopiesField;
    r.continueCount = ContinueCount;
    r.calibration = PrinterCalibration;
    r.reason = m_reason;
    r.resumes = m_resumes;
    r.vector = vectorOutput();
    r.threads = Threads;
    TakePrinterChoices(r, m_printer);
    // The print dialog counts sheet sides; "current page" is the side on view.
    r.sides = SheetRange{1, 0};
    if (m_printer.printRange() == QPrinter::PageRange)
        r.sides = SheetRange{m_printer.fromPage(), std::max(m_printer.fromPage(), m_printer.toPage())};
    else if (m_printer.printRange() == QPrinter::CurrentPage)
        r.sides = SheetRange{currentSheet(), currentSheet()};
    // A printer that makes its copies itself is told so by the printer; the run paints the rest.
    return r;
}

void TPreview_F::setRun(const PrintRun &run)
{
    // The order matters. The page contents are loaded before the picture folder, run date and
    // counters are set on the templates this creates, and LoadTable comes last because the sheet
    // count and the groups depend on the templates, the layout and Rows.
    Rows = run.rows;
    StartSlot = run.startSlot;
    CopiesField = run.copiesField;
    ContinueCount = run.continueCount;
    Turn = run.turn;
    PrinterCalibration = run.calibration;
    Threads = run.threads;
    setVectorOutput(run.vector);
    m_programFolder = run.programFolder;
    m_templatePath = run.templatePath;
    m_reason = run.reason;
    m_resumes = run.resumes;
    m_frontName = run.frontPage;
    m_backName = run.backPage;
    m_layout = run.layout;
    CopyPageToPreview(run.frontContent);
    CopyBackToPreview(run.backContent);
    if (!run.programFolder.isEmpty()) {
        m_card->setPictureFolder(run.programFolder);
        if (m_back)
            m_back->setPictureFolder(run.programFolder);
    }
    // The preview shows the numbers the print will carry.
    if (m_back)
        m_back->setRunDate(m_card->runDate());
    if (run.continueCount && !run.templatePath.isEmpty()) {
        // The counters are read separately for the front page name and the back page name.
        m_card->setContinuedCounters(ReadRunCounters(run.templatePath, run.frontPage));
        if (m_back)
            m_back->setContinuedCounters(ReadRunCounters(run.templatePath, run.backPage));
    }
    LoadTable(run.tableFile, Mode::Preview);
}

QSizeF TPreview_F::paperUnits() const
{
    // The printer's full paper rectangle in millimetres, scaled by 18/5: A4 at 210 × 297 mm gives
    // 756 × 1069.2.
    return m_printer.pageLayout().fullRect(QPageLayout::Millimeter).size() * (18.0 / 5.0);
}

SheetSource TPreview_F::source() const
{
    // The const_cast is needed because source() is const while SheetSource takes a non-const table
    // pointer. The pointer is to m_table itself.
    SheetSource s{m_card.get(), const_cast<ClientDataSet *>(&m_table), m_layout, Threads};
    s.rows = Rows;
    s.startSlot = StartSlot;
    s.copiesField = CopiesField;
    s.back = m_back.get();
    s.turn = Turn;
    s.calibration = PrinterCalibration;
    // Backs are mirrored across the paper the printer is set to, whatever device paints them.
    s.paper = paperUnits();
    return s;
}

void TPreview_F::LoadTable(const QString &tableFile, Mode mode)
{
    m_tableFile = tableFile;
    m_table.loadFromFile(tableFile);
    m_table.open();
    // The sheet count is computed before the mode is checked, so the table label and m_sheetCount
    // change even for an empty table.
    m_sheetCount = int(source().sheetCount());
    m_tableLabel->setText(tr("数据表：%1（%2 条记录）").arg(QFileInfo(tableFile).completeBaseName()).arg(m_table.recordCount()));
    if (mode == Mode::Preview) {
        m_groups->clear();
        if (m_table.recordCount() > 0) {
            // Named by the pages they show, as the print dialog and the status bar count them.
            const int sides = sidesPerSheet();
            QStringList entries = SheetGroupEntries(m_sheetCount, GroupSize);
            // With two sides per sheet, the entries are renamed by side numbers: the group of
            // sheets 3 to 4 becomes "5-8", from (3-1)*2+1 and 4*2.
            if (sides > 1)
                for (int g = 0; g < entries.size(); ++g) {
                    const SheetRange r = SheetGroupRange(g, m_sheetCount, GroupSize);
                    entries[g] = QStringLiteral("%1-%2").arg((r.first - 1) * sides + 1).arg(r.last * sides);
                }
            m_groups->addItems(entries);
            m_groups->setCurrentIndex(0);
            ShowGroup();
        }
        return;
    }
    // In print mode, an empty table prints nothing. Otherwise every sheet is built and printed at
    // once.
    if (m_table.recordCount() == 0)
        return;
    BuildSheets(1, m_sheetCount, Mode::Print);
}

void TPreview_F::selectGroup(int index)
{
    m_groups->setCurrentIndex(index);
    runGuarded([this] { ShowGroup(); });
}

void TPreview_F::ShowGroup()
{
    const SheetRange range = SheetGroupRange(m_groups->currentIndex(), m_sheetCount, GroupSize);
    // With no group selected the range is empty, and the preview stays as it was.
    if (range.isEmpty())
        return;
    m_groupFirst = int(range.first);
    m_panels[1]->setText(tr("页码：%1 - %2").arg((range.first - 1) * sidesPerSheet() + 1).arg(range.last * sidesPerSheet()));
    // The report holds only the current group. m_toTop then makes the next previewChanged scroll
    // to the top of the group's first sheet.
    m_report.clearPages();
    BuildSheets(int(range.first), int(range.last), Mode::Preview);
    m_toTop = true;
    m_preview->updatePreview();
}

void TPreview_F::UpdateSheetLabel()
{
    if (m_sheetCount <= 0) {
        m_sheetLabel->clear();
        return;
    }
    m_sheetLabel->setText(tr("第 %1 / %2 页").arg(currentSheet()).arg(sheetCount()));
}

QString TPreview_F::sheetLabel() const
{
    return m_sheetLabel->text();
}

QString TPreview_F::tableLabel() const
{
    return m_tableLabel->text();
}

bool TPreview_F::layoutHintShown() const
{
    return !m_layoutHint->isHidden();
}

void TPreview_F::BuildSheets(int first, int last, Mode mode)
{
    // Nothing is built for an empty table or when no front template has been loaded.
    if (m_table.recordCount() == 0 || !m_card)
        return;
    SheetSource source = this->source();
    // The preview shows the sheet as designed; the printer's correction is for the paper.
    if (mode == Mode::Preview)
        source.calibration = Calibration();
    // The cards are made on a pool thread while this thread's event loop keeps the windows
    // painted; mouse and keys wait until the sheets are done.
    BackgroundWork work;
    if (mode == Mode::Preview) {
        // Built aside and then added, so that nothing the window shows changes while the
        // work runs.
        Report built;
        // Input::Held is passed for the building work. The finished pages are moved into m_report
        // only after run() returns.
        work.run([&] { BuildPreviewSheets(built, source, first, last); }, BackgroundWork::Input::Held);
        for (int i = 0; i < built.pageCount(); ++i)
            m_report.addPage() = std::move(built.page(i));
        return;
    }

    // The run as the printer and the toolbar say now, from the same code as every print.
    PrintRun r = run();
    // Only a partial span narrows the run. Sheets 3..4 with two sides ask for sides 5..8, and a
    // printer range of sides 6..20 narrows this to 6..8. Printing from LoadTable passes
    // 1..m_sheetCount, so it keeps the printer's own range.
    if (first > 1 || last < m_sheetCount) {
        const SheetRange asked{(first - 1) * sidesPerSheet() + 1, std::int64_t(last) * sidesPerSheet()};
        r.sides = r.sides.isEmpty() ? asked
                                    : SheetRange{std::max(asked.first, r.sides.first), std::min(asked.last, r.sides.last)};
    }
    CarryOutPrintRun(r, m_printer, parentWidget());
}

int TPreview_F::currentSheet() const
{
    // Counts sides across the whole run: the sides before this group plus the preview page on
    // view, at least 1. For a group starting at sheet 3 with two sides, preview page 2 gives
    // (3-1)*2+2 = 6.
    return (m_groupFirst - 1) * sidesPerSheet() + std::max(1, m_preview->currentPage());
}

// ---- zoom ----------------------------------------------------------------------------------

void TPreview_F::UpdateZoomLabel()
{
    // The factor is rounded to a whole percent, so 0.754 shows as "75%".
    const QString text = QString::number(std::lround(m_preview->zoomFactor() * 100)) + QLatin1Char('%');
    if (QToolButton *z = button(QStringLiteral("ZoomBtn")))
        z->setText(text);
    if (m_panels[0])
        m_panels[0]->setText(text);
}

void TPreview_F::zoomPercent(int percent)
{
    m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    m_preview->setZoomFactor(percent / 100.0);
}

void TPreview_F::zoomMode(const QString &item)
{
    QAction *a = zoomAction(item);
    if (a)
        a->setChecked(true);
    // The hidden button is the default. "100%" moves the pressed state to frSpeedButton2, "页宽" to
    // frSpeedButton3 and "全页" to frSpeedButton1; "双页" and other percentages keep the hidden one.
    QToolButton *down = button(QStringLiteral("sp_Hidden"));
    if (item.endsWith(QLatin1Char('%'))) {
        const int percent = item.chopped(1).toInt();
        zoomPercent(percent);
        if (percent == 100)
            down = button(QStringLiteral("frSpeedButton2"));
    } else if (item == QStringLiteral("页宽")) {
        m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
        m_preview->fitToWidth();
        down = button(QStringLiteral("frSpeedButton3"));
    } else if (item == QStringLiteral("全页")) {
        m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
        m_preview->fitInView();
        down = button(QStringLiteral("frSpeedButton1"));
    } else if (item == QStringLiteral("双页")) {
        m_preview->setViewMode(QPrintPreviewWidget::FacingPagesView);
        m_preview->fitInView();
    }
    down->setChecked(true);
    UpdateZoomLabel();
}

void TPreview_F::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Each time the window becomes active, the zoom returns to 100% and the 100% button is
    // pressed, whatever mode was chosen. The menu's checked action is not changed here. The view
    // is put back at the top only if it was at the top before the zoom.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // The zoom keeps the view's middle in place; a view at the top of the sheets (where a
        // new preview opens) stays at the top.
        QScrollBar *bar = nullptr;
        if (auto *view = m_preview->findChild<QGraphicsView *>())
            bar = view->verticalScrollBar();
        const bool atTop = bar && bar->value() == bar->minimum();
        button(QStringLiteral("frSpeedButton2"))->setChecked(true);
        zoomPercent(100);
        if (atTop)
            bar->setValue(bar->minimum());
        UpdateZoomLabel();
    }
}

void TPreview_F::keyPressEvent(QKeyEvent *event)
{
    // Scrolling and paging keys go to the preview; Escape still closes the window. A key the
    // preview does not take comes back up to this window while it is being passed on: it is
    // then left to the outer call, which hands it to the dialog.
    if (m_forwardingKey) {
        event->ignore();
        return;
    }
    if (event->key() != Qt::Key_Escape) {
        if (auto *view = m_preview->findChild<QGraphicsView *>()) {
            // The event is ignored before it is sent, so its accepted state afterwards shows
            // whether the view took the key.
            event->ignore();
            // Set during the forward, so the key coming back up to this window is ignored by the
            // first branch.
            m_forwardingKey = true;
            QCoreApplication::sendEvent(view, event);
            m_forwardingKey = false;
            if (event->isAccepted())
                return;
        }
    }
    QDialog::keyPressEvent(event);
}

// ---- page setup and errors -----------------------------------------------------------------

void TPreview_F::pageSetup()
{
    // If the setup dialog is cancelled, nothing changes.
    if (!reportprint::RunPageSetupDialog(m_printer, this))
        return;
    m_report.setPageLayout(m_printer.pageLayout());
    // The cards are placed again on the new paper (backs are mirrored across it); a paper that
    // cannot hold the layout whole is said at once, with the layout that fits offered.
    if (m_card && !m_tableFile.isEmpty()) {
        const PrintRunProblems problems = CheckPrintRun(run(), m_table.recordCount());
        // A fitting layout is offered only when one exists and errors are listed. An answer of 0
        // replaces m_layout for this window only and leaves the page records alone. Any other
        // answer keeps the layout that does not fit.
        if (problems.fittingLayout && !problems.sheetErrors.isEmpty()) {
            const SheetLayout fitted = *problems.fittingLayout;
            const int answer = Dialogs::choose(this, problems.sheetErrors.first() + QStringLiteral("\n\n")
                                                         + tr("按放得下的样式（%1 列 × %2 行）预览和打印吗？证件样式本身不变。")
                                                               .arg(fitted.cols).arg(fitted.rows),
                                               tr("纸张放不下证件"), {tr("按 %1 列 × %2 行").arg(fitted.cols).arg(fitted.rows)});
            if (answer == 0)
                m_layout = fitted;
        }
        // The table is reloaded so the sheet count, the groups and the shown sheets follow the new
        // paper and layout. The view goes back to the first group.
        LoadTable(m_tableFile, Mode::Preview);
    }
    m_preview->updatePreview();
}

void TPreview_F::runGuarded(const std::function<void()> &work)
{
    try {
        // Catches every exception, not only KartovoError. A later failure replaces an earlier
        // stored one.
        work();
    } catch (...) {
        // The command that opened the window shows the error once the window is gone.
        m_error = std::current_exception();
        reject();
    }
}

void TPreview_F::rethrowError()
{
    if (m_error) {
        std::exception_ptr e = m_error;
        // Cleared before the throw, so a second call does nothing.
        m_error = nullptr;
        std::rethrow_exception(e);
    }
}
