// Commands of the main window that act through the designer or open the other windows of the
// program: template library, editing, insertion tools, data structure, printing and export.
#include "Main_U.h"

#include "DesignSurface.h"
#include "inspector/Inspector_U.h"

#include "document/CardObject.h"
#include "document/Editor_U.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QToolButton>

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
    m_designer->deleteSelected();
}

void TMain_F::atSelectAllExecute()
{
    m_designer->selectAll();
}

void TMain_F::atLockExecute()
{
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
    const QList<CardObject *> &selection = m_designer->selection();
    if (selection.isEmpty())
        return;
    CardObject *first = selection.first();
    if (first->Tag == 1)
        setStatusText(2, tr("锁定"));
    m_inspector->ShowObject(first);
}

void TMain_F::DreamDesigner1SelectionChanged()
{
    setStatusText(2, QString());
    const qsizetype count = m_designer->selection().size();
    if (count == 0)
        m_inspector->ShowPage(ActivePageSurface());
    else if (count == 1)
        ShowSelection();
}

void TMain_F::DreamDesigner1Change()
{
    markModified();
    ShowSelection();
}

void TMain_F::DreamDesigner1AfterInsertComponent(CardObject *)
{
}

// ---- data, printing, export: their windows come with the data and output commands ----------

void TMain_F::atDBStructExecute()
{
}

void TMain_F::atCardStyleExecute()
{
}

void TMain_F::atPrinterSetupExecute()
{
}

void TMain_F::atPrintExecute()
{
}

void TMain_F::atPreviewExecute()
{
}

void TMain_F::atOutputPictureExecute()
{
}
