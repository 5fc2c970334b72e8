// TemplateDocument: the template open in the designer. It owns the template record, the field
// list, the pages (their surfaces and sheet layouts, in tab order), where the template lives
// and whether it has unsaved changes. It loads and saves through the typed template reader and
// writer only, and tells its views what changed through signals. Page names are unique inside
// it, so a name finds one page: the page commands address a page by its index, and the sheet
// layouts coming back from the style dialog find their pages by name (setPageLayouts).
// Its pages are read-only from outside; each changes through its page editor, which records
// undo steps and says what changed (pageChanged).
#pragma once

#include "Editor_U.h"
#include "PageEditor.h"
#include "TemplateFile.h"

#include "common/FileStamp.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class FileWriteLock;

class TemplateDocument : public QObject
{
    Q_OBJECT
public:
    explicit TemplateDocument(QObject *parent = nullptr);
    ~TemplateDocument() override;

    // ---- where it lives ----
    bool isNew() const { return m_isNew; }           // no file yet
    QString name() const { return m_name; }          // file name without ".tml"; empty when new
    QString folder() const { return m_folder; }      // folder of the file, with a separator
    QString tableFolder() const { return m_tableFolder; }
    QString path() const;                            // empty when new
    // The folder a new template's "模板另存..." starts from (the template tree's root).
    void setDefaultFolder(const QString &folder);

    // ---- the template record ----
    QString recordName() const { return m_record.sName; }
    const TemplateFile &record() const { return m_record; }
    // iResolution, 72 when empty or 0.
    int resolution() const { return m_record.resolution(); }
    double defaultWidthMm() const { return m_record.fWidth.value_or(210); }
    double defaultHeightMm() const { return m_record.fHeight.value_or(297); }

    // ---- the field list ----
    const std::vector<FieldEntry> &fields() const { return m_record.fields; }
    bool hasFieldList() const { return m_record.hasFieldList && !m_record.fields.empty(); }
    void setFields(const std::vector<FieldEntry> &fields);

    // ---- pages, in tab order ----
    int pageCount() const { return int(m_pages.size()); }
    const TEditor_F *page(int index) const;
    // The editor through which the page at index changes; nullptr when there is none.
    PageEditor *editor(int index) const;
    QString pageName(int index) const;
    int indexOf(const TEditor_F *page) const;
    // Exact match; -1 when no page has this name.
    int indexOfName(const QString &name) const;
    bool hasPageNamed(const QString &name, int except = -1) const;
    // Appends a page; a blank or used name is refused with a KartovoError.
    const TEditor_F *addPage(const QString &name, int width, int height, int resolution);
    // Appends a copy of the page at index (content and size, no sheet layout) under a new name.
    const TEditor_F *duplicatePage(int index, const QString &name);
    void removePage(int index);
    // A blank name or one another page has is refused with a KartovoError; nothing changes.
    // Otherwise a step of the page's undo history, as every rename.
    void renamePage(int index, const QString &name);
    // Refuses (KartovoError) a blank name or one a page other than except has.
    void checkNewName(const QString &name, int except) const;
    // Every page as a record: its name, size and current content, and its sheet layout.
    std::vector<PageRecord> pageRecords() const;
    PageRecord pageRecord(int index) const;
    // Takes the sheet layouts of records whose names match pages; the rest is ignored.
    void setPageLayouts(const std::vector<PageRecord> &records);

    // ---- files ----
    // A blank template: record named recordName, A4 default size, one page firstPage at 72 dpi.
    void newBlank(const QString &recordName, const QString &firstPage);
    // All or nothing: a file that cannot be read throws a KartovoError and leaves the open
    // template as it was. A template whose page list is empty gets one page firstPage of the
    // template's default size. Opened to edit, the file is locked for other writers while it
    // is open here; opened to print only, it is read as it stands, even while another program
    // has it open (a later save takes the lock then, and is refused while that one holds it).
    enum class Access { Edit, PrintOnly };
    void load(const QString &path, const QString &programFolder, const QString &firstPage,
              Access access = Access::Edit);
    // Writes the whole template into folder/recordName.tml, the record renamed first when
    // recordName is not empty; afterwards the document lives there and is unmodified. A record
    // name that is no plain file name is refused; a failed write changes nothing.
    void saveTo(const QString &folder, const QString &recordName, const QString &programFolder);
    // The template as it would be saved now.
    TemplateFile currentTemplate() const;
    // Another program changed or removed the file since it was loaded or saved here.
    bool changedOnDisk() const;

    // ---- unsaved changes ----
    bool isModified() const { return m_modified; }
    void setModified(bool modified);
    void markModified() { setModified(true); }

signals:
    // Everything is about to be replaced (new, open): views let go of the pages.
    void aboutToReset();
    // Everything was replaced: views rebuild from scratch.
    void reset();
    void pageAdded(int index);
    void pageAboutToBeRemoved(int index);
    void pageRemoved(int index);
    // The page at index changed through its editor (once per change, after it).
    void pageChanged(int index, PageChanges what);
    void fieldsChanged();
    void locationChanged();
    void modifiedChanged(bool modified);

private:
    struct Page
    {
        std::unique_ptr<TEditor_F> surface;
        PageRecord layout;   // sheet layout fields; name, size and content come from the surface
        std::unique_ptr<PageEditor> editor;
    };
    // A page of the document around surface, with its editor.
    Page makePage(std::unique_ptr<TEditor_F> surface, const PageRecord &layout);
    // The write lock of path: held while the template is open here. Throws naming the holder
    // when another program holds it; a folder where no lock can be made (read-only) gives none.
    static std::unique_ptr<FileWriteLock> lockFor(const QString &path);
    void setLocation(const QString &path, const QString &programFolder);

    TemplateFile m_record;          // its pages field is not kept; m_pages holds them
    std::vector<Page> m_pages;
    bool m_isNew = true;
    bool m_modified = false;
    QString m_name;
    QString m_folder;
    QString m_tableFolder;
    std::unique_ptr<FileWriteLock> m_lock;
    FileStamp m_stamp;
};
