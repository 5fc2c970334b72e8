// Commands of the main window on the design surface that depend on where the focus is or
// on what is selected: "删除" between page and inspector, the selection commands without a
// selection, and "全选".
#include "support_designer.h"

#include "designer/DesignSurface.h"
#include "inspector/Inspector_U.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

class TestDesignerCommands : public QObject
{
    Q_OBJECT
private slots:
    void deleteGoesWhereTheFocusIs();
    void commandsWithoutSelectionDoNothing();
    void selectAllByKey();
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
    CardObject *a = addShape(w, QRect(0, 0, 10, 10));
    CardObject *b = addShape(w, QRect(20, 0, 10, 10));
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
    CardObject *a = addShape(w, QRect(0, 0, 10, 10));
    CardObject *b = addShape(w, QRect(20, 0, 10, 10));
    DesignSurface *d = w.designer();
    d->setSelection({b});
    w.action(QStringLiteral("atLock"))->trigger();

    d->clearSelection();
    view(w)->setFocus();
    QTest::keyClick(view(w), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(d->selection(), (QList<CardObject *>{a, b}));
}

QTEST_MAIN(TestDesignerCommands)
#include "tst_designer_commands.moc"
