// Commands of the main window on the design surface that depend on where the focus is or
// on what is selected: "删除" between page and inspector, the selection commands without a
// selection, "全选", and "选择下层对象" from the page's context menu and its key.
#include "support_designer.h"

#include "designer/DesignSurface.h"
#include "inspector/Inspector_U.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTimer>

class TestDesignerCommands : public QObject
{
    Q_OBJECT
private slots:
    void deleteGoesWhereTheFocusIs();
    void commandsWithoutSelectionDoNothing();
    void selectAllByKey();
    void selectBeneathByMenuAndKey();
};

// "删除" (Del, menu, toolbar) deletes the selected objects while the page has the focus, and
// removes the character before the cursor while a property of the inspector is being edited.
void TestDesignerCommands::deleteGoesWhereTheFocusIs()
{
    Fixture f;
    TMain_F w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const CardObject *a = addShape(w, QRect(0, 0, 10, 10));
    const CardObject *b = addShape(w, QRect(20, 0, 10, 10));
    DesignSurface *d = w.designer();

    d->setSelection({a});
    view(w)->setFocus();
    QTest::keyClick(view(w), Qt::Key_Delete);
    QCOMPARE(w.ActivePageSurface()->objectCount(), 1);
    d->setSelection({b});
    w.action(QStringLiteral("atDelControl"))->trigger();
    QCOMPARE(w.ActivePageSurface()->objectCount(), 0);
    d->undo();
    QCOMPARE(w.ActivePageSurface()->objectCount(), 1);
    b = w.ActivePageSurface()->objectAt(0);

    // The inspector docked in the main window, as it starts: the main window stays the
    // active window while a property is edited.
    d->setSelection({b});
    QTableWidget *table = w.inspector()->grid(TInspector_F::ShapeGrid);
    const int row = w.inspector()->rowOf(TInspector_F::ShapeGrid, QStringLiteral("边框大小")) - 1;
    table->setCurrentCell(row, 1);
    table->editItem(table->item(row, 1));
    auto *edit = qobject_cast<QLineEdit *>(table->indexWidget(table->model()->index(row, 1)));
    QVERIFY(edit);
    edit->setText(QStringLiteral("12"));
    edit->setCursorPosition(2);
    edit->setFocus();
    QCOMPARE(QApplication::focusWidget(), edit);
    w.action(QStringLiteral("atDelControl"))->trigger();
    QCOMPARE(edit->text(), QStringLiteral("1"));
    QCOMPARE(w.ActivePageSurface()->objectCount(), 1);
}

// The commands that act on the selection change nothing, and open no dialog, when nothing
// is selected.
void TestDesignerCommands::commandsWithoutSelectionDoNothing()
{
    Fixture f;
    TMain_F w;
    w.show();
    addShape(w, QRect(13, 5, 20, 20));
    addShape(w, QRect(30, 43, 20, 20));
    w.designer()->clearSelection();
    w.setModified(false);
    const QByteArray before = w.ActivePageSurface()->SaveContent();
    QStringList opened;
    for (const char *name : {"atCut", "atCopy", "atDelControl", "atLock", "atAlignToGrid", "atBringToFront",
                             "atSendToBack", "atAlign", "atSize"}) {
        // Runs inside the dialog's loop if one opens; dropped with the window otherwise.
        QTimer::singleShot(0, &w, [&opened, name] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened << QString::fromLatin1(name);
                modal->close();
            }
        });
        w.action(QString::fromLatin1(name))->trigger();
    }
    QCOMPARE(opened, QStringList());
    QCOMPARE(w.ActivePageSurface()->SaveContent(), before);
    QVERIFY(!w.isModified());
    QVERIFY(f.messages.isEmpty());
    QCOMPARE(w.statusText(2), QString());
}

// "全选" (Ctrl+A) selects every object of the page on view, locked ones included, and none of
// another page.
void TestDesignerCommands::selectAllByKey()
{
    Fixture f;
    TMain_F w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.CreatePage(QStringLiteral("背面"), 200, 200, 72);
    addShape(w, QRect(0, 0, 10, 10));
    w.PageControl1()->setCurrentIndex(0);
    const CardObject *a = addShape(w, QRect(0, 0, 10, 10));
    const CardObject *b = addShape(w, QRect(20, 0, 10, 10));
    DesignSurface *d = w.designer();
    d->setSelection({b});
    w.action(QStringLiteral("atLock"))->trigger();

    d->clearSelection();
    view(w)->setFocus();
    QTest::keyClick(view(w), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(d->selection(), (QList<const CardObject *>{a, b}));
}

// "选择下层对象" reaches what lies beneath without Alt+click, which window managers take: from
// the page's context menu at the point clicked, and by its key (shown in the menu) at the
// point last clicked, round to the top again.
void TestDesignerCommands::selectBeneathByMenuAndKey()
{
    Fixture f;
    TMain_F w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const CardObject *bottom = addShape(w, QRect(10, 10, 100, 100));
    const CardObject *middle = addShape(w, QRect(20, 20, 60, 60));
    const CardObject *top = addShape(w, QRect(30, 30, 20, 20));
    DesignSurface *d = w.designer();
    w.setModified(false);

    // A right click selects the object under it and opens the menu.
    const QPoint p = at(w, QPointF(35, 35));
    QContextMenuEvent click(QContextMenuEvent::Mouse, p, view(w)->mapToGlobal(p));
    QApplication::sendEvent(view(w), &click);
    QCOMPARE(d->selection(), QList<const CardObject *>{top});
    auto *menu = w.findChild<QMenu *>(QStringLiteral("mi_PageMenu"));
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    QAction *beneath = nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == QStringLiteral("选择下层对象"))
            beneath = a;
    QVERIFY(beneath);
    const QKeySequence key = beneath->shortcut();
    QVERIFY(!key.isEmpty());
    QVERIFY(!(key[0].keyboardModifiers() & (Qt::AltModifier | Qt::MetaModifier)));
    beneath->trigger();
    menu->close();
    QCOMPARE(d->selection(), QList<const CardObject *>{middle});

    // The key goes on from there, round to the top.
    view(w)->setFocus();
    QTest::keySequence(view(w), key);
    QCOMPARE(d->selection(), QList<const CardObject *>{bottom});
    QTest::keySequence(view(w), key);
    QCOMPARE(d->selection(), QList<const CardObject *>{top});
    QCOMPARE(middle->bounds(), QRect(20, 20, 60, 60));

    // A plain click elsewhere, then the key there.
    QTest::mouseClick(view(w), Qt::LeftButton, {}, at(w, QPointF(95, 95)));
    QCOMPARE(d->selection(), QList<const CardObject *>{bottom});
    QTest::keySequence(view(w), key);
    QCOMPARE(d->selection(), QList<const CardObject *>{bottom}); // nothing else there
    QVERIFY(!w.isModified());
}

QTEST_MAIN(TestDesignerCommands)
#include "tst_designer_commands.moc"
