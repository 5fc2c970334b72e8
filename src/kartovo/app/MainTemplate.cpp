// The template and page commands of the main window: new, open, save, save as, and adding,
// deleting, copying and renaming pages. They act on the template document; the page tabs
// follow its signals.
#include "Main_U.h"

#include "designer/DesignSurface.h"
#include "designer/editframe_U.h"
#include "inspector/Inspector_U.h"
#include "pages/AddPage_U.h"
#include "pages/CardSizeBox.h"
#include "pages/PageSaveAs_U.h"
#include "widgets/Dialogs.h"

#include "common/Error.h"
#include "common/Paths.h"
#include "common/Units.h"
#include "data/ImportJournal.h"
#include "document/Editor_U.h"
#include "document/TemplateChecks.h"

#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>

#include <cmath>

namespace {
// How long the status bar tells of a save made on the way to something else.
constexpr int kSavedNoticeMs = 8000;
} // namespace

void TMain_F::NewBlankTemplate()
{
    m_document->newBlank(tr("新建模板"), tr("第一页"));
    m_document->setDefaultFolder(m_templateRoot);
    setStatusText(0, tr("新建模板"));
    RebuildHistoryMenu();
}

bool TMain_F::OpenTemplate(const QString &path, bool printOnly)
{
    try {
        m_document->load(path, paths::programFolder(), tr("第一页"),
                         printOnly ? TemplateDocument::Access::PrintOnly : TemplateDocument::Access::Edit);
    } catch (const KartovoError &e) {
        Dialogs::error(this, tr("无法打开模板“%1”：\n%2").arg(QDir::toNativeSeparators(path), e.message()));
        return false;
    } catch (const std::exception &e) {
        Dialogs::error(this, tr("无法打开模板“%1”：\n%2").arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(e.what())));
        return false;
    }
    if (printOnly) {
        setStatusText(0, m_document->name());
        return true;
    }
    try {
        m_history->noteOpened(path);
    } catch (const KartovoError &e) {
        // The template opens all the same; only the recent list could not be written.
        Dialogs::error(this, e.message());
    }
    RebuildHistoryMenu();
    setStatusText(0, m_document->name());
    RecoverTableFolder(m_document->tableFolder());
    if (m_inspectorDock->isHidden())
        m_inspectorDock->show();
    return true;
}

void TMain_F::writeTemplate(const QString &folder, const QString &recordName)
{
    m_document->saveTo(folder, recordName, paths::programFolder());
}

bool TMain_F::SaveTemplate(SaveNotice notice)
{
    std::optional<TemplateTarget> target;
    if (m_document->isNew()) {
        target = m_chooseSaveAs(this);
        if (!target)
            return false;
    } else if (m_document->changedOnDisk()
               && !Dialogs::question(this,
                                     tr("模板文件“%1”在打开后已被其他程序修改。\n是否用当前的模板覆盖它？"
                                        "（选“否”可以用“模板另存...”另存一份。）")
                                         .arg(QDir::toNativeSeparators(m_document->path())),
                                     tr("保存模板"))) {
        return false;
    }
    // The file is named after the record, which may differ from the name it was opened under.
    writeTemplate(target ? target->folder : m_document->folder(), target ? target->name : QString());
    setStatusText(0, m_document->name());
    const QString historyProblem = noteSavedInHistory(QString());
    if (notice == SaveNotice::MessageBox)
        Dialogs::information(this, tr("模板已保存成功！"));
    else
        statusBar()->showMessage(tr("模板“%1”已保存").arg(m_document->name()), kSavedNoticeMs);
    if (!historyProblem.isEmpty())
        Dialogs::error(this, historyProblem);
    return true;
}

QString TMain_F::noteSavedInHistory(const QString &replacedPath)
{
    // The template is saved by now: a recent list that cannot be written is said after the
    // success, not instead of it.
    QString problem;
    try {
        if (!replacedPath.isEmpty())
            m_history->removeFromHistory(replacedPath);
        m_history->addToHistory(m_document->path());
    } catch (const KartovoError &e) {
        problem = tr("模板已保存，但最近使用的模板列表没有更新：\n%1").arg(e.message());
    }
    RebuildHistoryMenu();
    return problem;
}

bool TMain_F::SaveTemplateAs()
{
    std::optional<TemplateTarget> target = m_chooseSaveAs(this);
    if (!target)
        return false;
    const QString oldPath = m_document->isNew() ? QString() : m_document->path();
    // The new file gets the pages as they are now, not those of the last save.
    writeTemplate(target->folder, target->name);
    const QString historyProblem = noteSavedInHistory(oldPath);
    setStatusText(0, m_document->name());
    Dialogs::information(this, tr("模板已保存成功！"));
    if (!historyProblem.isEmpty())
        Dialogs::error(this, historyProblem);
    return true;
}

void TMain_F::AddPage()
{
    TAddPage_F dlg(this);
    dlg.edt_Width->setText(QString::asprintf("%.5f", m_document->defaultWidthMm()));
    dlg.edt_Height->setText(QString::asprintf("%.5f", m_document->defaultHeightMm()));
    dlg.cb_CardSize->followBoxes();
    const int resolution = m_document->resolution();
    if (dlg.exec() != QDialog::Accepted)
        return;

    const QString name = dlg.edt_Name->text();
    if (m_document->hasPageNamed(name)) {
        Dialogs::information(this, tr("已存在相同名称的页面，保存失败！"));
        return;
    }

    const int pxWidth = MmToPixels(resolution, float(dlg.widthMm()));
    const int pxHeight = MmToPixels(resolution, float(dlg.heightMm()));
    if (const QString problem = PageSizeProblem(pxWidth, pxHeight); !problem.isEmpty()) {
        Dialogs::information(this, problem);
        return;
    }
    CreatePage(name, pxWidth, pxHeight, resolution);
    // A standard card size brings the sheet layout that goes with it.
    if (const std::optional<CardSize> card = dlg.cb_CardSize->chosen()) {
        PageRecord layout;
        layout.sName = name;
        FillSheetLayout(layout, card->widthMm, card->heightMm);
        m_document->setPageLayouts({layout});
    }
}

void TMain_F::DeletePage()
{
    if (pageCount() < 2) {
        Dialogs::information(this, tr("必须存在一页，删除失败！"));
        return;
    }
    if (!Dialogs::question(this, tr("是否确定删除当前页？"), tr("删除页")))
        return;
    m_document->removePage(m_pageControl->currentIndex());
    PageControl1Change();
}

void TMain_F::DuplicatePage()
{
    const int index = m_pageControl->currentIndex();
    if (!m_document->page(index))
        return;
    TPageSaveAs_F dlg(this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const QString name = dlg.edt_Name->text();
    if (m_document->hasPageNamed(name)) {
        Dialogs::information(this, tr("已存在该页面，保存失败！"));
        return;
    }
    const TEditor_F *copy = m_document->duplicatePage(index, name);
    DesignPage(copy);
    PlacePage(copy);
}

void TMain_F::RenameActivePage(const QString &name)
{
    m_document->renamePage(m_pageControl->currentIndex(), name);
}
