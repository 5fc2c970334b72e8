// The page editor: one undo step and one change signal per change, merged steps for a typed
// value, the lock rules, and renames checked by the document.
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "document/PageEditor.h"
#include "document/TemplateDocument.h"

#include "common/Error.h"
#include "common/Units.h"

#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

namespace {

// A document with two pages; the first holds a text and a shape.
struct TwoPages
{
    TwoPages()
    {
        doc.newBlank(QStringLiteral("卡"), QStringLiteral("正面"));
        doc.addPage(QStringLiteral("背面"), 100, 50, 72);
        auto text = std::make_unique<TAALabel>();
        text->Caption = QStringLiteral("张三");
        text->setBounds(QRect(10, 10, 80, 20));
        doc.editor(0)->addObject(std::move(text));
        auto shape = std::make_unique<TShape>();
        shape->setBounds(QRect(0, 40, 30, 30));
        doc.editor(0)->addObject(std::move(shape));
        doc.setModified(false);
    }
    PageEditor &editor() { return *doc.editor(0); }
    const TEditor_F &page() { return editor().page(); }
    const CardObject *text() { return page().objectAt(0); }
    const CardObject *shape() { return page().objectAt(1); }
    TemplateDocument doc;
};

enum class Edit { Move, Caption, Add, Remove, Front, Back, Size, Resolution, Color, Rename, Lock };

} // namespace

class TestPageEditor : public QObject
{
    Q_OBJECT
private slots:
    void editsUndoAndRedo_data();
    void editsUndoAndRedo();
    void typedValueIsOneStep();
    void nothingChangedIsNoStep();
    void lockRules_data();
    void lockRules();
    void renamesAreChecked();
    void selectionRidesAlong();
};

void TestPageEditor::editsUndoAndRedo_data()
{
    QTest::addColumn<int>("edit");
    QTest::addColumn<PageChanges>("what");
    QTest::newRow("move an object") << int(Edit::Move) << PageChanges(PageChange::Objects);
    QTest::newRow("text of an object") << int(Edit::Caption) << PageChanges(PageChange::Objects);
    QTest::newRow("add") << int(Edit::Add) << PageChanges(PageChange::Objects);
    QTest::newRow("remove a locked one") << int(Edit::Remove) << PageChanges(PageChange::Objects);
    QTest::newRow("to the front") << int(Edit::Front) << PageChanges(PageChange::Objects);
    QTest::newRow("to the back") << int(Edit::Back) << PageChanges(PageChange::Objects);
    QTest::newRow("page size") << int(Edit::Size) << PageChanges(PageChange::Size);
    QTest::newRow("resolution") << int(Edit::Resolution) << PageChanges(PageChange::Resolution);
    QTest::newRow("colour") << int(Edit::Color) << PageChanges(PageChange::Color);
    QTest::newRow("rename") << int(Edit::Rename) << PageChanges(PageChange::Name);
    QTest::newRow("lock") << int(Edit::Lock) << (PageChange::Objects | PageChange::Locks);
}

// Every kind of edit is one step: one signal saying what changed, the document marked
// modified, and undo and redo taking the page back and forth byte for byte.
void TestPageEditor::editsUndoAndRedo()
{
    QFETCH(int, edit);
    QFETCH(PageChanges, what);
    TwoPages f;
    PageEditor &e = f.editor();
    e.lock({f.shape()}, PageEditor::Lock::Toggle);
    f.doc.setModified(false);
    const QByteArray before = f.page().SaveContent();
    QSignalSpy changed(&f.doc, &TemplateDocument::pageChanged);

    switch (Edit(edit)) {
    case Edit::Move:
        e.beginChange();
        e.edit(*f.text()).Left += 8;
        e.edit(*f.text()).Top += 8;
        e.endChange();
        break;
    case Edit::Caption:
        e.beginChange();
        static_cast<TAALabel &>(e.edit(*f.text())).Caption = QStringLiteral("李四");
        e.endChange();
        break;
    case Edit::Add: e.addObject(std::make_unique<TLMDTechnicalLine>()); break;
    case Edit::Remove: e.removeObject(f.shape()); break;
    case Edit::Front: e.bringToFront(f.text()); break;
    case Edit::Back: e.sendToBack(f.shape()); break;
    case Edit::Size: e.setSize(300, 200); break;
    case Edit::Resolution: e.setResolution(300); break;
    case Edit::Color: e.setColor(clRed); break;
    case Edit::Rename: f.doc.renamePage(0, QStringLiteral("反面")); break;
    case Edit::Lock: e.lock({f.text()}, PageEditor::Lock::Toggle); break;
    }
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 0);
    QCOMPARE(changed.at(0).at(1).value<PageChanges>(), what);
    QVERIFY(f.doc.isModified());
    const QByteArray after = f.page().SaveContent();
    QVERIFY(after != before);

    QVERIFY(e.undo());
    QCOMPARE(f.page().SaveContent(), before);
    // Undo builds the objects anew, the lock restrictions with them.
    QVERIFY(changed.last().at(1).value<PageChanges>() & PageChange::ObjectsReplaced);
    QCOMPARE(e.restrictionCount(), 1);
    QVERIFY(e.isRestricted(f.shape()));
    QVERIFY(e.canRedo());
    QVERIFY(e.redo());
    QCOMPARE(f.page().SaveContent(), after);
    QVERIFY(!e.canRedo());
}

// Keys typed into one value merge into one step; a value typed back to where it was leaves
// the modified mark as it found it; another value is a step of its own.
void TestPageEditor::typedValueIsOneStep()
{
    TwoPages f;
    PageEditor &e = f.editor();
    const QByteArray start = f.page().SaveContent();
    QSignalSpy changed(&e, &PageEditor::changed);
    auto type = [&](quint64 key, const QString &text) {
        e.beginChange(key);
        static_cast<TAALabel &>(e.edit(*f.text())).Caption = text;
        e.endChange();
    };
    type(7, QStringLiteral("张"));
    type(7, QStringLiteral("张三丰"));
    QCOMPARE(changed.count(), 2);
    type(7, QStringLiteral("张三"));
    QVERIFY(!f.doc.isModified());
    type(7, QStringLiteral("王"));
    QVERIFY(f.doc.isModified());
    type(8, QStringLiteral("王五"));
    QVERIFY(e.undo());
    QCOMPARE(static_cast<const TAALabel *>(f.text())->Caption, QStringLiteral("王"));
    QVERIFY(e.undo());
    QCOMPARE(f.page().SaveContent(), start);
    // The two objects added by the fixture are steps too.
    QVERIFY(e.undo());
    QVERIFY(e.undo());
    QCOMPARE(f.page().objectCount(), 0);
    QVERIFY(!e.canUndo());
    QVERIFY(!e.undo());
}

// A change that changes nothing tells nobody, marks nothing and leaves no step; a change
// opened inside another is part of it; a change that does change ends what could be redone;
// objects change only inside a change.
void TestPageEditor::nothingChangedIsNoStep()
{
    TwoPages f;
    PageEditor &e = f.editor();
    QVERIFY(e.undo());   // the shape's step goes to redo
    QSignalSpy changed(&f.doc, &TemplateDocument::pageChanged);
    f.doc.setModified(false);
    e.beginChange();
    e.edit(*f.text()).Left = f.text()->Left;
    QCOMPARE(e.endChange(), PageChanges());
    QCOMPARE(changed.count(), 0);
    QVERIFY(!f.doc.isModified());
    QVERIFY(e.canRedo());    // nor does it end what could be redone
    QVERIFY(e.undo());
    QCOMPARE(f.page().objectCount(), 0);
    QVERIFY(!e.canUndo());

    e.addObject(std::make_unique<TShape>());
    QVERIFY(!e.canRedo());
    changed.clear();
    e.beginChange();
    e.setSize(10, 10);
    e.addObject(std::make_unique<TShape>());
    QCOMPARE(changed.count(), 0);
    e.endChange();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(1).value<PageChanges>(), PageChange::Size | PageChange::Objects);
    e.undo();
    QCOMPARE(f.page().objectCount(), 1);
    QCOMPARE(f.page().Width, MmToPixels(72, 210));

    QVERIFY_THROWS_EXCEPTION(std::logic_error, e.edit(*f.page().objectAt(0)));
}

void TestPageEditor::lockRules_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("flag");          // the object's Tag before
    QTest::addColumn<bool>("restricted");   // has a restriction before
    QTest::addColumn<int>("flagAfter");
    QTest::addColumn<bool>("restrictedAfter");
    using L = PageEditor::Lock;
    QTest::newRow("toggle, unlocked") << int(L::Toggle) << 0 << false << 1 << true;
    QTest::newRow("toggle, locked") << int(L::Toggle) << 1 << true << 0 << false;
    // A flag without its restriction (a page copied before it was designed again).
    QTest::newRow("toggle, flag only") << int(L::Toggle) << 1 << false << 1 << true;
    QTest::newRow("on") << int(L::On) << 0 << false << 1 << true;
    QTest::newRow("on, flag only") << int(L::On) << 1 << false << 1 << true;
    QTest::newRow("off") << int(L::Off) << 1 << true << 0 << false;
    QTest::newRow("from flags") << int(L::FromFlags) << 1 << false << 1 << true;
    QTest::newRow("from flags, unlocked") << int(L::FromFlags) << 0 << false << 0 << false;
}

void TestPageEditor::lockRules()
{
    QFETCH(int, how);
    QFETCH(int, flag);
    QFETCH(bool, restricted);
    QFETCH(int, flagAfter);
    QFETCH(bool, restrictedAfter);
    TwoPages f;
    PageEditor &e = f.editor();
    if (restricted)
        e.lock({f.text()}, PageEditor::Lock::On);
    e.beginChange();
    e.edit(*f.text()).Tag = flag;
    e.endChange();
    QCOMPARE(e.isRestricted(f.text()), restricted);
    e.lock({f.text()}, PageEditor::Lock(how));
    QCOMPARE(f.text()->Tag, flagAfter);
    QCOMPARE(e.isRestricted(f.text()), restrictedAfter);
    QVERIFY(!e.isRestricted(f.shape()));

    // A page opened with the flag set gets its restriction.
    TEditor_F copy;
    copy.LoadContent(f.page().SaveContent());
    PageEditor other(copy);
    QCOMPARE(other.isRestricted(copy.objectAt(0)), flagAfter == 1);
}

// A rename is refused when another page has the name; undone, it gives the old name back
// unless another page took it in between.
void TestPageEditor::renamesAreChecked()
{
    TwoPages f;
    PageEditor &e = f.editor();
    QVERIFY_THROWS_EXCEPTION(KartovoError, e.rename(QStringLiteral("背面")));
    QVERIFY_THROWS_EXCEPTION(KartovoError, e.rename(QStringLiteral(" ")));
    QCOMPARE(f.doc.pageName(0), QStringLiteral("正面"));
    e.rename(QStringLiteral("甲"));
    f.doc.renamePage(1, QStringLiteral("正面"));
    e.undo();
    QCOMPARE(f.doc.pageName(0), QStringLiteral("甲"));
    f.doc.renamePage(1, QStringLiteral("背面"));
    e.redo();
    e.undo();
    QCOMPARE(f.doc.pageName(0), QStringLiteral("正面"));

    // Outside a document there are no other pages to ask.
    TEditor_F loose(QStringLiteral("A"), 10, 10, 72);
    PageEditor looseEditor(loose);
    looseEditor.rename(QStringLiteral("背面"));
    QCOMPARE(loose.Caption, QStringLiteral("背面"));
}

// Each step keeps the selection it was taken with, and undo and redo give it back.
void TestPageEditor::selectionRidesAlong()
{
    TwoPages f;
    PageEditor &e = f.editor();
    QList<int> selection{1};
    e.setSelectionSource([&selection] { return selection; });
    e.removeObject(f.shape());
    selection = {};
    QCOMPARE(e.undo(), std::optional<QList<int>>(QList<int>{1}));
    QCOMPARE(e.redo(), std::optional<QList<int>>(QList<int>{}));
}

QTEST_MAIN(TestPageEditor)
#include "tst_pageeditor.moc"
