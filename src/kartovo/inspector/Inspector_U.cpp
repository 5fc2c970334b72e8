/*
 * Builds the property window as one two-column QTableWidget per grid kind on a stacked widget,
 * with one delegate per grid that edits, commits and paints its value cells. ShowPage and
 * ShowObject record the page and the object of each kind, then set m_filling while the fill
 * functions write every row through setValue, and repaint the grid in front. Typed text and list
 * picks reach the items at each keystroke through commitData, so the table's itemChanged signal
 * runs onItemChanged. Drawn rows change only through editDrawnRow, which brackets the dialog's
 * result with beginEdit and endEdit on the page's editor. Rows are counted from 1: table row r - 1
 * holds grid row r.
 */
#include "Inspector_U.h"
#include "InspectorRows.h"

#include "widgets/Dialogs.h"
#include "document/TemplateDocument.h"
#include "barcode/Barcode.h"
#include "common/Error.h"
#include "common/Units.h"
#include "document/CardObjects.h"
#include "pages/PageNameValidator.h"
#include "document/Editor_U.h"
#include "render/PagePainter.h"
#include "store/ClientDataSet.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QCompleter>
#include <QStandardItemModel>
#include <QFileDialog>
#include <QKeyEvent>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>
using namespace inspector;

// Pick-list rows edit in an editable combo box, plain rows in a line edit; both hand every
// keystroke to the grid at once, so the object follows the text as it is typed. Drawn rows
// paint their colour swatch, font name or picture icon over the cell.
class InspectorDelegate : public QStyledItemDelegate
{
public:
    // The inspector is the delegate's parent, so the delegate goes with it; m_grid picks whose row
    // rules apply.
    InspectorDelegate(TInspector_F *inspector, TInspector_F::Grid grid)
        : QStyledItemDelegate(inspector), m_inspector(inspector), m_grid(grid)
    {
    }

    // An empty pick list gives a line edit, any other a combo box. The key counter starts at 1, so
    // 0 keeps meaning that no editor is open.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // Every keystroke in this editor continues one undo step.
        m_inspector->m_editKey = m_inspector->m_nextEditKey++;
        // Taken before the first keystroke can change the item, so the row's text from before the
        // edit stays at hand.
        m_inspector->m_editOriginal = m_inspector->text(m_grid, index.row() + 1);
        const QStringList choices = m_inspector->pickList(m_grid, index.row() + 1);
        if (choices.isEmpty()) {
            auto *edit = new QLineEdit(parent);
            edit->setFrame(false);
            // A limit of 0 means no limit, so no validator is set.
            if (const int limit = m_inspector->textLimit(m_grid, index.row() + 1))
                edit->setValidator(new CodePageLengthValidator(limit, edit));
            // textEdited fires only for the user's typing, not for setText, so refreshing the
            // editor from the item never commits again.
            connect(edit, &QLineEdit::textEdited, this, [this, edit] {
                // commitData is a non-const signal and createEditor is const, hence the cast.
                emit const_cast<InspectorDelegate *>(this)->commitData(edit);
            });
            return edit;
        }
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        // Typed text that matches no choice is not added to the list; it stays only as the edit
        // text.
        combo->setInsertPolicy(QComboBox::NoInsert);
        // Only the barcode type row gets the headed symbology list.
        if (m_grid == TInspector_F::BarcodeGrid && index.row() + 1 == BarRow::Type)
            fillBarTypes(combo, choices);
        else
            combo->addItems(choices);
        // currentTextChanged fires for typing and for picks alike, so both commit at once.
        connect(combo, &QComboBox::currentTextChanged, this, [this, combo] {
            emit const_cast<InspectorDelegate *>(this)->commitData(combo);
        });
        return combo;
    }

    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        // The editor is released first, and only then is the inspector told that typing in the row
        // is over.
        QStyledItemDelegate::destroyEditor(editor, index);
        m_inspector->editorClosed(m_grid, index.row() + 1);
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // Qt also calls this while the editor is open whenever the item's data changes, so the
        // editor follows what the grid now holds.
        const QString text = index.data(Qt::EditRole).toString();
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // Without the blocker, setting the combo would fire currentTextChanged and commit the
            // same text back.
            const QSignalBlocker block(combo);
            // findText gives -1 for text that is not a choice; index -1 clears the selection
            // before setEditText shows the text itself.
            const int i = combo->findText(text);
            combo->setCurrentIndex(i);
            combo->setEditText(text);
        } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            // Text that already matches is left alone, so the cursor is not moved while the user
            // types.
            if (edit->text() != text)
                edit->setText(text);
        }
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Any other kind of editor writes an empty string.
        QString text;
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            text = combo->currentText();
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            text = edit->text();
        // For a QTableWidgetItem this sets the text and fires itemChanged.
        model->setData(index, text, Qt::EditRole);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The base paint runs first; the overlay goes on top of it, only in the value column of
        // drawn rows.
        QStyledItemDelegate::paint(painter, option, index);
        const int row = index.row() + 1;
        if (index.column() != 1 || !m_inspector->isDrawnRow(m_grid, row))
            return;
        // An invalid colour means the row is not a swatch: the image's picture row or a font row.
        const QColor color = m_inspector->drawnColor(m_grid, row);
        if (color.isValid()) {
            painter->save();
            painter->setPen(Qt::black);
            painter->setBrush(color);
            // Inset by 2 on the top and left and 3 on the bottom and right, since the 1-pixel pen
            // reaches one pixel past the rectangle.
            painter->drawRect(option.rect.adjusted(2, 2, -3, -3));
            painter->restore();
        } else if (m_grid == TInspector_F::ImageGrid) {
            const QIcon icon = m_inspector->style()->standardIcon(QStyle::SP_FileDialogContentsView);
            icon.paint(painter, QRect(option.rect.topLeft() + QPoint(2, 2), QSize(12, 12)));
        } else {
            // setValue keeps drawn-row text in UserRole rather than in the display text, so the
            // base paint leaves the cell empty and the font name is drawn here.
            painter->drawText(option.rect.adjusted(1, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                              index.data(Qt::UserRole).toString());
        }
    }

private:
    // The symbologies under two headings, in a list as wide as its longest name; typing shows
    // the names that hold what is typed.
    static void fillBarTypes(QComboBox *combo, const QStringList &names)
    {
        // The combo owns the model, so the model is freed with the editor.
        auto *model = new QStandardItemModel(combo);
        QFont headingFont = combo->font();
        headingFont.setBold(true);
        auto heading = [&](const QString &title) {
            auto *item = new QStandardItem(title);
            // With no flags, a heading can be neither selected nor picked.
            item->setFlags(Qt::NoItemFlags);
            item->setFont(headingFont);
            model->appendRow(item);
        };
        // A heading goes before index 0 and another before index kLinearTypeCount, so the model
        // holds the names plus up to two heading rows.
        for (int t = 0; t < names.size(); ++t) {
            if (t == 0)
                heading(TInspector_F::tr("一维码"));
            else if (t == barcode::kLinearTypeCount)
                heading(TInspector_F::tr("二维码"));
            model->appendRow(new QStandardItem(names.at(t)));
        }
        combo->setModel(model);
        // Every row is visible at once, so the list never scrolls.
        combo->setMaxVisibleItems(model->rowCount());
        // The completer works over the names alone, so headings are never offered while typing.
        auto *completer = new QCompleter(names, combo);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setFilterMode(Qt::MatchContains);
        completer->setCompletionMode(QCompleter::PopupCompletion);
        combo->setCompleter(completer);
        QAbstractItemView *view = combo->view();
        const int scrollBar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
        const int frame = 2 * view->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, view);
        // Widest name plus scroll bar plus both frame edges, so no name is cut off.
        view->setMinimumWidth(view->sizeHintForColumn(0) + scrollBar + frame);
        // The popup of matches is at least as wide as the full list.
        completer->popup()->setMinimumWidth(view->minimumWidth());
    }

    // The inspector whose state this delegate reads and writes.
    TInspector_F *m_inspector;
    // The grid this delegate serves; it chooses the row rules in every call.
    TInspector_F::Grid m_grid;
};

TInspector_F::TInspector_F(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Inspector_F"));
    setWindowTitle(tr("属性框"));
    // Minimum size of the window.
    setMinimumSize(218, 300);

    m_notebook = new QStackedWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_notebook);

    // Labels shared by several grids, translated once.
    const QString left = tr("左边坐标（毫米）"), top = tr("上边坐标（毫米）");
    const QString height = tr("高度（毫米）"), width = tr("宽度（毫米）");
    const QString binding = tr("数据绑定"), hidden = tr("隐藏"), lock = tr("锁定");
    // Each key list must follow the order of its grid's row enumeration, since the r-th key is
    // grid row r. The two widths are minimums, and the key column can grow past its width.
    makeGrid(PageGrid, "PageProEdit", 79, 133, {tr("页面名称"), width, height, tr("背景颜色"), tr("像素")});
    // The data rows follow the fixed rows of each object grid.
    makeGrid(ImageGrid, "ImageProEdit", 102, 110,
             QStringList{tr("旋转角度"), tr("图像"), tr("底色透明"), tr("自动大小"), left, top, height, width,
                         tr("底色"), tr("拉伸"), binding, hidden, lock, tr("适应方式")}
                 + dataRowKeys(ImageGrid));
    makeGrid(BarcodeGrid, "BarcodeProEdit", 104, 108,
             QStringList{tr("类型"), tr("值"), tr("条码高度"), tr("检查和"), tr("条码颜色"), tr("空白颜色"), tr("系数"), tr("比率"),
              tr("显示方式"), tr("文字位置"), tr("字体"), tr("文字背景颜色"), tr("方向"), tr("对齐"), tr("自动宽度"),
              tr("背景颜色"), left, top, height, width, binding, hidden, lock, tr("组合内容"), tr("纠错等级"),
              tr("字符编码")} + dataRowKeys(BarcodeGrid));
    makeGrid(TextGrid, "TextProEdit", 96, 116,
             QStringList{tr("文本"), tr("旋转角度"), tr("文字背景颜色"), tr("自动大小"), left, top, height, width, tr("字体"),
              tr("透明度"), tr("底色透明"), tr("水平镜像"), tr("垂直镜像"), binding, hidden, lock, tr("组合内容")}
                 + dataRowKeys(TextGrid));
    makeGrid(ShapeGrid, "ShapeProEdit", 100, 112,
             QStringList{height, width, left, top, tr("填充颜色"), tr("是否透明"), tr("边框颜色"), tr("边框大小"), hidden, lock}
                 + dataRowKeys(ShapeGrid));
    makeGrid(LineGrid, "lineProEdit", 100, 112,
             QStringList{height, width, left, top, tr("方向"), tr("颜色"), tr("大小"), hidden, lock} + dataRowKeys(LineGrid));
    // The page grid is in front until an object is shown.
    bringToFront(PageGrid);

    // Default dialogs; an invalid colour from the dialog means it was cancelled.
    m_chooseColor = [](QWidget *parent, const QColor &initial) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(initial, parent);
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };
    // The font dialog reports a cancel only through ok.
    m_chooseFont = [](QWidget *parent, const QFont &initial) -> std::optional<QFont> {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, initial, parent);
        return ok ? std::optional<QFont>(f) : std::nullopt;
    };
    // QFileDialog gives an empty path on cancel.
    m_choosePicture = [](QWidget *parent) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), pictureFileFilter());
    };
}

QString TInspector_F::pictureFileFilter()
{
    // Only what the picture reader loads; metafiles (*.emf, *.wmf) are not among them.
    return tr("图片文件 (*.jpg *.jpeg *.bmp *.png *.gif *.ico);;所有文件 (*)");
}

// Enter, F2 or Space on a drawn row opens its dialog, as a click on its value cell does.
bool TInspector_F::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses are examined; the loop finds which grid the event came from.
    if (event->type() == QEvent::KeyPress) {
        for (int which = 0; which < GridCount; ++which) {
            if (watched != m_grids[which])
                continue;
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool opens = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                || key->key() == Qt::Key_F2 || key->key() == Qt::Key_Space;
            const int row = m_grids[which]->currentRow() + 1;
            // Any modifier other than the keypad one blocks the dialog, so keypad Enter opens it
            // but Shift+Space does not.
            if (opens && !(key->modifiers() & ~Qt::KeypadModifier) && isDrawnRow(Grid(which), row)) {
                editDrawnRow(Grid(which), row);
                // The key is consumed, so the table neither opens an editor nor moves on.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The page name row takes no more than its page record holds, so the tab, the caption and the
// record always carry the same name.
int TInspector_F::textLimit(Grid which, int row) const
{
    // Every other row has no limit.
    return which == PageGrid && row == PageRow::Name ? kPageNameLimit : 0;
}

QTableWidget *TInspector_F::makeGrid(Grid which, const char *name, int keyWidth, int valueWidth,
                                     const QStringList &keys)
{
    // Indexed by Grid, so the order must match the enumeration.
    static const char *const pageNames[GridCount] = {"P_Page", "P_Image", "P_Barcode", "P_Text", "P_Shape", "P_Line"};
    auto *page = new QWidget(m_notebook);
    page->setObjectName(QLatin1String(pageNames[which]));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    // One table row per key.
    auto *table = new QTableWidget(int(keys.size()), 2, page);
    table->setObjectName(QLatin1String(name));
    table->setHorizontalHeaderLabels({tr("属性"), tr("值")});
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(16);
    table->verticalHeader()->setMinimumSectionSize(16);
    table->horizontalHeader()->setFixedHeight(18);
    // The label column holds its longest label in the language on view.
    const int margin = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1) + 4;
    for (const QString &key : keys)
        keyWidth = std::max(keyWidth, table->fontMetrics().horizontalAdvance(key) + margin);
    table->setColumnWidth(0, keyWidth);
    table->setColumnWidth(1, valueWidth);
    table->horizontalHeader()->setStretchLastSection(true);
    // Both columns plus the frame; with the scroll bars off the grid never scrolls.
    table->setMinimumWidth(keyWidth + valueWidth + 2 * table->frameWidth());
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // An editor opens on a click, on a change of the current cell or on typing.
    table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    table->setItemDelegate(new InspectorDelegate(this, which));
    // Lets eventFilter open drawn-row dialogs from the keyboard.
    table->installEventFilter(this);
    for (int r = 0; r < keys.size(); ++r) {
        auto *key = new QTableWidgetItem(keys.at(r));
        // Labels are enabled only, so they can be neither selected nor edited.
        key->setFlags(Qt::ItemIsEnabled);
        table->setItem(r, 0, key);
        auto *value = new QTableWidgetItem;
        // Drawn rows change only through their dialog and are never selected.
        value->setFlags(isDrawnRow(which, r + 1) ? Qt::ItemIsEnabled
                                                 : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        table->setItem(r, 1, value);
    }
    // This also fires for the writes setValue makes while the grid is being filled, which is the
    // time m_filling marks.
    connect(table, &QTableWidget::itemChanged, this, [this, which](QTableWidgetItem *item) { onItemChanged(which, item); });
    // A press on a drawn value cell opens its dialog at once, with no editor in between.
    connect(table, &QTableWidget::cellPressed, this, [this, which](int row, int column) {
        if (column == 1 && isDrawnRow(which, row + 1))
            editDrawnRow(which, row + 1);
    });
    layout->addWidget(table);
    m_notebook->addWidget(page);
    m_grids[which] = table;
    return table;
}

// These are the rows with a dialog; every other row is a text or pick-list row.
bool TInspector_F::isDrawnRow(Grid which, int row) const
{
    switch (which) {
    case PageGrid: return row == PageRow::Color;
    case ImageGrid: return row == ImageRow::Picture || row == ImageRow::Color;
    case BarcodeGrid:
        return row == BarRow::ColorBar || row == BarRow::ColorSpc || row == BarRow::Font || row == BarRow::TextColor
            || row == BarRow::Color;
    case TextGrid: return row == TextRow::BackColor || row == TextRow::Font;
    case ShapeGrid: return row == ShapeRow::BrushColor || row == ShapeRow::PenColor;
    case LineGrid: return row == LineRow::Color;
    case GridCount: break;
    }
    return false;
}

// The colour a swatch row shows; invalid for rows that are not swatches.
QColor TInspector_F::drawnColor(Grid which, int row) const
{
    // The static casts below rely on each kind's slot holding only objects of that kind, which is
    // how ShowObject stores them.
    const CardObject *obj = m_kindObject[which];
    switch (which) {
    case PageGrid:
        // The page colour comes from the page, not from an object slot.
        return m_page && row == PageRow::Color ? ToQColor(m_page->Color) : QColor();
    case ImageGrid:
        if (auto *img = static_cast<const TRotateImage *>(obj); img && row == ImageRow::Color)
            return ToQColor(img->Color);
        break;
    case BarcodeGrid:
        if (auto *bar = static_cast<const TBarCode *>(obj)) {
            if (row == BarRow::ColorBar) return ToQColor(bar->ColorBar);
            if (row == BarRow::ColorSpc) return ToQColor(bar->ColorSpc);
            if (row == BarRow::TextColor) return ToQColor(bar->TextColor);
            if (row == BarRow::Color) return ToQColor(bar->Color);
        }
        // The barcode's font row falls through to an invalid colour, so its name is painted
        // instead.
        break;
    case TextGrid:
        if (auto *text = static_cast<const TAALabel *>(obj); text && row == TextRow::BackColor)
            return ToQColor(text->Effect.BackColor);
        break;
    case ShapeGrid:
        if (auto *shape = static_cast<const TShape *>(obj)) {
            if (row == ShapeRow::BrushColor) return ToQColor(shape->Brush.Color);
            if (row == ShapeRow::PenColor) return ToQColor(shape->Pen.Color);
        }
        break;
    case LineGrid:
        if (auto *line = static_cast<const TLMDTechnicalLine *>(obj); line && row == LineRow::Color)
            return ToQColor(line->LineSettings.Color);
        break;
    case GridCount: break;
    }
    return QColor();
}

void TInspector_F::editDrawnRow(Grid which, int row)
{
    // Without a page editor no change can be made, so nothing happens.
    if (!isDrawnRow(which, row) || !m_editor)
        return;
    // The page grid needs a page; every other grid needs an object of its kind.
    if (which == PageGrid ? !m_page : !m_kindObject[which])
        return;
    // The dialog's choice is one change; a cancelled dialog changes nothing and leaves no step.
    beginEdit();
    // The editor hands back a changeable object of the page; the page grid works through the
    // editor's setters instead.
    CardObject *obj = which == PageGrid ? nullptr : &m_editor->edit(*m_kindObject[which]);

    // The dialog opens on the row's current colour; the property is written only on accept, and
    // the result tells whether it was.
    auto pickColor = [this, which, row](TColor &property) {
        if (const std::optional<QColor> c = m_chooseColor(this, drawnColor(which, row))) {
            property = FromQColor(*c);
            return true;
        }
        return false;
    };
    auto pickFont = [this](CardFont &font) {
        // Installed before QFontInfo resolves the family, so the family it gives is the one the
        // card is drawn with.
        render::installFontSubstitutions();
        QFont initial = toQFont(font);
        // The dialog lists installed families only: for a family this desktop lacks ("宋体" on
        // Linux) it opens on the family the card is drawn with, at the object's size.
        const QString shown = QFontInfo(initial).family();
        if (!QFontDatabase::hasFamily(initial.family()))
            initial.setFamily(shown);
        if (const std::optional<QFont> f = m_chooseFont(this, initial)) {
            // That family comes back from the dialog: unless another was picked, the name stays.
            const QString name = font.Name;
            // The dialog's choice is copied into the card font, name included; the name is then
            // put back if needed.
            fromQFont(*f, font);
            if (f->family() == shown && shown != name)
                font.Name = name;
            return true;
        }
        return false;
    };

    // Set only when a dialog was accepted; cancelled rows skip the automatic size.
    bool done = false;
    switch (which) {
    case PageGrid: {
        TColor color = m_page->Color;
        // m_page is const, so the page colour goes through the editor.
        if ((done = pickColor(color)))
            m_editor->setColor(color);
        break;
    }
    case ImageGrid: {
        auto *img = static_cast<TRotateImage *>(obj);
        if (row == ImageRow::Color) {
            done = pickColor(img->Color);
        } else {
            const QString path = m_choosePicture(this);
            // An empty path means the dialog was cancelled.
            if (path.isEmpty())
                break;
            try {
                CardPicture picture;
                // The second option is true only when the fit mode is fmFillFace.
                picture.loadFromFile(path, {{}, img->FitMode == fmFillFace});
                // The picture is built locally first, so a failed load leaves the object's picture
                // as it was.
                img->Picture = std::move(picture);
                // The automatic size is worked out again at the page resolution once the new
                // picture is in.
                render::applyAutoSize(*img, m_resolution);
                done = true;
            } catch (const KartovoError &e) {
                // A load error is shown and done stays false.
                Dialogs::error(this, e.message());
            }
        }
        break;
    }
    case BarcodeGrid: {
        auto *bar = static_cast<TBarCode *>(obj);
        if (row == BarRow::ColorBar) done = pickColor(bar->ColorBar);
        else if (row == BarRow::ColorSpc) done = pickColor(bar->ColorSpc);
        else if (row == BarRow::TextColor) done = pickColor(bar->TextColor);
        else if (row == BarRow::Color) done = pickColor(bar->Color);
        else if ((done = pickFont(bar->Font)))
            setValue(BarcodeGrid, row, bar->Font.Name);
        if (done)
            render::applyAutoSize(*bar, m_resolution);
        break;
    }
    case TextGrid: {
        auto *text = static_cast<TAALabel *>(obj);
        if (row == TextRow::BackColor) done = pickColor(text->Effect.BackColor);
        else if ((done = pickFont(text->Font)))
            setValue(TextGrid, row, text->Font.Name);
        if (done)
            render::applyAutoSize(*text, m_resolution);
        break;
    }
    case ShapeGrid: {
        auto *shape = static_cast<TShape *>(obj);
        if (row == ShapeRow::PenColor) {
            done = pickColor(shape->Pen.Color);
        } else if ((done = pickColor(shape->Brush.Color))) {
            shape->Brush.Style = bsSolid;
        }
        break;
    }
    case LineGrid: done = pickColor(static_cast<TLMDTechnicalLine *>(obj)->LineSettings.Color); break;
    case GridCount: break;
    }
    // Reached on every path after beginEdit, a cancel or a failed load too, so each begun edit is
    // ended.
    endEdit();
}

QTableWidget *TInspector_F::currentGrid() const
{
    // m_current always names a grid that exists, since only bringToFront sets it.
    return m_grids[m_current];
}

int TInspector_F::rowOf(Grid which, const QString &key) const
{
    const QTableWidget *table = m_grids[which];
    // A linear search by label text; the result counts from 1, and 0 means the label is not in the
    // grid.
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0)->text() == key)
            return r + 1;
    return 0;
}

QString TInspector_F::value(Grid which, const QString &key) const
{
    const int row = rowOf(which, key);
    return row > 0 ? text(which, row) : QString();
}

QString TInspector_F::text(Grid which, int row) const
{
    // row must lie between 1 and the grid's row count.
    return m_grids[which]->item(row - 1, 1)->text();
}

void TInspector_F::setValue(Grid which, int row, const QString &text)
{
    // The row being typed in keeps the typed text; its editor would follow the item otherwise.
    if (row == m_typedRow && which == m_current)
        return;
    QTableWidgetItem *item = m_grids[which]->item(row - 1, 1);
    // Drawn rows keep their text in UserRole, where the delegate paints it; it is never shown or
    // edited as item text.
    if (isDrawnRow(which, row))
        item->setData(Qt::UserRole, text);
    else
        item->setText(text);
}

void TInspector_F::bringToFront(Grid which)
{
    // The notebook index equals the Grid value, because makeGrid adds the pages in enumeration
    // order.
    m_current = which;
    m_notebook->setCurrentIndex(which);
}

// ---- showing ----------------------------------------------------------------------------------

QString TInspector_F::toMm(int pixels) const
{
    // Five decimals at the page's resolution.
    return QString::asprintf("%.5f", double(PixelsToMm(m_resolution, pixels)));
}

int TInspector_F::toPixels(const QString &mm) const
{
    // Text that is not a number counts as 0 mm.
    return MmToPixels(m_resolution, float(doubleOr(mm, 0)));
}

void TInspector_F::ShowPage(PageEditor *page)
{
    // Signals are reconnected only when the editor changes; every connection from the old editor
    // to the inspector is dropped.
    if (page != m_editor) {
        if (m_editor)
            disconnect(m_editor, nullptr, this, nullptr);
        m_editor = page;
        if (page)
            connect(page, &PageEditor::changed, this, &TInspector_F::pageChanged);
    }
    m_page = page ? &page->page() : nullptr;
    // Any object shown belonged to the previous page view.
    m_object = nullptr;
    m_filling = true;
    bringToFront(PageGrid);
    // The object grids are out of view now: none may keep pointing at an object that an undo,
    // a delete or a closed page frees.
    for (const CardObject *&obj : m_kindObject)
        obj = nullptr;
    // With no page, every page row is blanked and nothing is read.
    if (!page) {
        for (int r = 1; r <= m_grids[PageGrid]->rowCount(); ++r)
            setValue(PageGrid, r, QString());
        m_filling = false;
        m_grids[PageGrid]->viewport()->update();
        return;
    }
    // The resolution is taken before filling, so every length below converts at this page's
    // resolution.
    m_resolution = m_page->resolution();
    fillPage();
    m_filling = false;
    // Repainting brings the colour swatch up to date, since it is drawn from the page and not from
    // an item.
    m_grids[PageGrid]->viewport()->update();
}

void TInspector_F::ShowObject(const CardObject *object)
{
    // A null object only clears the current object; the grid in front stays as it is.
    m_object = object;
    if (!object)
        return;
    if (m_page)
        m_resolution = m_page->resolution();
    m_filling = true;
    // Each object goes into its kind's slot before the fill, since the fill reads it from that
    // slot.
    switch (object->kind()) {
    case ObjectKind::Text: m_kindObject[TextGrid] = object; bringToFront(TextGrid); fillText(); break;
    case ObjectKind::Image: m_kindObject[ImageGrid] = object; bringToFront(ImageGrid); fillImage(); break;
    case ObjectKind::BarCode: m_kindObject[BarcodeGrid] = object; bringToFront(BarcodeGrid); fillBarcode(); break;
    case ObjectKind::Shape: m_kindObject[ShapeGrid] = object; bringToFront(ShapeGrid); fillShape(); break;
    case ObjectKind::Line: m_kindObject[LineGrid] = object; bringToFront(LineGrid); fillLine(); break;
    }
    m_filling = false;
    // Repainting brings the drawn rows up to date.
    m_grids[m_current]->viewport()->update();
}

void TInspector_F::fillPage()
{
    // The colour row is not written, because the delegate paints it from the page.
    setValue(PageGrid, PageRow::Name, m_page->Caption);
    setValue(PageGrid, PageRow::Width, toMm(m_page->Width));
    setValue(PageGrid, PageRow::Height, toMm(m_page->Height));
    setValue(PageGrid, PageRow::Resolution, QString::number(m_page->resolution()));
}

void TInspector_F::fillText()
{
    const auto &o = static_cast<const TAALabel &>(*m_kindObject[TextGrid]);
    setValue(TextGrid, TextRow::Caption, o.Caption);
    setValue(TextGrid, TextRow::Angle, QString::number(o.Effect.FontEffect.Angle));
    setValue(TextGrid, TextRow::AutoSize, yesNo(o.AutoSize));
    setValue(TextGrid, TextRow::Left, toMm(o.Left));
    setValue(TextGrid, TextRow::Top, toMm(o.Top));
    setValue(TextGrid, TextRow::Height, toMm(o.Height));
    setValue(TextGrid, TextRow::Width, toMm(o.Width));
    setValue(TextGrid, TextRow::Font, o.Font.Name);
    setValue(TextGrid, TextRow::Alpha, QString::number(o.Effect.FontEffect.Alpha));
    setValue(TextGrid, TextRow::Transparent, yesNo(o.Effect.Transparent));
    setValue(TextGrid, TextRow::HorzMirror, yesNo(o.Effect.FontEffect.HorzMirror));
    setValue(TextGrid, TextRow::VertMirror, yesNo(o.Effect.FontEffect.VertMirror));
    setValue(TextGrid, TextRow::Binding, o.Hint);
    setValue(TextGrid, TextRow::Hidden, yesNo(!o.Visible));
    // The object counts as locked only when Tag is 1.
    setValue(TextGrid, TextRow::Lock, yesNo(o.Tag == 1));
    setValue(TextGrid, TextRow::Pattern, o.Pattern);
    fillDataRows(TextGrid);
}

void TInspector_F::fillImage()
{
    const auto &o = static_cast<const TRotateImage &>(*m_kindObject[ImageGrid]);
    // Fifteen significant digits, so the angle shows without rounding.
    setValue(ImageGrid, ImageRow::Angle, QString::number(o.Angle, 'g', 15));
    setValue(ImageGrid, ImageRow::Transparent, yesNo(o.Transparent));
    setValue(ImageGrid, ImageRow::AutoSize, yesNo(o.AutoSize));
    setValue(ImageGrid, ImageRow::Left, toMm(o.Left));
    setValue(ImageGrid, ImageRow::Top, toMm(o.Top));
    setValue(ImageGrid, ImageRow::Height, toMm(o.Height));
    setValue(ImageGrid, ImageRow::Width, toMm(o.Width));
    setValue(ImageGrid, ImageRow::Stretch, yesNo(o.Stretch));
    setValue(ImageGrid, ImageRow::Binding, o.Hint);
    setValue(ImageGrid, ImageRow::Hidden, yesNo(!o.Visible));
    setValue(ImageGrid, ImageRow::Lock, yesNo(o.Tag == 1));
    // A fit mode with no matching text leaves the row as it was.
    if (auto t = choiceText(kFitModes, o.FitMode)) setValue(ImageGrid, ImageRow::FitMode, *t);
    fillDataRows(ImageGrid);
}

void TInspector_F::fillBarcode()
{
    const auto &o = static_cast<const TBarCode &>(*m_kindObject[BarcodeGrid]);
    // A type with no display name leaves the type row as it was.
    if (const QString name = barcode::displayName(o.BarType); !name.isEmpty())
        setValue(BarcodeGrid, BarRow::Type, name);
    setValue(BarcodeGrid, BarRow::Value, o.BarCode());
    setValue(BarcodeGrid, BarRow::BarHeight, QString::number(o.BarHeight()));
    // Any checksum other than csNone shows as Modulo10.
    setValue(BarcodeGrid, BarRow::CheckSum, o.CheckSum == barcode::csNone ? tr("无") : QStringLiteral("Modulo10"));
    setValue(BarcodeGrid, BarRow::Modul, QString::number(o.Modul));
    setValue(BarcodeGrid, BarRow::Ratio, QString::number(o.Ratio, 'g', 15));
    if (auto t = choiceText(kTextShows, o.TextShow)) setValue(BarcodeGrid, BarRow::TextShow, *t);
    if (auto t = choiceText(kTextPositions, o.TextPosition)) setValue(BarcodeGrid, BarRow::TextPosition, *t);
    setValue(BarcodeGrid, BarRow::Font, o.Font.Name);
    if (auto t = choiceText(kOrientations, o.Orientation)) setValue(BarcodeGrid, BarRow::Orientation, *t);
    if (auto t = choiceText(kAlignments, o.Alignment)) setValue(BarcodeGrid, BarRow::Alignment, *t);
    setValue(BarcodeGrid, BarRow::AutoWidth, yesNo(o.AutoWidth));
    setValue(BarcodeGrid, BarRow::Left, toMm(o.Left));
    setValue(BarcodeGrid, BarRow::Top, toMm(o.Top));
    setValue(BarcodeGrid, BarRow::Height, toMm(o.Height));
    setValue(BarcodeGrid, BarRow::Width, toMm(o.Width));
    setValue(BarcodeGrid, BarRow::Binding, o.Hint);
    setValue(BarcodeGrid, BarRow::Hidden, yesNo(!o.Visible));
    setValue(BarcodeGrid, BarRow::Lock, yesNo(o.Tag == 1));
    setValue(BarcodeGrid, BarRow::Pattern, o.Pattern);
    // Only matrix symbologies show an error-correction level; the row is blank for the others.
    setValue(BarcodeGrid, BarRow::ECLevel, barcode::isMatrix(o.BarType) ? ecLevelText(o.BarType, o.ECLevel) : QString());
    // Index 1 stands for GB18030, index 0 for any other encoding.
    setValue(BarcodeGrid, BarRow::Encoding, encodingTexts().value(o.Encoding == barcode::veGb18030 ? 1 : 0));
    fillDataRows(BarcodeGrid);
}

void TInspector_F::fillShape()
{
    const auto &o = static_cast<const TShape &>(*m_kindObject[ShapeGrid]);
    setValue(ShapeGrid, ShapeRow::Height, toMm(o.Height));
    setValue(ShapeGrid, ShapeRow::Width, toMm(o.Width));
    setValue(ShapeGrid, ShapeRow::Left, toMm(o.Left));
    setValue(ShapeGrid, ShapeRow::Top, toMm(o.Top));
    // Shown as clear exactly when the brush style is bsClear.
    setValue(ShapeGrid, ShapeRow::Clear, yesNo(o.Brush.Style == bsClear));
    setValue(ShapeGrid, ShapeRow::PenWidth, QString::number(o.Pen.Width));
    setValue(ShapeGrid, ShapeRow::Hidden, yesNo(!o.Visible));
    setValue(ShapeGrid, ShapeRow::Lock, yesNo(o.Tag == 1));
    fillDataRows(ShapeGrid);
}

void TInspector_F::fillLine()
{
    const auto &o = static_cast<const TLMDTechnicalLine &>(*m_kindObject[LineGrid]);
    setValue(LineGrid, LineRow::Height, toMm(o.Height));
    setValue(LineGrid, LineRow::Width, toMm(o.Width));
    setValue(LineGrid, LineRow::Left, toMm(o.Left));
    setValue(LineGrid, LineRow::Top, toMm(o.Top));
    // A line type with no matching text leaves the row as it was.
    if (auto t = choiceText(kLineTypes, o.LineType)) setValue(LineGrid, LineRow::Type, *t);
    setValue(LineGrid, LineRow::Size, QString::number(o.LineSettings.Width));
    setValue(LineGrid, LineRow::Hidden, yesNo(!o.Visible));
    setValue(LineGrid, LineRow::Lock, yesNo(o.Tag == 1));
    fillDataRows(LineGrid);
}

