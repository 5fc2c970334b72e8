// The inspector's applying half: every change of a value cell reads the grid's rows back and
// applies them to the page or object through the page's editor, as one step of its undo
// history; and whatever changed the page, the grid follows it.
#include "Inspector_U.h"
#include "InspectorRows.h"

#include "widgets/Dialogs.h"
#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Units.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "document/TemplateChecks.h"
#include "document/TemplateDocument.h"
#include "document/ValuePattern.h"
#include "render/PagePainter.h"

#include <QTableWidget>

#include <memory>

using namespace inspector;

// ---- applying ---------------------------------------------------------------------------------

void TInspector_F::onItemChanged(Grid which, QTableWidgetItem *item)
{
    if (m_filling || item->column() != 1 || !m_editor)
        return;
    if (which == PageGrid ? !m_page : !m_kindObject[which])
        return;
    if (const QString problem = rowProblem(which, item->row() + 1); !problem.isEmpty()) {
        // Typed on, the text may still become a good one; it is refused when the editor closes.
        if (!m_editKey)
            refuseRow(problem);
        return;
    }
    // While an editor is open, its row keeps what is being typed when the rows are refilled.
    m_typedRow = m_editKey ? item->row() + 1 : 0;
    beginEdit(m_editKey);
    try {
        switch (which) {
        case PageGrid: applyPage(); break;
        case ImageGrid: applyImage(); break;
        case BarcodeGrid: applyBarcode(); break;
        case TextGrid: applyText(); break;
        case ShapeGrid: applyShape(); break;
        case LineGrid: applyLine(); break;
        case GridCount: break;
        }
    } catch (const KartovoError &e) {
        // Rows applied before the failing one stay applied.
        endEdit();
        m_typedRow = 0;
        Dialogs::error(this, e.message());
        return;
    }
    endEdit();
    m_typedRow = 0;
}

void TInspector_F::beginEdit(quint64 mergeKey)
{
    ++m_editOpen;
    m_editor->beginChange(mergeKey);
}

// An edit may open inside another (a dialog's choice shown in its row is applied with the
// grid): each end closes one. The editor tells the views, this one too, what changed.
void TInspector_F::endEdit()
{
    if (m_editOpen == 0)
        return;
    --m_editOpen;
    if (m_editor && !m_editor->endChange() && m_editOpen == 0)
        refill();
}

void TInspector_F::pageChanged()
{
    // Undo and redo build the objects anew, and objects may go: a grid keeps no object that
    // its page no longer has.
    for (const CardObject *&obj : m_kindObject)
        if (obj && m_page->indexOf(obj) < 0)
            obj = nullptr;
    if (m_object && m_page->indexOf(m_object) < 0) {
        ShowPage(m_editor);
        return;
    }
    // An edit open inside another refills when the outer one ends.
    if (m_editOpen == 0)
        refill();
}

void TInspector_F::refill()
{
    const bool filling = m_filling;
    m_filling = true;
    // The page rows convert with the resolution row: while one of them is typed, refilling
    // the others would round them at every keystroke.
    if (m_current == PageGrid && m_page) {
        if (m_typedRow == 0)
            fillPage();
    }
    else if (m_kindObject[m_current])
        switch (m_current) {
        case TextGrid: fillText(); break;
        case ImageGrid: fillImage(); break;
        case BarcodeGrid: fillBarcode(); break;
        case ShapeGrid: fillShape(); break;
        case LineGrid: fillLine(); break;
        case PageGrid:
        case GridCount: break;
        }
    m_filling = filling;
    m_grids[m_current]->viewport()->update();
}

void TInspector_F::editorClosed(Grid which, int row)
{
    // A page name refused while it was typed is refused now with a message, and the row shows
    // the page's name again.
    if (which == PageGrid && row == 1 && m_page && text(PageGrid, row) != m_page->Caption) {
        m_editKey = 0;
        applyPageName(text(PageGrid, row), true);
        return;
    }
    const bool shown = which == PageGrid ? m_page != nullptr : m_kindObject[which] != nullptr;
    const QString problem = shown ? rowProblem(which, row) : QString();
    if (!problem.isEmpty()) {
        // The keys typed before the text went wrong were applied one by one: the row's text
        // from before the editor opened goes back, in the same undo step, so nothing is kept.
        m_grids[which]->item(row - 1, 1)->setText(m_editOriginal);
        m_editKey = 0;
        refuseRow(problem);
        return;
    }
    m_editKey = 0;
}

QString TInspector_F::rowProblem(Grid which, int row) const
{
    if (const std::optional<QString> problem = dataRowProblem(which, row))
        return *problem;
    const QString caption = m_grids[which]->item(row - 1, 0)->text();
    const QString typed = text(which, row);
    auto whole = [&](double min, double max) { return NumberProblem(typed, NumberBox{caption, min, max, true}); };
    switch (which) {
    case PageGrid:
        if (row == PageRow::Width || row == PageRow::Height)
            return NumberProblem(typed, SizeMmBox(caption));
        if (row == PageRow::Resolution)
            return NumberProblem(typed, ResolutionBox(caption));
        return {};
    case ImageGrid:
        if (row == ImageRow::Angle) return whole(-360, 360);
        break;
    case TextGrid:
        if (row == TextRow::Angle) return whole(-360, 360);
        if (row == TextRow::Alpha) return whole(0, 100);
        if (row == TextRow::Pattern) return patternProblem(caption, typed);
        break;
    case BarcodeGrid:
        if (row == BarRow::Value) {
            if (const QString error = static_cast<const TBarCode &>(*m_kindObject[BarcodeGrid]).ValueError(typed);
                !error.isEmpty())
                return tr("“%1”无法使用：%2").arg(caption, error);
            return {};
        }
        if (row == BarRow::BarHeight) return whole(0, kMaxPagePixels);
        if (row == BarRow::Modul) return whole(1, 100);
        if (row == BarRow::Ratio) return NumberProblem(typed, NumberBox{caption, 1, 10});
        if (row == BarRow::Pattern) return patternProblem(caption, typed);
        // Typing filters the list; a text that names no type is refused when the cell is left.
        if (row == BarRow::Type && barTypeFrom(typed) < 0)
            return tr("“%1”中没有“%2”，请从列表中选择。").arg(caption, typed);
        break;
    case ShapeGrid:
        if (row == ShapeRow::PenWidth) return whole(0, 100);
        break;
    case LineGrid:
        if (row == LineRow::Size) return whole(0, 100);
        // A straight line is as thin as 0 in its other direction.
        if (row == LineRow::Height || row == LineRow::Width)
            return NumberProblem(typed, NumberBox{caption, 0, kMaxTypedMm});
        break;
    case GridCount:
        return {};
    }
    // The position and size rows every object has.
    static const QString left = tr("左边坐标（毫米）"), top = tr("上边坐标（毫米）");
    static const QString height = tr("高度（毫米）"), width = tr("宽度（毫米）");
    if (caption == left || caption == top)
        return NumberProblem(typed, PositionMmBox(caption));
    if (caption == height || caption == width) {
        if (QString problem = NumberProblem(typed, SizeMmBox(caption)); !problem.isEmpty())
            return problem;
        return autoSizeProblem(which, caption == width, caption, typed);
    }
    return {};
}

QString TInspector_F::patternProblem(const QString &caption, const QString &typed) const
{
    // The pattern as it was before this edit goes back without a word, though a field it
    // names may have left the template since.
    if (m_editKey && typed == m_editOriginal)
        return {};
    if (const QString error = PatternError(typed); !error.isEmpty())
        return tr("“%1”无法使用：%2").arg(caption, error);
    if (!m_document)
        return {};
    QStringList known;
    for (const FieldEntry &f : m_document->fields())
        known << f.sName;
    QStringList unknown;
    for (const QString &name : PatternFields(typed))
        if (!known.contains(name.trimmed(), Qt::CaseInsensitive))
            unknown << name;
    if (unknown.isEmpty())
        return {};
    const QString list = known.isEmpty() ? tr("（模板还没有字段）") : known.join(tr("、"));
    return tr("“%1”中的字段“%2”不是模板的字段。模板的字段：%3").arg(caption, unknown.join(tr("、")), list);
}

QString TInspector_F::autoSizeProblem(Grid which, bool width, const QString &caption, const QString &typed) const
{
    const CardObject *obj = m_kindObject[which];
    int autoRow = 0;
    switch (which) {
    case TextGrid: autoRow = TextRow::AutoSize; break;
    case ImageGrid: autoRow = ImageRow::AutoSize; break;
    case BarcodeGrid: autoRow = BarRow::AutoWidth; break;
    default: break;
    }
    if (!obj || autoRow == 0)
        return {};
    const int pixels = toPixels(typed);
    if (pixels == (width ? obj->Width : obj->Height))
        return {};
    // The size the object would take with the typed value: an automatic size puts its own back.
    std::unique_ptr<CardObject> probe = obj->clone();
    (width ? probe->Width : probe->Height) = pixels;
    render::applyAutoSize(*probe, m_resolution);
    if ((width ? probe->Width : probe->Height) == pixels)
        return {};
    const QString autoCaption = m_grids[which]->item(autoRow - 1, 0)->text();
    return tr("“%1”由“%2”决定，输入的值不能使用。要自定大小，请先把“%2”设为“否”。").arg(caption, autoCaption);
}

void TInspector_F::refuseRow(const QString &problem)
{
    m_typedRow = 0;
    refill();
    Dialogs::information(this, problem);
}

void TInspector_F::applyPageName(const QString &name, bool finished)
{
    try {
        m_editor->rename(name);
    } catch (const KartovoError &e) {
        if (!finished)
            return;   // typed on: the name may still become a free one
        const bool filling = m_filling;
        m_filling = true;
        setValue(PageGrid, 1, m_page->Caption);
        m_filling = filling;
        Dialogs::information(this, e.message());
    }
}

void TInspector_F::applyHidden(CardObject &obj, const QString &text)
{
    obj.Visible = !isYes(text);
}

void TInspector_F::applyLock(CardObject &obj, const QString &text)
{
    // The flag and the designer's restriction change together, by the editor's lock rules.
    const int flag = isYes(text) ? 1 : 0;
    if (obj.Tag != flag)
        m_editor->lock({&obj}, flag == 1 ? PageEditor::Lock::On : PageEditor::Lock::Off);
}

void TInspector_F::applyPage()
{
    // Read every row first: renaming the page may refill the grid.
    const QString res = text(PageGrid, PageRow::Resolution);
    const QString height = text(PageGrid, PageRow::Height);
    const QString width = text(PageGrid, PageRow::Width);
    const QString name = text(PageGrid, PageRow::Name);
    m_editor->setResolution(intOr(res, 72));
    m_resolution = m_page->Tag;
    m_editor->setSize(toPixels(width), toPixels(height));
    applyPageName(name, m_editKey == 0);
}

void TInspector_F::applyText()
{
    auto &o = static_cast<TAALabel &>(m_editor->edit(*m_kindObject[TextGrid]));
    QStringList t;
    for (int r = 1; r <= TextRow::Last; ++r)
        t << text(TextGrid, r);
    auto row = [&t](int r) { return t.at(r - 1); };
    o.AutoSize = isYes(row(TextRow::AutoSize));
    applyHidden(o, row(TextRow::Hidden));
    applyLock(o, row(TextRow::Lock));
    o.Effect.Transparent = isYes(row(TextRow::Transparent));
    o.Effect.FontEffect.HorzMirror = isYes(row(TextRow::HorzMirror));
    o.Effect.FontEffect.VertMirror = isYes(row(TextRow::VertMirror));
    o.Effect.FontEffect.Alpha = intOr(row(TextRow::Alpha), 100);
    o.Caption = row(TextRow::Caption);
    o.Effect.FontEffect.Angle = intOr(row(TextRow::Angle), 0);
    o.Left = toPixels(row(TextRow::Left));
    o.Top = toPixels(row(TextRow::Top));
    o.Height = toPixels(row(TextRow::Height));
    o.Width = toPixels(row(TextRow::Width));
    o.Hint = row(TextRow::Binding);
    o.Pattern = row(TextRow::Pattern);
    applyDataRows(TextGrid, o);
    render::applyAutoSize(o, m_resolution);
}

void TInspector_F::applyImage()
{
    auto &o = static_cast<TRotateImage &>(m_editor->edit(*m_kindObject[ImageGrid]));
    QStringList t;
    for (int r = 1; r <= ImageRow::Last; ++r)
        t << text(ImageGrid, r);
    auto row = [&t](int r) { return t.at(r - 1); };
    o.AutoSize = isYes(row(ImageRow::AutoSize));
    applyHidden(o, row(ImageRow::Hidden));
    applyLock(o, row(ImageRow::Lock));
    {
        // Whole degrees only: 45.5 or any other text gives 0.
        bool ok = false;
        const int angle = row(ImageRow::Angle).trimmed().toInt(&ok);
        o.Angle = ok ? angle : 0;
    }
    o.Stretch = isYes(row(ImageRow::Stretch));
    o.Transparent = isYes(row(ImageRow::Transparent));
    o.Left = toPixels(row(ImageRow::Left));
    o.Top = toPixels(row(ImageRow::Top));
    o.Height = toPixels(row(ImageRow::Height));
    o.Width = toPixels(row(ImageRow::Width));
    o.Hint = row(ImageRow::Binding);
    applyChoice(kFitModes, row(ImageRow::FitMode), o.FitMode);
    applyDataRows(ImageGrid, o);
    if (o.FitMode == fmFillFace)
        o.Picture.searchFace(); // once per picture; painting only reads what it found
    render::applyAutoSize(o, m_resolution);
}

void TInspector_F::applyBarcode()
{
    auto &o = static_cast<TBarCode &>(m_editor->edit(*m_kindObject[BarcodeGrid]));
    QStringList t;
    for (int r = 1; r <= BarRow::Last; ++r)
        t << text(BarcodeGrid, r);
    auto row = [&t](int r) { return t.at(r - 1); };
    o.AutoWidth = isYes(row(BarRow::AutoWidth));
    applyHidden(o, row(BarRow::Hidden));
    applyLock(o, row(BarRow::Lock));
    if (const int type = barTypeFrom(row(BarRow::Type)); type >= 0 && type != o.BarType) {
        // A type that refuses the current value is refused itself.
        barcode::checkValue(type, o.BarCode());
        o.BarType = type;
    }
    o.Encoding = row(BarRow::Encoding) == QLatin1String("GB18030") ? barcode::veGb18030 : barcode::veUtf8;
    o.ECLevel = ecLevelFrom(o.BarType, row(BarRow::ECLevel));
    if (!barcode::isMatrix(o.BarType))
        o.ECLevel = barcode::kEcDefault;
    // A value a two-dimensional code cannot hold is refused as it is typed.
    if (barcode::isMatrix(o.BarType))
        if (const QString error = o.ValueError(row(BarRow::Value)); !error.isEmpty())
            throw KartovoError(error);
    o.SetBarCode(row(BarRow::Value));
    o.SetBarHeight(intOr(row(BarRow::BarHeight), 0));
    applyChoice(kCheckSums, row(BarRow::CheckSum), o.CheckSum);
    o.Modul = intOr(row(BarRow::Modul), 1);
    o.Ratio = doubleOr(row(BarRow::Ratio), 2.0);
    applyChoice(kTextShows, row(BarRow::TextShow), o.TextShow);
    applyChoice(kTextPositions, row(BarRow::TextPosition), o.TextPosition);
    applyChoice(kOrientations, row(BarRow::Orientation), o.Orientation);
    applyChoice(kAlignments, row(BarRow::Alignment), o.Alignment);
    o.Left = toPixels(row(BarRow::Left));
    o.Top = toPixels(row(BarRow::Top));
    o.Height = toPixels(row(BarRow::Height));
    o.Width = toPixels(row(BarRow::Width));
    o.Hint = row(BarRow::Binding);
    o.Pattern = row(BarRow::Pattern);
    applyDataRows(BarcodeGrid, o);
    render::applyAutoSize(o, m_resolution);
}

void TInspector_F::applyShape()
{
    auto &o = static_cast<TShape &>(m_editor->edit(*m_kindObject[ShapeGrid]));
    QStringList t;
    for (int r = 1; r <= ShapeRow::Last; ++r)
        t << text(ShapeGrid, r);
    auto row = [&t](int r) { return t.at(r - 1); };
    applyHidden(o, row(ShapeRow::Hidden));
    applyLock(o, row(ShapeRow::Lock));
    o.Brush.Style = isYes(row(ShapeRow::Clear)) ? bsClear : bsSolid;
    o.Left = toPixels(row(ShapeRow::Left));
    o.Top = toPixels(row(ShapeRow::Top));
    o.Height = toPixels(row(ShapeRow::Height));
    o.Width = toPixels(row(ShapeRow::Width));
    o.Pen.Width = intOr(row(ShapeRow::PenWidth), 1);
    applyDataRows(ShapeGrid, o);
}

void TInspector_F::applyLine()
{
    auto &o = static_cast<TLMDTechnicalLine &>(m_editor->edit(*m_kindObject[LineGrid]));
    QStringList t;
    for (int r = 1; r <= LineRow::Last; ++r)
        t << text(LineGrid, r);
    auto row = [&t](int r) { return t.at(r - 1); };
    applyHidden(o, row(LineRow::Hidden));
    applyLock(o, row(LineRow::Lock));
    o.Left = toPixels(row(LineRow::Left));
    o.Top = toPixels(row(LineRow::Top));
    o.Height = toPixels(row(LineRow::Height));
    o.Width = toPixels(row(LineRow::Width));
    o.LineSettings.Width = intOr(row(LineRow::Size), 1);
    applyChoice(kLineTypes, row(LineRow::Type), o.LineType);
    applyDataRows(LineGrid, o);
}

