// Commands of the main window that act through the designer or open the other windows of the
// program: template library, editing, insertion tools, data structure, printing and export.
#include "Main_U.h"

#include "designer/DesignSurface.h"
#include "widgets/Dialogs.h"
#include "inspector/Inspector_U.h"

#include "designer/SetGrid_U.h"
#include "fields/DBStruct_U.h"
#include "printing/MakePicture_U.h"
#include "printing/MarginSet_U.h"
#include "printing/PrintCommands.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Paths.h"
#include "document/CardObject.h"
#include "document/CardObjects.h"
#include "document/ContentStream.h"
#include "document/TemplateFile.h"
#include "document/Editor_U.h"
#include "document/InsertDefaults.h"
#include "render/BarcodeFit.h"
#include "render/PagePainter.h"
#include "settings/GridOptions.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace {

// A step the grid dialog accepted.
int stepFromText(const QString &text)
{
    return int(ReadTypedNumber(text).value_or(8));
}

} // namespace

// ---- template library ----------------------------------------------------------------------

void TMain_F::atNewExecute()
{
    if (!confirmDropChanges())
        return;
    const QString path = m_newTemplateDialog(this);
    if (!path.isEmpty())
        OpenTemplate(path);
}

void TMain_F::atOpenExecute()
{
    if (!confirmDropChanges())
        return;
    const QString path = m_chooseOpen(this);
    if (!path.isEmpty())
        OpenTemplate(path);
}

void TMain_F::atManageExecute()
{
    if (m_manageDialog)
        m_manageDialog(this);
}

void TMain_F::atSaveExecute()
{
    SaveTemplate();
}

void TMain_F::atSaveAsExecute()
{
    SaveTemplateAs();
}

void TMain_F::atAddPageExecute()
{
    AddPage();
}

void TMain_F::atDelPageExecute()
{
    DeletePage();
}

void TMain_F::atPageSaveAsExecute()
{
    DuplicatePage();
}

// ---- editing through the designer ------------------------------------------------------------

void TMain_F::atUndoCmdExecute()
{
    m_designer->undo();
}

void TMain_F::atRedoCmdExecute()
{
    m_designer->redo();
}

void TMain_F::atCutExecute()
{
    m_designer->cut();
}

void TMain_F::atCopyExecute()
{
    m_designer->copy();
}

void TMain_F::atPasteExecute()
{
    m_designer->paste();
}

void TMain_F::atDelControlExecute()
{
    // Del while a property is being edited removes a character there, not an object. The
    // inspector is docked in this window or floats beside it, so what counts is whether the
    // keyboard focus is inside it, not which window is active.
    QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == m_inspector || m_inspector->isAncestorOf(focus))) {
        QWidget *target = focus;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
        return;
    }
    m_designer->deleteSelected();
}

void TMain_F::atSelectAllExecute()
{
    m_designer->selectAll();
}

void TMain_F::atSelectBeneathExecute()
{
    m_designer->selectBeneath();
}

void TMain_F::atLockExecute()
{
    PageEditor *editor = m_designer->designedEditor();
    if (editor && !m_designer->selection().isEmpty())
        editor->lock(m_designer->selection(), PageEditor::Lock::Toggle);
}

void TMain_F::atAlignToGridExecute()
{
    m_designer->runVerb(QStringLiteral("Designer.AlignToGrid"));
}

void TMain_F::atBringToFrontExecute()
{
    m_designer->runVerb(QStringLiteral("Designer.BringToFront"));
}

void TMain_F::atSendToBackExecute()
{
    m_designer->runVerb(QStringLiteral("Designer.SendToBack"));
}

void TMain_F::atAlignExecute()
{
    m_designer->runVerb(QStringLiteral("Designer.AlignControls"));
}

void TMain_F::atSizeExecute()
{
    m_designer->runVerb(QStringLiteral("Designer.SizeControls"));
}

void TMain_F::atGridSetExecute()
{
    TSetGrid_F dialog(this);
    dialog.Edit1()->setText(QString::number(m_designer->gridStepX()));
    dialog.Edit2()->setText(QString::number(m_designer->gridStepY()));
    dialog.CheckBox1()->setChecked(m_designer->gridVisible());
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_designer->setGridStepX(stepFromText(dialog.Edit1()->text()));
    m_designer->setGridStepY(stepFromText(dialog.Edit2()->text()));
    m_designer->setGridVisible(dialog.CheckBox1()->isChecked());
    GridOptions options;
    options.stepX = m_designer->gridStepX();
    options.stepY = m_designer->gridStepY();
    options.show = m_designer->gridVisible();
    options.save(paths::programFolder());
}

// The menu's tools leave the toolbar's radio group as it is; only its own buttons move it.
void TMain_F::ToolExecute(const QString &className, int shape)
{
    InsertPending = !className.isEmpty();
    if (InsertPending && className == QLatin1String("TShape"))
        PendingShape = shape;
    m_designer->setInsertionClass(className);
}

// ---- designer events ------------------------------------------------------------------------

void TMain_F::ShowSelection()
{
    const QList<const CardObject *> &selection = m_designer->selection();
    if (selection.isEmpty())
        return;
    const CardObject *first = selection.first();
    if (first->Tag == 1)
        setStatusText(2, tr("锁定"));
    m_inspector->ShowObject(first);
}

void TMain_F::DreamDesigner1SelectionChanged()
{
    setStatusText(2, QString());
    const qsizetype count = m_designer->selection().size();
    if (count == 0)
        m_inspector->ShowPage(activeEditor());
    else if (count == 1)
        ShowSelection();
}

void TMain_F::followPageChange(int index, PageChanges what)
{
    if (what & PageChange::Name)
        m_pageControl->setTabText(index, m_document->pageName(index));
    if (index != m_pageControl->currentIndex())
        return;
    if (what & PageChange::Size)
        ShowPageSize();
    // The next barcode starts as the type the user last gave one (QR after a QR).
    const QList<const CardObject *> &selection = m_designer->selection();
    if (selection.size() == 1 && selection.first()->kind() == ObjectKind::BarCode)
        LastBarType = static_cast<const TBarCode *>(selection.first())->BarType;
    // Locked, from the lock command or the inspector's row; unlocking leaves the mark until
    // the selection changes.
    if (!selection.isEmpty() && selection.first()->Tag == 1)
        setStatusText(2, tr("锁定"));
}

void TMain_F::DreamDesigner1AfterInsertComponent(const CardObject *inserted, const QRect &drawn)
{
    PageEditor *editor = m_designer->designedEditor();
    if (!InsertPending || !inserted || !editor)
        return;
    // The insertion is still the editor's open change: the defaults are part of its step.
    CardObject *object = &editor->edit(*inserted);
    const int resolution = ActivePageSurface() ? ActivePageSurface()->resolution() : 72;
    const bool isDrawn = !drawn.isNull();
    switch (object->kind()) {
    case ObjectKind::Text:
        ApplyInsertDefaults(static_cast<TAALabel &>(*object));
        // A drawn text keeps the box drawn; a clicked one sizes itself to its text.
        if (isDrawn)
            static_cast<TAALabel &>(*object).AutoSize = false;
        break;
    case ObjectKind::BarCode: {
        auto &bar = static_cast<TBarCode &>(*object);
        ApplyInsertDefaults(bar, resolution, LastBarType);
        if (isDrawn)
            render::fitBarcodeToBox(bar, drawn, resolution);
        break;
    }
    case ObjectKind::Shape:
        ApplyInsertDefaults(static_cast<TShape &>(*object), PendingShape);
        break;
    case ObjectKind::Line:
        ApplyInsertDefaults(static_cast<TLMDTechnicalLine &>(*object));
        break;
    case ObjectKind::Image: {
        QString error;
        if (!ApplyInsertDefaults(static_cast<TRotateImage &>(*object), paths::programFolder(), &error))
            Dialogs::error(this, error);
        break;
    }
    }
    render::applyAutoSize(*object, resolution);
    if (QToolButton *select = toolButton(QStringLiteral("tb_Select")))
        select->setChecked(true);
    InsertPending = false;
}

// ---- data, printing, export ---------------------------------------------------------------

void TMain_F::atDBStructExecute()
{
    if (std::optional<std::vector<FieldEntry>> fields = EditDataStructure(this, m_document->fields()))
        m_document->setFields(*fields);
}

void TMain_F::atCardStyleExecute()
{
    std::vector<PageRecord> pages = m_document->pageRecords();
    const int current = PageControl1()->currentIndex();
    if (EditReportStyle(this, pages, current >= 0 ? pageName(current) : QString()))
        m_document->setPageLayouts(pages);
}

void TMain_F::atPrinterSetupExecute()
{
    PrinterSetup(printSource());
}

PrintSource TMain_F::printSource()
{
    PrintSource s;
    s.parent = this;
    s.programFolder = paths::programFolder();
    s.tableFolder = m_document->isNew() ? QString() : m_document->tableFolder();
    s.templatePath = m_document->path();
    s.pageRecords = m_document->pageRecords();
    for (int i = 0; i < pageCount(); ++i)
        s.pageCaptions << pageName(i);
    s.pageOnView = PageControl1()->currentIndex();
    // The page as it is now, unsaved changes included; the view keeps its zoom.
    s.pageContent = [this](int tab) {
        const TEditor_F *page = PageSurfaceAt(tab);
        return page ? content::writePage(*page) : QByteArray();
    };
    s.showStatus = [this](const QString &text) { setStatusText(3, text); };
    return s;
}

void TMain_F::atPrintExecute()
{
    ChooseAndPrint(printSource());
}

void TMain_F::atPreviewExecute()
{
    PreviewFirstTable(printSource());
}

void TMain_F::atOutputPictureExecute()
{
    TMakePicture_F dialog(m_document->pageRecords(), m_document->isNew() ? QString() : m_document->tableFolder(),
                          paths::programFolder(), this);
    dialog.TemplatePath = m_document->isNew() ? QString() : m_document->path();
    dialog.exec();
}
