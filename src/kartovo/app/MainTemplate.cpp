// The template and page commands of the main window: new, open, save, save as, and adding,
// deleting, copying and renaming pages.
#include "Main_U.h"

#include "designer/DesignSurface.h"
#include "widgets/Dialogs.h"
#include "pages/AddPage_U.h"
#include "pages/PageSaveAs_U.h"
#include "designer/editframe_U.h"
#include "inspector/Inspector_U.h"

#include "common/Error.h"
#include "common/Paths.h"
#include "common/Units.h"
#include "document/Editor_U.h"
#include "document/TemplateFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>

#include <cmath>

namespace {

const QString kTml = QStringLiteral(".tml");

// The resolution of pages made from the template defaults: iResolution, 72 when empty or 0.
int templateResolution(ClientDataSet &tpl)
{
    const Field f = tpl.findField(QStringLiteral("iResolution"));
    return f && !f.isNull() ? EffectiveResolution(f.asInteger()) : 72;
}

// A page read from the file before anything on screen changes, so that a damaged file
// leaves the open template as it was.
struct LoadedPage
{
    std::unique_ptr<TEditor_F> surface;
    QString name;
    bool hasContent = false;
};

} // namespace

void TMain_F::NewBlankTemplate()
{
    IsNewTemplate = true;
    TemplateName.clear();
    setStatusText(0, tr("新建模板"));
    ClosePages();

    cdsTemplate = CreateTemplateDataSet();
    cdsPage = CreatePageDataSet();
    cdsFieldList = CreateFieldListDataSet();
    cdsTemplate.append();
    cdsTemplate.fieldByName(QStringLiteral("sName")).setAsString(tr("新建模板"));
    cdsTemplate.fieldByName(QStringLiteral("sMemo")).setAsString(QString());
    cdsTemplate.fieldByName(QStringLiteral("fWidth")).setAsFloat(210);
    cdsTemplate.fieldByName(QStringLiteral("fHeight")).setAsFloat(297);
    cdsTemplate.post();

    TEditor_F *surface = CreatePage(tr("第一页"), MmToPixels(72, 210), MmToPixels(72, 297), 72);
    DesignPage(surface);
    PlacePage(surface);
    RebuildHistoryMenu();
    setModified(false);
}

bool TMain_F::OpenTemplate(const QString &path)
{
    ClientDataSet tpl;
    ClientDataSet pages = CreatePageDataSet();
    ClientDataSet fields = CreateFieldListDataSet();
    std::vector<LoadedPage> loaded;
    int resolution = 72;
    try {
        tpl.loadFromFile(path);
        if (tpl.isEmpty())
            throw KartovoError(tr("模板文件中没有模板记录。"));
        tpl.first();
        resolution = templateResolution(tpl);
        const QByteArray dbStruct = tpl.fieldByName(QStringLiteral("bDBStruct")).asBytes();
        if (!dbStruct.isEmpty())
            fields.loadFromBytes(dbStruct, path);
        const QByteArray pageList = tpl.fieldByName(QStringLiteral("bPage")).asBytes();
        if (pageList.isEmpty()) {
            const float width = float(tpl.fieldByName(QStringLiteral("fWidth")).asFloat());
            const float height = float(tpl.fieldByName(QStringLiteral("fHeight")).asFloat());
            loaded.push_back({std::make_unique<TEditor_F>(tr("第一页"), MmToPixels(resolution, width),
                                                          MmToPixels(resolution, height), resolution),
                              tr("第一页"), false});
        } else {
            pages.loadFromBytes(pageList, path);
            for (const PageRecord &rec : ReadPageRecords(pages)) {
                LoadedPage page{std::make_unique<TEditor_F>(rec.sName, rec.iWidth, rec.iHeight, resolution),
                                rec.sName, !rec.bContext.isEmpty()};
                if (page.hasContent)
                    page.surface->LoadContent(rec.bContext);
                loaded.push_back(std::move(page));
            }
        }
    } catch (const KartovoError &e) {
        Dialogs::error(this, tr("无法打开模板“%1”：\n%2").arg(QDir::toNativeSeparators(path), e.message()));
        return false;
    } catch (const std::exception &e) {
        Dialogs::error(this, tr("无法打开模板“%1”：\n%2").arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(e.what())));
        return false;
    }

    ClosePages();
    TemplateName = RecentList::templateNameOf(path);
    try {
        m_history->noteOpened(path);
    } catch (const KartovoError &e) {
        // The template opens all the same; only the recent list could not be written.
        Dialogs::error(this, e.message());
    }
    RebuildHistoryMenu();
    setStatusText(0, TemplateName);
    TableFolder = TableFolderFor(path, paths::programFolder());
    TemplateFolder = paths::withSeparator(QFileInfo(path).absolutePath());

    cdsTemplate = std::move(tpl);
    cdsPage = std::move(pages);
    cdsFieldList = std::move(fields);
    IsNewTemplate = false;

    for (size_t i = 0; i < loaded.size(); ++i) {
        LoadedPage &page = loaded[i];
        TEditor_F *surface = addPageTab(std::move(page.surface), page.name);
        if (page.hasContent)
            RegisterLocks(surface);
        if (i + 1 == loaded.size())
            DesignPage(surface);
        if (page.hasContent)
            UpdateRulers(surface);
        PlacePage(surface);
    }

    if (!m_inspector->isVisible())
        showInspector();
    setModified(false);
    return true;
}

void TMain_F::storePages()
{
    for (int i = 0; i < pageCount(); ++i) {
        TEditor_F *surface = PageSurfaceAt(i);
        const QString name = pageName(i);
        const QByteArray stream = surface->SaveContent();
        if (cdsPage.locate(QStringLiteral("sName"), name))
            cdsPage.edit();
        else
            cdsPage.append();
        cdsPage.fieldByName(QStringLiteral("sName")).setAsString(name);
        cdsPage.fieldByName(QStringLiteral("iWidth")).setAsInteger(surface->Width);
        cdsPage.fieldByName(QStringLiteral("iHeight")).setAsInteger(surface->Height);
        cdsPage.fieldByName(QStringLiteral("bContext")).setAsBytes(stream);
        cdsPage.post();
        // Saving brings the page back to 100 %.
        refreshPage(surface);
        if (surface == ActivePageSurface())
            m_inspector->SetZoomFactor(surface->ZoomFactor());
    }
    const QByteArray pageList = cdsPage.saveToBytes();
    cdsTemplate.first();
    cdsTemplate.edit();
    cdsTemplate.fieldByName(QStringLiteral("bPage")).setAsBytes(pageList);
    cdsTemplate.post();
}

void TMain_F::writeTemplate(const QString &path)
{
    cdsTemplate.saveToFile(path);
}

bool TMain_F::SaveTemplate()
{
    std::optional<TemplateTarget> target;
    if (IsNewTemplate) {
        target = m_chooseSaveAs(this);
        if (!target)
            return false;
        target->folder = paths::withSeparator(target->folder);
    }

    storePages();
    cdsTemplate.first();
    if (target) {
        cdsTemplate.edit();
        cdsTemplate.fieldByName(QStringLiteral("sName")).setAsString(target->name);
        cdsTemplate.post();
    }
    // The file is named after the record, which may differ from the name it was opened under;
    // a name that is no plain file name is refused rather than written somewhere else.
    const QString recordName = cdsTemplate.fieldByName(QStringLiteral("sName")).asString();
    if (!paths::isSafeName(recordName))
        throw KartovoError(tr("模板名称“%1”不能用作文件名，请用“模板另存...”保存。").arg(recordName));
    const QString folder = target ? target->folder : TemplateFolder;
    const QString path = folder + recordName + kTml;
    writeTemplate(path);

    if (target) {
        TemplateFolder = folder;
        TemplateName = recordName;
        TableFolder = TableFolderFor(path, paths::programFolder());
        setStatusText(0, TemplateName);
    }
    IsNewTemplate = false;
    setModified(false);
    m_history->addToHistory(path);
    RebuildHistoryMenu();
    Dialogs::information(this, tr("模板已保存成功！"));
    return true;
}

bool TMain_F::SaveTemplateAs()
{
    std::optional<TemplateTarget> target = m_chooseSaveAs(this);
    if (!target)
        return false;
    const QString folder = paths::withSeparator(target->folder);
    const QString oldPath = TemplateFolder + TemplateName + kTml;

    // The new file gets the pages as they are now, not those of the last save.
    storePages();
    cdsTemplate.first();
    cdsTemplate.edit();
    cdsTemplate.fieldByName(QStringLiteral("sName")).setAsString(target->name);
    cdsTemplate.post();
    const QString path = folder + target->name + kTml;
    writeTemplate(path);

    m_history->removeFromHistory(oldPath);
    TemplateFolder = folder;
    TemplateName = target->name;
    TableFolder = TableFolderFor(path, paths::programFolder());
    // The template has a file now: the next Save writes there and the data editor may start.
    IsNewTemplate = false;
    setModified(false);
    m_history->addToHistory(path);
    RebuildHistoryMenu();
    setStatusText(0, TemplateName);
    Dialogs::information(this, tr("模板已保存成功！"));
    return true;
}

void TMain_F::AddPage()
{
    TAddPage_F dlg(this);
    cdsTemplate.first();
    dlg.edt_Width->setText(QString::asprintf("%.5f", cdsTemplate.fieldByName(QStringLiteral("fWidth")).asFloat()));
    dlg.edt_Height->setText(QString::asprintf("%.5f", cdsTemplate.fieldByName(QStringLiteral("fHeight")).asFloat()));
    const int resolution = templateResolution(cdsTemplate);
    if (dlg.exec() != QDialog::Accepted)
        return;

    const QString name = dlg.edt_Name->text();
    // Two tabs of one name would be saved into one record, losing a page: pages added since
    // the last save count as well.
    bool exists = cdsPage.locate(QStringLiteral("sName"), name);
    for (int i = 0; i < pageCount() && !exists; ++i)
        exists = pageName(i) == name;
    if (exists) {
        Dialogs::information(this, tr("已存在相同名称的页面，保存失败！"));
        return;
    }

    bool ok = false;
    double width = dlg.edt_Width->text().toDouble(&ok);
    if (!ok)
        width = 210;
    double height = dlg.edt_Height->text().toDouble(&ok);
    if (!ok)
        height = 297;
    const int pxWidth = MmToPixels(resolution, float(width));
    const int pxHeight = MmToPixels(resolution, float(height));
    constexpr int kMaxPagePixels = 30000;
    if (!std::isfinite(width) || !std::isfinite(height) || pxWidth < 1 || pxHeight < 1
        || pxWidth > kMaxPagePixels || pxHeight > kMaxPagePixels) {
        Dialogs::information(this, tr("页面尺寸无效，宽和高必须大于 0 并且不能过大！"));
        return;
    }

    TEditor_F *surface = CreatePage(name, pxWidth, pxHeight, resolution);
    DesignPage(surface);
    PlacePage(surface);
    markModified();
}

void TMain_F::DeletePage()
{
    if (pageCount() < 2) {
        Dialogs::information(this, tr("必须存在一页，删除失败！"));
        return;
    }
    if (!Dialogs::question(this, tr("是否确定删除当前页？"), tr("删除页")))
        return;
    const int index = m_pageControl->currentIndex();
    if (cdsPage.locate(QStringLiteral("sName"), pageName(index)))
        cdsPage.deleteRecord();
    removePageTab(index);
    markModified();
    PageControl1Change();
}

void TMain_F::DuplicatePage()
{
    TEditor_F *active = ActivePageSurface();
    if (!active)
        return;
    TPageSaveAs_F dlg(this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const QString name = dlg.edt_Name->text();
    for (int i = 0; i < pageCount(); ++i) {
        if (pageName(i) == name) {
            Dialogs::information(this, tr("已存在该页面，保存失败！"));
            return;
        }
    }

    const QByteArray stream = active->SaveContent();
    refreshPage(active);
    TEditor_F *copy = CreatePage(name, active->Width, active->Height, active->Tag);
    copy->LoadContent(stream);
    DesignPage(copy);
    copy->Caption = name;
    PlacePage(copy);
    markModified();
}

void TMain_F::RenameActivePage(const QString &name)
{
    TEditor_F *surface = ActivePageSurface();
    if (!surface || !cdsPage.locate(QStringLiteral("sName"), pageName(m_pageControl->currentIndex())))
        return;
    cdsPage.edit();
    cdsPage.fieldByName(QStringLiteral("sName")).setAsString(name);
    cdsPage.post();
    m_pageControl->setTabText(m_pageControl->currentIndex(), name);
    surface->Caption = name;
    markModified();
}
