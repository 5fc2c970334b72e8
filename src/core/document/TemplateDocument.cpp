/*
 * Keeps the template open in the designer: m_record holds the record without its pages, and
 * m_pages holds each page as a surface, its sheet layout and the PageEditor that changes it.
 * newBlank and load build the new record and pages in locals first, then emit aboutToReset, swap
 * them in and emit reset. Saving rebuilds page records from the surfaces through currentTemplate,
 * writes them and moves the document to the new path. Each editor's changed signal is re-emitted
 * as pageChanged with the page's current index.
 */
#include "TemplateDocument.h"

#include "common/Error.h"
#include "common/FileLock.h"
#include "common/Paths.h"
#include "common/Units.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("TemplateDocument", text);
}

const QString kTml = QStringLiteral(".tml");

// The sheet layout part of a record: everything but name, size and content.
void copyLayout(PageRecord &to, const PageRecord &from)
{
    to.fMarginLeft = from.fMarginLeft;
    to.fMarginRight = from.fMarginRight;
    to.iRowCount = from.iRowCount;
    to.iColCount = from.iColCount;
    to.fReportWidth = from.fReportWidth;
    to.fReportHeight = from.fReportHeight;
    to.fMarginTop = from.fMarginTop;
    to.fMarginBottom = from.fMarginBottom;
    to.fColumnGap = from.fColumnGap;
    to.fRowGap = from.fRowGap;
}

} // namespace

TemplateDocument::TemplateDocument(QObject *parent)
    : QObject(parent)
{
}

TemplateDocument::~TemplateDocument() = default;

std::unique_ptr<FileWriteLock> TemplateDocument::lockFor(const QString &path)
{
    // tryAcquire(0) does not wait. When the lock is refused but no holder can be named, the
    // template goes on without a lock (nullptr); only a named holder makes this throw.
    auto lock = std::make_unique<FileWriteLock>(path);
    if (lock->tryAcquire(0))
        return lock;
    const QString holder = FileWriteLock::holderOf(path);
    if (holder.isEmpty())
        return nullptr;
    throw KartovoError(tr("模板“%1”正由另一个程序打开（%2），请先在那里关闭它。")
                           .arg(QDir::toNativeSeparators(path), holder));
}

bool TemplateDocument::changedOnDisk() const
{
    // A new template has no file to compare. A stamp that cannot be read, as for a removed file,
    // counts as changed.
    if (m_isNew)
        return false;
    try {
        return FileStamp::of(path()) != m_stamp;
    } catch (const KartovoError &) {
        return true;
    }
}

QString TemplateDocument::path() const
{
    return m_isNew ? QString() : m_folder + m_name + kTml;
}

void TemplateDocument::setDefaultFolder(const QString &folder)
{
    // Once a template has a file its folder comes from setLocation, so this only moves where a new
    // one starts.
    if (m_isNew)
        m_folder = paths::withSeparator(folder);
}

void TemplateDocument::setFields(const std::vector<FieldEntry> &fields)
{
    m_record.fields = fields;
    // Set even for an empty list, so a save writes the field list column instead of leaving it
    // without a value.
    m_record.hasFieldList = true;
    emit fieldsChanged();
    markModified();
}

// ---- pages ----------------------------------------------------------------------------------

const TEditor_F *TemplateDocument::page(int index) const
{
    // An index out of range gives nullptr rather than an error; duplicatePage, removePage and
    // pageName rely on this to ignore bad indexes.
    return index >= 0 && index < pageCount() ? m_pages[size_t(index)].surface.get() : nullptr;
}

PageEditor *TemplateDocument::editor(int index) const
{
    return index >= 0 && index < pageCount() ? m_pages[size_t(index)].editor.get() : nullptr;
}

TemplateDocument::Page TemplateDocument::makePage(std::unique_ptr<TEditor_F> surface, const PageRecord &layout)
{
    Page p{std::move(surface), layout, nullptr};
    // The editor is made after the surface is moved into the Page. Later moves of Page only move
    // the unique_ptr, so the surface the editor holds keeps its address.
    p.editor = std::make_unique<PageEditor>(*p.surface, this);
    PageEditor *editor = p.editor.get();
    // The index is looked up when the signal fires, since adding or removing pages shifts indexes
    // and a captured index would go stale. The connection ends with the editor, which is destroyed
    // with its Page.
    connect(editor, &PageEditor::changed, this, [this, editor](PageChanges what) {
        for (int i = 0; i < pageCount(); ++i)
            if (m_pages[size_t(i)].editor.get() == editor)
                emit pageChanged(i, what);
    });
    return p;
}

QString TemplateDocument::pageName(int index) const
{
    const TEditor_F *p = page(index);
    return p ? p->Caption : QString();
}

int TemplateDocument::indexOf(const TEditor_F *surface) const
{
    for (int i = 0; i < pageCount(); ++i)
        if (m_pages[size_t(i)].surface.get() == surface)
            return i;
    return -1;
}

int TemplateDocument::indexOfName(const QString &name) const
{
    for (int i = 0; i < pageCount(); ++i)
        if (m_pages[size_t(i)].surface->Caption == name)
            return i;
    return -1;
}

bool TemplateDocument::hasPageNamed(const QString &name, int except) const
{
    for (int i = 0; i < pageCount(); ++i)
        if (i != except && m_pages[size_t(i)].surface->Caption == name)
            return true;
    return false;
}

void TemplateDocument::checkNewName(const QString &name, int except) const
{
    // trimmed() refuses names made only of spaces, but the name is kept and compared exactly as
    // given.
    if (name.trimmed().isEmpty())
        throw KartovoError(tr("页面名称不能为空！"));
    if (hasPageNamed(name, except))
        throw KartovoError(tr("已存在名为“%1”的页面，请换一个名称。").arg(name));
}

const TEditor_F *TemplateDocument::addPage(const QString &name, int width, int height, int resolution)
{
    // The check throws before anything is built, so a refused name changes nothing.
    checkNewName(name, -1);
    Page p = makePage(std::make_unique<TEditor_F>(name, width, height, resolution), PageRecord{});
    TEditor_F *surface = p.surface.get();
    m_pages.push_back(std::move(p));
    emit pageAdded(pageCount() - 1);
    markModified();
    return surface;
}

const TEditor_F *TemplateDocument::duplicatePage(int index, const QString &name)
{
    const TEditor_F *source = page(index);
    if (!source)
        return nullptr;
    checkNewName(name, -1);
    // The copy goes through the saved content stream, so it shares nothing with the source.
    // Caption is set after loading so the copy ends under the new name whatever loading the stream
    // leaves there.
    const QByteArray stream = source->SaveContent();
    auto copy = std::make_unique<TEditor_F>(name, source->Width, source->Height, source->Tag);
    copy->LoadContent(stream);
    copy->Caption = name;
    TEditor_F *surface = copy.get();
    m_pages.push_back(makePage(std::move(copy), PageRecord{}));
    emit pageAdded(pageCount() - 1);
    markModified();
    return surface;
}

void TemplateDocument::removePage(int index)
{
    if (!page(index))
        return;
    // Views are told before the erase, while the surface still exists; erasing destroys the
    // surface and its editor.
    emit pageAboutToBeRemoved(index);
    m_pages.erase(m_pages.begin() + index);
    emit pageRemoved(index);
    markModified();
}

void TemplateDocument::renamePage(int index, const QString &name)
{
    // Renaming goes through the editor so it becomes an undo step; an index with no page does
    // nothing.
    if (PageEditor *e = editor(index))
        e->rename(name);
}

PageRecord TemplateDocument::pageRecord(int index) const
{
    // Unlike page(), at() throws std::out_of_range for a bad index.
    const Page &p = m_pages.at(size_t(index));
    PageRecord rec = p.layout;
    rec.sName = p.surface->Caption;
    rec.iWidth = p.surface->Width;
    rec.iHeight = p.surface->Height;
    // Content is serialized from the surface each time; the layout's own bContext is cleared on
    // load and never read here.
    rec.bContext = p.surface->SaveContent();
    return rec;
}

std::vector<PageRecord> TemplateDocument::pageRecords() const
{
    std::vector<PageRecord> records;
    records.reserve(m_pages.size());
    for (int i = 0; i < pageCount(); ++i)
        records.push_back(pageRecord(i));
    return records;
}

void TemplateDocument::setPageLayouts(const std::vector<PageRecord> &records)
{
    bool changed = false;
    for (const PageRecord &rec : records) {
        // Records are matched to pages by name. copyLayout touches only the layout fields, so
        // comparing the whole record before and after tells whether a layout value changed, and
        // only a real change marks the document modified.
        const int i = indexOfName(rec.sName);
        if (i < 0)
            continue;
        PageRecord &layout = m_pages[size_t(i)].layout;
        PageRecord before = layout;
        copyLayout(layout, rec);
        changed = changed || !(before == layout);
    }
    if (changed)
        markModified();
}

// ---- files ----------------------------------------------------------------------------------

void TemplateDocument::newBlank(const QString &recordName, const QString &firstPage)
{
    TemplateFile record;
    record.sName = recordName;
    record.fWidth = 210;
    record.fHeight = 297;
    std::vector<Page> pages;
    pages.push_back(makePage(std::make_unique<TEditor_F>(firstPage, MmToPixels(72, 210), MmToPixels(72, 297), 72),
                             PageRecord{}));
    emit aboutToReset();
    m_record = std::move(record);
    m_pages = std::move(pages);
    m_isNew = true;
    m_lock.reset();
    m_stamp = FileStamp();
    m_name.clear();
    m_tableFolder.clear();
    emit reset();
    emit locationChanged();
    setModified(false);
}

void TemplateDocument::load(const QString &path, const QString &programFolder, const QString &firstPage,
                            Access access)
{
    // The lock comes first, so a file another program holds is refused before it is read; a
    // print-only open takes none.
    std::unique_ptr<FileWriteLock> lock = access == Access::Edit ? lockFor(path) : nullptr;
    const FileStamp stamp = FileStamp::of(path);
    TemplateFile record = ReadTemplateFile(path);
    const int res = record.resolution();
    std::vector<Page> pages;
    // Only a record without a page list gets a default page; a missing default side gives 0 here.
    if (record.pages.empty() && !record.hasPageList) {
        const float width = float(record.fWidth.value_or(0));
        const float height = float(record.fHeight.value_or(0));
        pages.push_back(makePage(std::make_unique<TEditor_F>(firstPage, MmToPixels(res, width), MmToPixels(res, height), res),
                                 PageRecord{}));
    }
    for (const PageRecord &rec : record.pages) {
        // Every page takes the template's resolution. When content is present, the record's size
        // is replaced by the content's as it loads.
        auto surface = std::make_unique<TEditor_F>(rec.sName, rec.iWidth, rec.iHeight, res);
        if (!rec.bContext.isEmpty())
            surface->LoadContent(rec.bContext);
        pages.push_back(makePage(std::move(surface), rec));
        // Only the layout fields of the record are kept, since the content now lives in the
        // surface.
        pages.back().layout.bContext.clear();
    }
    record.pages.clear();

    emit aboutToReset();
    m_record = std::move(record);
    m_pages = std::move(pages);
    m_isNew = false;
    m_lock = std::move(lock);
    m_stamp = stamp;
    setLocation(path, programFolder);
    emit reset();
    emit locationChanged();
    setModified(false);
}

void TemplateDocument::setLocation(const QString &path, const QString &programFolder)
{
    const QFileInfo info(path);
    m_name = info.fileName();
    if (m_name.endsWith(kTml, Qt::CaseInsensitive))
        m_name.chop(kTml.size());
    m_folder = paths::withSeparator(info.absolutePath());
    m_tableFolder = TableFolderFor(info.absoluteFilePath(), programFolder);
}

TemplateFile TemplateDocument::currentTemplate() const
{
    TemplateFile t = m_record;
    t.pages = pageRecords();
    t.hasPageList = true;
    return t;
}

void TemplateDocument::saveTo(const QString &folder, const QString &recordName, const QString &programFolder)
{
    TemplateFile t = currentTemplate();
    if (!recordName.isEmpty())
        t.sName = recordName;
    // The file is named after the record; a name that is no plain file name is refused rather
    // than written somewhere else.
    if (!paths::isSafeName(t.sName))
        throw KartovoError(tr("模板名称“%1”不能用作文件名，请用“模板另存...”保存。").arg(t.sName));
    const QString path = paths::withSeparator(folder) + t.sName + kTml;
    // Another designer with that file open would lose its work to this one or the other way.
    std::unique_ptr<FileWriteLock> lock;
    // When the target is the file this document already locks, that lock is kept. Otherwise the
    // new path is locked before writing, so a file another designer holds is refused before
    // anything is written.
    const bool samePath = m_lock && QFileInfo(path).absoluteFilePath() == QFileInfo(m_lock->filePath()).absoluteFilePath();
    if (!samePath)
        lock = lockFor(path);
    // If the write throws, the new lock goes with the local and the document keeps its old path,
    // lock and stamp.
    WriteTemplateFile(path, t);
    if (!samePath)
        m_lock = std::move(lock);
    try {
        m_stamp = FileStamp::of(path);
    } catch (const KartovoError &) {
        m_stamp = FileStamp();
    }

    m_record.sName = t.sName;
    m_isNew = false;
    setLocation(path, programFolder);
    emit locationChanged();
    setModified(false);
}

void TemplateDocument::setModified(bool modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}
