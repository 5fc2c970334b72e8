// The template document: pages addressed by index with unique names, loading all or nothing,
// and saving the pages, their sheet layouts and the field list through the typed writer.
#include "document/TemplateDocument.h"

#include <QDir>

#include "common/Error.h"
#include "common/FileLock.h"
#include "document/CardObjects.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Collects page names in index order so a whole list can be compared at once.
QStringList names(const TemplateDocument &doc)
{
    QStringList list;
    for (int i = 0; i < doc.pageCount(); ++i)
        list << doc.pageName(i);
    return list;
}

// Reports whether f threw KartovoError. Any other exception passes through, and a call that
// returns normally counts as allowed.
bool refused(const std::function<void()> &f)
{
    try {
        f();
    } catch (const KartovoError &) {
        return true;
    }
    return false;
}

} // namespace

class TestTemplateDocument : public QObject
{
    Q_OBJECT
private slots:
    void namesStayUnique();
    void saveAndLoadKeepEveryPage();
    void damagedFileChangesNothing();
    void openFileIsLockedAndWatched();
};

void TestTemplateDocument::namesStayUnique()
{
    TemplateDocument doc;
    doc.newBlank(QStringLiteral("卡"), QStringLiteral("A"));
    // addPage does not emit pageChanged, and neither do the refused calls, so only the renames
    // below are counted.
    QSignalSpy renamed(&doc, &TemplateDocument::pageChanged);
    doc.addPage(QStringLiteral("B"), 100, 50, 72);
    // Each refused call would leave a duplicate or empty name: adding a second A, renaming page 1
    // to A, renaming it to an empty string, and duplicating page 0 under the taken name B.
    QVERIFY(refused([&] { doc.addPage(QStringLiteral("A"), 1, 1, 72); }));
    QVERIFY(refused([&] { doc.renamePage(1, QStringLiteral("A")); }));
    QVERIFY(refused([&] { doc.renamePage(1, QString()); }));
    QVERIFY(refused([&] { doc.duplicatePage(0, QStringLiteral("B")); }));
    // After the refusals both pages keep their names and their order.
    QCOMPARE(names(doc), (QStringList{"A", "B"}));
    QCOMPARE(renamed.count(), 0);

    // Swapping two names through a third never touches the other page.
    doc.renamePage(0, QStringLiteral("tmp"));
    // Renaming page 0 to tmp frees A for page 1, and that in turn frees B for page 0. Each rename
    // emits one pageChanged, three in all.
    doc.renamePage(1, QStringLiteral("A"));
    doc.renamePage(0, QStringLiteral("B"));
    QCOMPARE(names(doc), (QStringList{"B", "A"}));
    // Page 1 still has the width 100 it was added with, so renames move names and never pages.
    QCOMPARE(doc.page(1)->Width, 100);
    QCOMPARE(renamed.count(), 3);
    QVERIFY(doc.isModified());
}

void TestTemplateDocument::saveAndLoadKeepEveryPage()
{
    QTemporaryDir dir;
    // root ends in "/" because paths are checked as plain string concatenations.
    const QString root = dir.path() + QStringLiteral("/");
    TemplateDocument doc;
    doc.newBlank(QStringLiteral("新建模板"), QStringLiteral("正面"));
    doc.editor(0)->addObject(std::make_unique<TAALabel>());
    doc.addPage(QStringLiteral("背面"), 243, 153, 300);
    PageRecord layout;
    layout.sName = QStringLiteral("背面");
    layout.iRowCount = 5;
    layout.iColCount = 2;
    // The layout record goes by page name: only 背面 gets a row count of 5, and page 0 reads back
    // with none.
    doc.setPageLayouts({layout});
    // Each entry is a name, a size and a control type. The control type 1 of the second entry is
    // checked after loading.
    doc.setFields({{QStringLiteral("姓名"), 0, 0}, {QStringLiteral("照片"), 0, 1}});
    // A name containing ".." is refused, and the failed save leaves the document new.
    QVERIFY(refused([&] { doc.saveTo(root, QStringLiteral("../x"), root); }));
    QVERIFY(doc.isNew());

    QVERIFY(QDir().mkpath(root + QStringLiteral("template")));
    // A save sets the path to folder + name + ".tml", clears the new and modified marks, and
    // places the table folder under root + "table/" with the template's name.
    doc.saveTo(root + QStringLiteral("template/"), QStringLiteral("工作证"), root);
    QVERIFY(!doc.isNew());
    QVERIFY(!doc.isModified());
    QCOMPARE(doc.name(), QStringLiteral("工作证"));
    QCOMPARE(doc.path(), root + QStringLiteral("template/工作证.tml"));
    QCOMPARE(doc.tableFolder(), root + QStringLiteral("table/工作证/"));

    TemplateDocument again;
    // The file already holds pages, so their saved names come back rather than the name passed
    // here.
    again.load(doc.path(), root, QStringLiteral("第一页"));
    QCOMPARE(names(again), (QStringList{"正面", "背面"}));
    QCOMPARE(again.page(0)->objectCount(), 1);
    QCOMPARE(again.page(1)->Width, 243);
    // Layout values are optional: a page without a layout record reads back with no row count, not
    // a count of zero.
    QCOMPARE(again.pageRecord(1).iRowCount, std::optional<std::int32_t>(5));
    QCOMPARE(again.pageRecord(0).iRowCount, std::optional<std::int32_t>());
    QCOMPARE(again.fields().size(), size_t(2));
    QCOMPARE(again.fields()[1].iControlType, 1);
    QCOMPARE(again.currentTemplate().sName, QStringLiteral("工作证"));
}

void TestTemplateDocument::damagedFileChangesNothing()
{
    QTemporaryDir dir;
    // The file has a template's extension, but its content is not a template.
    const QString path = dir.filePath(QStringLiteral("坏.tml"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a template");
    f.close();

    TemplateDocument doc;
    doc.newBlank(QStringLiteral("卡"), QStringLiteral("A"));
    QSignalSpy reset(&doc, &TemplateDocument::reset);
    // The failed load throws, emits no reset, and leaves the document as it was: a single page A
    // that is still new.
    QVERIFY(refused([&] { doc.load(path, dir.path(), QStringLiteral("第一页")); }));
    QCOMPARE(names(doc), QStringList{"A"});
    QVERIFY(doc.isNew());
    QCOMPARE(reset.count(), 0);
}

// While a template is open it is locked for other writers, and a save can tell that another
// program changed the file in between.
void TestTemplateDocument::openFileIsLockedAndWatched()
{
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/");
    TemplateDocument doc;
    doc.newBlank(QStringLiteral("卡"), QStringLiteral("A"));
    // Both documents are named 卡 and are saved with an empty name, so the second document's save
    // below writes the same file.
    doc.saveTo(root, QString(), root);
    const QString path = doc.path();
    QVERIFY(!FileWriteLock::holderOf(path).isEmpty());
    QVERIFY(!doc.changedOnDisk());

    TemplateDocument other;
    other.newBlank(QStringLiteral("卡"), QStringLiteral("B"));
    other.saveTo(root, QString(), root);   // the same process: it shares the lock
    // The other document's write changed the file under doc, and doc notices. Saving doc again
    // takes the file back as its own.
    QVERIFY(doc.changedOnDisk());
    doc.saveTo(root, QString(), root);
    QVERIFY(!doc.changedOnDisk());

    doc.newBlank(QStringLiteral("新"), QStringLiteral("A"));
    other.newBlank(QStringLiteral("新"), QStringLiteral("A"));
    // Only after both documents have moved on to new blank templates does holderOf report no
    // holder.
    QVERIFY(FileWriteLock::holderOf(path).isEmpty());
}

QTEST_MAIN(TestTemplateDocument)
#include "tst_templatedocument.moc"
