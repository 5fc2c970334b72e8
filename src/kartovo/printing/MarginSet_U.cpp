/*
 * Edits the sheet layout of each page in a working copy of the page records. LoadPages copies the
 * records without their content. The page chooser decides which record the eight boxes show, and
 * each box's value is checked and written into that record when the box is left. An event filter
 * keeps the focused box in m_activeBox. Leaving that box by a focus change, a page switch or
 * accept runs storeBox, and a refused value keeps the old page shown with the focus back in the
 * box. After acceptance, EditReportStyle calls StorePages, which copies only the layout fields
 * back, matched by page name.
 */
#include "MarginSet_U.h"

#include "widgets/Dialogs.h"

#include "common/NumberText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The user's locale decides the decimal separator; group separators are neither written nor
// accepted, so that what a box shows can always be read back.
QLocale numberLocale()
{
    QLocale l;
    // Group separators are left out when writing, so 1234.5 shows as "1234.5" in an English locale
    // rather than "1,234.5".
    l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return l;
}

// The most rows or columns a sheet takes, and the largest gap or offset in millimetres.
constexpr int kMaxCount = 1000;
// Gaps and offsets are bounded on both sides, from -1000 to 1000 mm. Card width and height use
// 0..kMaxTypedMm instead. Counts are bounded through CountBox with kMaxCount.
constexpr double kMaxOffsetMm = 1000;

// How a box is named in a message: its group's title and its own label ("证件大小：宽").
QString boxCaption(const QLineEdit *box)
{
    // The form reparents each box into its group box, so parentWidget() is the group, and the
    // label is found through the buddy link the constructor sets. Worked example: the title
    // "页偏移（毫米）：" loses "（毫米）" and "：" to become "页偏移", the label "左(&L)：" becomes "左", and the
    // caption is "页偏移：左".
    QString group;
    if (const auto *g = qobject_cast<const QGroupBox *>(box->parentWidget()))
        group = g->title();
    QString label;
    if (const QWidget *parent = box->parentWidget())
        for (const QLabel *l : parent->findChildren<QLabel *>())
            if (l->buddy() == box)
                label = l->text();
    label.remove(QStringLiteral("(&L)")).remove(QStringLiteral("(&T)")).remove(QChar(u'：'));
    group.remove(QStringLiteral("（毫米）")).remove(QChar(u'：'));
    return group.isEmpty() ? label : group + QChar(u'：') + label;
}

// A linear search over the eight entries that returns null for an unknown name. cb_PageChange and
// storeBox use the result without a null check, so every box's object name must appear in
// LayoutFields.
const TMarginSet_F::LayoutField *layoutField(const QString &name)
{
    for (const TMarginSet_F::LayoutField &f : TMarginSet_F::LayoutFields())
        if (f.name == name)
            return &f;
    return nullptr;
}

// Chooses the exit handler for a box: true only for iRowCount and iColCount.
bool isCount(const QString &field)
{
    const TMarginSet_F::LayoutField *f = layoutField(field);
    return f && f->count;
}

} // namespace

// Built once, on the first call, as a function-local static. It is returned by reference, so
// layoutField can hand out pointers into it. Measure entries set only the optional<double> member
// pointer and count entries leave it null, which is how callers tell the two kinds apart.
const std::vector<TMarginSet_F::LayoutField> &TMarginSet_F::LayoutFields()
{
    static const std::vector<LayoutField> fields{
        {QStringLiteral("fReportWidth"), &PageRecord::fReportWidth},
        {QStringLiteral("fReportHeight"), &PageRecord::fReportHeight},
        {QStringLiteral("fRowGap"), &PageRecord::fRowGap},
        {QStringLiteral("fColumnGap"), &PageRecord::fColumnGap},
        {QStringLiteral("fMarginLeft"), &PageRecord::fMarginLeft},
        {QStringLiteral("fMarginTop"), &PageRecord::fMarginTop},
        {QStringLiteral("iRowCount"), nullptr, &PageRecord::iRowCount},
        {QStringLiteral("iColCount"), nullptr, &PageRecord::iColCount},
    };
    return fields;
}

TMarginSet_F::TMarginSet_F(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("证件打印样式"));

    auto *outer = new QVBoxLayout(this);
    auto *pageRow = new QHBoxLayout;
    m_page = new QComboBox(this);
    m_page->setObjectName(QStringLiteral("cb_Page"));
    m_page->setEditable(false);
    m_page->setMinimumContentsLength(16);
    // A click on the chooser or a button does not take the focus from a box: the box is left
    // explicitly first, so that its value lands in the page that was shown.
    m_page->setFocusPolicy(Qt::TabFocus);
    auto *pageLabel = new QLabel(tr("页面："), this);
    pageLabel->setBuddy(m_page);
    pageRow->addWidget(pageLabel);
    pageRow->addWidget(m_page, 1);
    outer->addLayout(pageRow);

    auto makeBox = [this](const QString &field, const QString &text) {
        auto *edit = new QLineEdit(text, this);
        edit->setObjectName(field);
        // Each box's FocusIn and FocusOut go through eventFilter, which tracks the box being
        // edited.
        edit->installEventFilter(this);
        m_boxes << edit;
        return edit;
    };
    auto group = [&](const QString &title, const QString &f1, const QString &l1, const QString &f2,
                     const QString &l2, const QString &start) {
        auto *box = new QGroupBox(title, this);
        auto *form = new QFormLayout(box);
        form->addRow(new QLabel(l1, box), makeBox(f1, start));
        form->addRow(new QLabel(l2, box), makeBox(f2, start));
        // Buddies are linked once both rows exist. boxCaption relies on this link to name the box,
        // and it also makes the "(&L)" and "(&T)" mnemonics move the focus to the box.
        for (int r = 0; r < form->rowCount(); ++r)
            if (auto *label = qobject_cast<QLabel *>(form->itemAt(r, QFormLayout::LabelRole)->widget()))
                label->setBuddy(form->itemAt(r, QFormLayout::FieldRole)->widget());
        return box;
    };
    // These starting texts show only until cb_PageChange fills the boxes from a page.
    const QString zero = QStringLiteral("0");
    const QString one = QStringLiteral("1");
    auto *grid = new QGridLayout;
    grid->addWidget(group(tr("证件大小（毫米）："), QStringLiteral("fReportWidth"), tr("宽："),
                          QStringLiteral("fReportHeight"), tr("高："), zero), 0, 0);
    grid->addWidget(group(tr("打印间距（毫米）："), QStringLiteral("fRowGap"), tr("行间距："),
                          QStringLiteral("fColumnGap"), tr("列间距："), zero), 0, 1);
    grid->addWidget(group(tr("页偏移（毫米）："), QStringLiteral("fMarginLeft"), tr("左(&L)："),
                          QStringLiteral("fMarginTop"), tr("顶(&T)："), zero), 1, 0);
    grid->addWidget(group(tr("打印数目："), QStringLiteral("iRowCount"), tr("行数："),
                          QStringLiteral("iColCount"), tr("列数："), one), 1, 1);
    outer->addLayout(grid);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(tr("确定"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    ok->setDefault(true);
    ok->setFocusPolicy(Qt::TabFocus);
    cancel->setFocusPolicy(Qt::TabFocus);
    connect(buttons, &QDialogButtonBox::accepted, this, &TMarginSet_F::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TMarginSet_F::reject);
    outer->addWidget(buttons);

    // The box being edited is stored into the page still shown before the switch. If its value is
    // refused, the chooser is set back with its signals blocked, so this handler does not run
    // again and the boxes keep showing the page the refused value belongs to.
    connect(m_page, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index == m_shownIndex)
            return;
        if (!leaveActiveBox()) {
            const QSignalBlocker block(m_page);
            m_page->setCurrentIndex(m_shownIndex);
            return;
        }
        cb_PageChange();
    });

    // The dialog takes the size its layout needs and cannot be resized.
    outer->setSizeConstraint(QLayout::SetFixedSize);
}

QLineEdit *TMarginSet_F::box(const QString &fieldName) const
{
    for (QLineEdit *b : m_boxes)
        if (b->objectName() == fieldName)
            return b;
    return nullptr;
}

void TMarginSet_F::LoadPages(const std::vector<PageRecord> &pages, const QString &pageOnView)
{
    // Signals are blocked so the rebuild never runs the change handler on a half-filled working
    // set. With m_shownIndex at -1, storeBox writes nothing until showEvent runs cb_PageChange.
    const QSignalBlocker block(m_page);
    m_page->clear();
    m_shownIndex = -1;
    m_working.clear();
    for (const PageRecord &p : pages) {
        m_page->addItem(p.sName);
        // The layout is all the dialog edits; the content stream stays with the caller.
        PageRecord layout = p;
        layout.bContext.clear();
        m_working.push_back(std::move(layout));
    }
    // A page added since the last save has no record: start on the first page then.
    const int onView = m_page->findText(pageOnView, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // If pageOnView is not found, the chooser falls back to index 0 when there are pages, and to
    // -1 when there are none.
    m_page->setCurrentIndex(onView >= 0 ? onView : (m_page->count() > 0 ? 0 : -1));
}

void TMarginSet_F::cb_PageChange()
{
    // m_shownIndex is set even when out of range. With -1 the boxes keep their old text, and
    // storeBox stores nothing.
    m_shownIndex = m_page->currentIndex();
    if (m_shownIndex < 0 || m_shownIndex >= int(m_working.size()))
        return;
    const PageRecord &page = m_working[size_t(m_shownIndex)];
    const QLocale loc = numberLocale();
    for (QLineEdit *b : std::as_const(m_boxes)) {
        const LayoutField *f = layoutField(b->objectName());
        // An unset field shows as 0. Measures are shown with one decimal, so a stored 12.34 shows
        // as "12.3", and merely tabbing through that box stores 12.3 into the page.
        b->setText(f->count ? loc.toString((page.*f->count).value_or(0))
                            : loc.toString((page.*f->measure).value_or(0.0), 'f', 1));
    }
}

bool TMarginSet_F::fMarginLeftExit(QLineEdit *box)
{
    return storeBox(box, false);
}

bool TMarginSet_F::iRowCountExit(QLineEdit *box)
{
    return storeBox(box, true);
}

// With no page shown, storeBox returns true and stores nothing. Otherwise the text must first
// parse in the locale. Counts are then checked by CountBox, card width and height against
// 0..kMaxTypedMm, and gaps and offsets against ±kMaxOffsetMm. While the message box is up,
// m_inExit keeps the event filter from acting on the focus change it causes.
bool TMarginSet_F::storeBox(QLineEdit *box, bool whole)
{
    if (m_shownIndex < 0 || m_shownIndex >= int(m_working.size()))
        return true;
    const QString caption = boxCaption(box);
    const std::optional<double> typed = ReadTypedNumber(box->text(), numberLocale());
    QString problem;
    if (!typed)
        problem = tr("“%1”不是数值类型！").arg(caption);
    else if (whole)
        problem = NumberProblem(box->text(), CountBox(caption, kMaxCount), nullptr, numberLocale());
    else if (box->objectName() == QLatin1String("fReportWidth") || box->objectName() == QLatin1String("fReportHeight"))
        problem = NumberProblem(box->text(), NumberBox{caption, 0, kMaxTypedMm}, nullptr, numberLocale());
    else
        problem = NumberProblem(box->text(), NumberBox{caption, -kMaxOffsetMm, kMaxOffsetMm}, nullptr, numberLocale());
    if (!problem.isEmpty()) {
        m_inExit = true;
        Dialogs::information(this, problem);
        m_inExit = false;
        m_activeBox = box;
        // The focus is returned on the next event-loop turn, after the message box has closed and
        // the focus change in progress has finished.
        QTimer::singleShot(0, box, [box] { box->setFocus(Qt::OtherFocusReason); box->selectAll(); });
        return false;
    }
    PageRecord &page = m_working[size_t(m_shownIndex)];
    const LayoutField *f = layoutField(box->objectName());
    if (f->count)
        page.*f->count = std::int32_t(*typed);
    else
        page.*f->measure = *typed;
    return true;
}

bool TMarginSet_F::leaveActiveBox()
{
    QLineEdit *b = m_activeBox;
    if (!b)
        return true;
    // m_activeBox is cleared before the handler runs, so a FocusOut raised during it finds no
    // active box. storeBox sets the box active again when it refuses the value.
    m_activeBox = nullptr;
    return isCount(b->objectName()) ? iRowCountExit(b) : fMarginLeftExit(b);
}

bool TMarginSet_F::eventFilter(QObject *watched, QEvent *event)
{
    auto *b = qobject_cast<QLineEdit *>(watched);
    if (b && m_boxes.contains(b) && !m_inExit) {
        if (event->type() == QEvent::FocusIn) {
            m_activeBox = b;
        } else if (event->type() == QEvent::FocusOut) {
            // A popup (the chooser's list, a context menu) or another window taking over does
            // not leave the box.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Only the active box's own FocusOut stores a value. For the excluded reasons
            // m_activeBox stays set, so a later accept or page switch still stores it.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && m_activeBox == b)
                leaveActiveBox();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TMarginSet_F::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // LoadPages chose the page with signals blocked, so the boxes are filled here.
    cb_PageChange();
}

void TMarginSet_F::accept()
{
    // The OK button takes focus only by Tab, so a click leaves the box focused. The box is
    // therefore left here, and a refused value keeps the dialog open.
    if (!leaveActiveBox())
        return;
    QDialog::accept();
}

void TMarginSet_F::reject()
{
    m_activeBox = nullptr;   // cancelling discards the working set: nothing to leave
    QDialog::reject();
}

// Each working record goes to the first page record with the same sName; a working record with no
// match is skipped. If two working records share a name, both write into that one record and the
// later one's values stay. Unset values are copied as unset.
void TMarginSet_F::StorePages(std::vector<PageRecord> &pages)
{
    for (const PageRecord &edited : m_working) {
        auto it = std::find_if(pages.begin(), pages.end(), [&](const PageRecord &p) { return p.sName == edited.sName; });
        if (it == pages.end())
            continue;
        for (const LayoutField &f : LayoutFields()) {
            if (f.count)
                (*it).*f.count = edited.*f.count;
            else
                (*it).*f.measure = edited.*f.measure;
        }
    }
}

bool EditReportStyle(QWidget *parent, std::vector<PageRecord> &pages, const QString &pageOnView)
{
    if (pages.empty()) {
        Dialogs::information(parent, TMarginSet_F::tr("请先保存页面！"));
        return false;
    }
    TMarginSet_F dialog(parent);
    dialog.LoadPages(pages, pageOnView);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.StorePages(pages);
    return true;
}
