// The design surface of the main window driven with real mouse and key events: selection,
// moving and sizing on the grid at several zoom levels, locks, insertion by click and drag, the
// clipboard, undo and redo, and the grid settings dialog.
#include "support_designer.h"

#include "designer/DesignSurface.h"
#include "widgets/Dialogs.h"
#include "app/Main_U.h"
#include "common/Paths.h"
#include "designer/AlignDialogs.h"
#include "designer/SetGrid_U.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "document/PageEditor.h"
#include "designer/PageView.h"
#include "designer/editframe_U.h"
#include "settings/GridOptions.h"
#include "render/PagePainter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// Every test except alignAndSize builds its own Fixture and shown main window. Positions are given
// in page points and sent through the page view as real mouse and key events.
class TestDesigner : public QObject
{
    Q_OBJECT
private slots:
    void moveAndResizeSnapToGrid_data();
    void moveAndResizeSnapToGrid();
    void clickAndBandSelection();
    void selectBeneathAndCycle();
    void lockedObjectStaysPut();
    void lockTogglesEachObject();
    void insertGivesDefaults_data();
    void insertGivesDefaults();
    void squareCodeKeepsSquareBox();
    void pasteKeepsPropertiesAndUndoes();
    void deleteUndoRedo();
    void gridDialog_data();
    void gridDialog();
    void alignAndSize();
    void orderAndGridVerbs();
    void alignAndSizeDialogsThroughMenu_data();
    void alignAndSizeDialogsThroughMenu();
};

// The indexes are steps of the PageZoom table. The expected bounds are the same in every row, so
// snapping is checked in page units whatever the zoom.
void TestDesigner::moveAndResizeSnapToGrid_data()
{
    QTest::addColumn<int>("zoomIndex");
    QTest::newRow("50%") << 4;
    QTest::newRow("100%") << 6;
    QTest::newRow("400%") << 10;
}

// With the grid step at 8, dragging the body by (13, 6) takes the left from 16 to 29 and the top
// from 16 to 22. These snap to 32 and 24. The handle is then dragged from the corner (72, 64) to
// (90, 82), which snaps to (88, 80), giving a 56 × 56 box.
void TestDesigner::moveAndResizeSnapToGrid()
{
    QFETCH(int, zoomIndex);
    Fixture f;
    TMain_F w;
    w.show();
    w.SetZoomExecute(zoomIndex);
    const CardObject *obj = addShape(w, QRect(16, 16, 40, 40));
    // Cleared here, so the check below shows that the drag itself marked the window modified.
    w.setModified(false);

    // The drag's end decides where the object lands, whatever the points in between.
    drag(w, QPointF(36, 36), QPointF(49, 42));
    QCOMPARE(w.designer()->selection(), QList<const CardObject *>{obj});
    QCOMPARE(obj->bounds(), QRect(32, 24, 40, 40));
    QVERIFY(w.isModified());

    // Bottom-right handle to a point off the grid.
    drag(w, QPointF(72, 64), QPointF(90, 82));
    QCOMPARE(obj->bounds(), QRect(32, 24, 56, 56));

    // The Right key moves the object by one grid step, 32 to 40. Shift+Down grows its height by
    // one step, 56 to 64.
    QTest::keyClick(view(w), Qt::Key_Right);
    QTest::keyClick(view(w), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(obj->bounds(), QRect(40, 24, 56, 64));

    // Each drag is one undo step, the key presses one each.
    DesignSurface *d = w.designer();
    for (int i = 0; i < 3; ++i)
        d->undo();
    // Objects are taken again from the page after undo instead of reusing obj.
    const CardObject *back = w.ActivePageSurface()->objectAt(0);
    QCOMPARE(back->bounds(), QRect(32, 24, 40, 40));
    d->undo();
    QCOMPARE(w.ActivePageSurface()->objectAt(0)->bounds(), QRect(16, 16, 40, 40));
    // The step before is the shape's own insertion, the first.
    d->undo();
    QCOMPARE(w.ActivePageSurface()->objectCount(), 0);
    QVERIFY(!d->canUndo());
    d->redo();
    d->redo();
    QCOMPARE(w.ActivePageSurface()->objectAt(0)->bounds(), QRect(32, 24, 40, 40));
}

// A plain click selects one object, Shift adds to the selection and Control toggles an object out
// of it.
void TestDesigner::clickAndBandSelection()
{
    Fixture f;
    TMain_F w;
    w.show();
    const CardObject *a = addShape(w, QRect(10, 10, 20, 20));
    const CardObject *b = addShape(w, QRect(60, 10, 20, 20));
    const CardObject *c = addShape(w, QRect(10, 60, 20, 20));
    DesignSurface *d = w.designer();

    QTest::mouseClick(view(w), Qt::LeftButton, {}, at(w, QPointF(15, 15)));
    QCOMPARE(d->selection(), QList<const CardObject *>{a});
    QTest::mouseClick(view(w), Qt::LeftButton, Qt::ShiftModifier, at(w, QPointF(65, 15)));
    QCOMPARE(d->selection(), (QList<const CardObject *>{a, b}));
    QTest::mouseClick(view(w), Qt::LeftButton, Qt::ControlModifier, at(w, QPointF(15, 15)));
    QCOMPARE(d->selection(), QList<const CardObject *>{b});

    // A band from empty page catches what it touches and drops the rest.
    drag(w, QPointF(5, 40), QPointF(20, 100));
    QCOMPARE(d->selection(), QList<const CardObject *>{c});
    QTest::mouseClick(view(w), Qt::LeftButton, {}, at(w, QPointF(150, 150)));
    QVERIFY(d->selection().isEmpty());

    // The frame's corner button selects everything.
    w.activeFrame()->cornerButton()->click();
    QCOMPARE(d->selection().size(), 3);

    // A frame without fill on top of everything is caught by its outline; inside it, a click
    // reaches what lies under it, and empty page inside it selects the frame.
    auto frame = std::make_unique<TShape>();
    frame->setBounds(QRect(0, 0, 200, 200));
    frame->Brush.Style = bsClear;
    // bsClear leaves the shape without fill. It is added last, so it lies on top of the three
    // shapes.
    const CardObject *hollow = w.activeEditor()->addObject(std::move(frame));
    QTest::mouseClick(view(w), Qt::LeftButton, {}, at(w, QPointF(150, 150)));
    QCOMPARE(d->selection(), QList<const CardObject *>{hollow});
    QTest::mouseClick(view(w), Qt::LeftButton, {}, at(w, QPointF(15, 15)));
    QCOMPARE(d->selection(), QList<const CardObject *>{a});
    // (1, 100) lies close to the frame's left edge at x 0, on empty page inside it.
    QTest::mouseClick(view(w), Qt::LeftButton, {}, at(w, QPointF(1, 100)));
    QCOMPARE(d->selection(), QList<const CardObject *>{hollow});
}

// Alt+click walks down through what lies under the point; Tab and Shift+Tab walk through the
// page's objects in stacking order, round the end.
void TestDesigner::selectBeneathAndCycle()
{
    // The stacking order is bottom, middle, aside, top. The point (35, 35) lies inside bottom,
    // middle and top, but not inside aside.
    Fixture f;
    TMain_F w;
    w.show();
    const CardObject *bottom = addShape(w, QRect(10, 10, 100, 100));
    const CardObject *middle = addShape(w, QRect(20, 20, 60, 60));
    const CardObject *aside = addShape(w, QRect(150, 10, 20, 20));
    const CardObject *top = addShape(w, QRect(30, 30, 20, 20));
    DesignSurface *d = w.designer();

    const QPoint p = at(w, QPointF(35, 35));
    QTest::mouseClick(view(w), Qt::LeftButton, {}, p);
    QCOMPARE(d->selection(), QList<const CardObject *>{top});
    QTest::mouseClick(view(w), Qt::LeftButton, Qt::AltModifier, p);
    QCOMPARE(d->selection(), QList<const CardObject *>{middle});
    QTest::mouseClick(view(w), Qt::LeftButton, Qt::AltModifier, p);
    QCOMPARE(d->selection(), QList<const CardObject *>{bottom});
    QTest::mouseClick(view(w), Qt::LeftButton, Qt::AltModifier, p);
    // After the lowest object under the point, Alt+click comes back round to the topmost one.
    QCOMPARE(d->selection(), QList<const CardObject *>{top});
    view(w)->setFocus();
    d->setSelection({top});
    // Top is last in stacking order, so Tab wraps round to the first, bottom.
    QTest::keyClick(view(w), Qt::Key_Tab);
    QCOMPARE(d->selection(), QList<const CardObject *>{bottom});
    QTest::keyClick(view(w), Qt::Key_Tab);
    QCOMPARE(d->selection(), QList<const CardObject *>{middle});
    QTest::keyClick(view(w), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(d->selection(), QList<const CardObject *>{bottom});
    // Shift+Tab from the first object wraps round to the last, top.
    QTest::keyClick(view(w), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(d->selection(), QList<const CardObject *>{top});
    d->clearSelection();
    // With nothing selected, Tab starts at the first object in stacking order.
    QTest::keyClick(view(w), Qt::Key_Tab);
    QCOMPARE(d->selection(), QList<const CardObject *>{bottom});
    // Aside lies away from the clicked point, and the Tab steps taken never reach it.
    Q_UNUSED(aside);
}

// The lock command sets Tag to 1, and status panel 2 shows the lock.
void TestDesigner::lockedObjectStaysPut()
{
    Fixture f;
    TMain_F w;
    w.show();
    const CardObject *obj = addShape(w, QRect(16, 16, 40, 40));
    DesignSurface *d = w.designer();
    d->setSelection({obj});
    w.action(QStringLiteral("atLock"))->trigger();
    QCOMPARE(obj->Tag, 1);
    QCOMPARE(w.statusText(2), QStringLiteral("锁定"));

    // Tries every way of changing the object: a drag of the body, a drag of its bottom-right
    // handle at (56, 56), the arrow keys, delete, cut and the align-to-grid verb. Each must leave
    // the one object where it was.
    const auto attempts = [&] {
        drag(w, QPointF(30, 30), QPointF(70, 70));
        drag(w, QPointF(56, 56), QPointF(90, 90));
        d->setSelection({obj});
        QTest::keyClick(view(w), Qt::Key_Right);
        QTest::keyClick(view(w), Qt::Key_Down, Qt::ShiftModifier);
        d->deleteSelected();
        w.action(QStringLiteral("atCut"))->trigger();
        d->runVerb(QStringLiteral("Designer.AlignToGrid"));
        QCOMPARE(w.ActivePageSurface()->objectCount(), 1);
        QCOMPARE(obj->bounds(), QRect(16, 16, 40, 40));
    };
    attempts();
    // Clicking it selects it, and the status panel shows the lock.
    d->clearSelection();
    QTest::mouseClick(view(w), Qt::LeftButton, {}, at(w, QPointF(30, 30)));
    QCOMPARE(d->selection(), QList<const CardObject *>{obj});
    QCOMPARE(w.statusText(2), QStringLiteral("锁定"));

    // Away to another page and back: the restriction comes back from the flag.
    w.CreatePage(QStringLiteral("背面"), 200, 200, 72);
    w.PageControl1()->setCurrentIndex(0);
    w.PageControl1()->setCurrentIndex(1);
    QCOMPARE(w.designer()->designedPage(), w.PageSurfaceAt(1));
    w.PageControl1()->setCurrentIndex(0);
    // Switching pages keeps the same object, unlike undo, which rebuilds the objects.
    QCOMPARE(w.ActivePageSurface()->objectAt(0), obj);
    attempts();
}

// With a locked and b unlocked selected together, the status panel is blank. The lock command then
// flips each object separately: a is unlocked and b is locked.
void TestDesigner::lockTogglesEachObject()
{
    Fixture f;
    TMain_F w;
    w.show();
    const CardObject *a = addShape(w, QRect(0, 0, 10, 10));
    const CardObject *b = addShape(w, QRect(20, 0, 10, 10));
    DesignSurface *d = w.designer();
    d->setSelection({a});
    w.action(QStringLiteral("atLock"))->trigger();
    d->setSelection({a, b});
    QCOMPARE(w.statusText(2), QString());
    w.action(QStringLiteral("atLock"))->trigger();
    QCOMPARE(a->Tag, 0);
    QCOMPARE(b->Tag, 1);
    QCOMPARE(d->allowedFor(a), int(DesignSurface::AllowAll));
    QCOMPARE(d->allowedFor(b), int(DesignSurface::AllowSelect));

    // Flag without an entry (a page copied before it was designed again): it stays locked.
    PageEditor *editor = w.activeEditor();
    // Tag is set through the editor, not through the lock command. This gives a flag the designer
    // has no entry for, and the next lock command must keep that object locked.
    editor->beginChange();
    editor->edit(*a).Tag = 1;
    editor->endChange();
    d->setSelection({a});
    w.action(QStringLiteral("atLock"))->trigger();
    QCOMPARE(a->Tag, 1);
    QCOMPARE(d->allowedFor(a), int(DesignSurface::AllowSelect));
    QCOMPARE(w.statusText(2), QStringLiteral("锁定"));

    // Unlocking leaves "锁定" on the status bar until the selection changes.
    w.action(QStringLiteral("atLock"))->trigger();
    QCOMPARE(a->Tag, 0);
    QCOMPARE(d->allowedFor(a), int(DesignSurface::AllowAll));
    QCOMPARE(w.statusText(2), QStringLiteral("锁定"));
    d->clearSelection();
    QCOMPARE(w.statusText(2), QString());
}

// The drag starts at (21, 19), which snaps to (24, 16). far (200, 130) snaps to (200, 128): 200 −
// 24 = 176 and 128 − 16 = 112. near (70, 43) snaps to (72, 40), giving a 48 × 24 box.
void TestDesigner::insertGivesDefaults_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("shape");
    QTest::addColumn<QPointF>("to");     // where the drag ends; the press point for a click
    QTest::addColumn<int>("lastType");   // barcode type set before, -1 for none
    QTest::addColumn<QSize>("size");     // the box expected; invalid: the class's own size
    const QPointF click(21, 19);
    const QPointF far(200, 130);         // snaps to a 176 x 112 box from (24, 16)
    const QPointF near(70, 43);          // a 48 x 24 box
    const QSize box(176, 112);
    const struct { const char *name; const char *tool; ObjectKind kind; int shape; } tools[] = {
        {"图片", "atImage", ObjectKind::Image, -1},
        {"文本", "atText", ObjectKind::Text, -1},
        {"条码", "atBarcode", ObjectKind::BarCode, -1},
        {"直线", "atLine", ObjectKind::Line, -1},
        {"矩形", "tb_Rect", ObjectKind::Shape, 0},
        {"圆角矩形", "atRoundRect", ObjectKind::Shape, 2},
        {"椭圆", "atEllipse", ObjectKind::Shape, 4},
        {"圆形", "atCircle", ObjectKind::Shape, 5},
    };
    for (const auto &t : tools) {
        // Each tool gets a click row, with an invalid size meaning the class's own size, and a row
        // dragged to far.
        QTest::addRow("%s 单击", t.name) << t.tool << int(t.kind) << t.shape << click << -1 << QSize();
        QTest::addRow("%s 拖动", t.name) << t.tool << int(t.kind) << t.shape << far << -1 << box;
    }
    QTest::newRow("文本 拖动小框") << "atText" << int(ObjectKind::Text) << -1 << near << -1 << QSize(48, 24);
    // Too short for Code 39 "12345678" at one pixel a module: the box grows along the code.
    QTest::newRow("条码 拖动小框") << "atBarcode" << int(ObjectKind::BarCode) << -1 << near << -1 << QSize(-1, 24);
    // The type last set carries over; a QR Code's box is square, the smaller side drawn.
    QTest::newRow("二维码 单击") << "atBarcode" << int(ObjectKind::BarCode) << -1 << click << int(barcode::bcQRCode) << QSize();
    // A QR Code drawn to 176 × 112 becomes 112 × 112. PDF417 is not square: drawn to (400, 130),
    // it keeps 376 × 112.
    QTest::newRow("二维码 拖动") << "atBarcode" << int(ObjectKind::BarCode) << -1 << far << int(barcode::bcQRCode)
                             << QSize(112, 112);
    QTest::newRow("PDF417 拖动") << "atBarcode" << int(ObjectKind::BarCode) << -1 << QPointF(400, 130)
                               << int(barcode::bcPDF417) << QSize(376, 112);
}

void TestDesigner::insertGivesDefaults()
{
    QFETCH(QString, tool);
    QFETCH(int, kind);
    QFETCH(int, shape);
    QFETCH(QPointF, to);
    QFETCH(int, lastType);
    QFETCH(QSize, size);
    Fixture f;
    TMain_F w;
    w.show();
    w.SetZoomExecute(9); // 200 %
    const int resolution = w.ActivePageSurface()->resolution();
    // An earlier barcode is inserted, its type is changed through the editor and it is deleted.
    // Its messages are cleared so only those of the insertion under test are counted.
    if (lastType >= 0) {
        // An earlier barcode whose type the user changed, then deleted.
        w.action(QStringLiteral("atBarcode"))->trigger();
        QTest::mouseClick(view(w), Qt::LeftButton, {}, at(w, QPointF(300, 300)));
        DesignSurface *d = w.designer();
        PageEditor *editor = d->designedEditor();
        editor->beginChange();
        static_cast<TBarCode &>(editor->edit(*d->selection().first())).BarType = lastType;
        editor->endChange();
        d->deleteSelected();
        f.messages.clear();
    }
    w.setModified(false);
    // Names starting "tb_" are tool buttons; the others are actions.
    if (tool.startsWith(QLatin1String("tb_")))
        w.toolButton(tool)->click();
    else
        w.action(tool)->trigger();
    QVERIFY(w.InsertPending);

    const QPointF from(21, 19);
    // Click rows end at the press point, so a row is drawn exactly when its end differs from (21,
    // 19).
    const bool drawn = to != from;
    if (drawn)
        drag(w, from, to);
    else
        QTest::mouseClick(view(w), Qt::LeftButton, {}, at(w, from));

    QCOMPARE(w.ActivePageSurface()->objectCount(), 1);
    const CardObject *obj = w.ActivePageSurface()->objectAt(0);
    QCOMPARE(int(obj->kind()), kind);
    // Both a click and a drag place the top-left at the snapped press point: 21 becomes 24 and 19
    // becomes 16.
    QCOMPARE(QPoint(obj->Left, obj->Top), QPoint(24, 16));
    // Both sides are given: the box must match exactly. Only the height is given: only the height
    // is checked. Neither is given: the box is compared to a fresh object of the kind, except for
    // text and barcodes, which size themselves when clicked.
    if (size.height() > 0 && size.width() > 0)
        QCOMPARE(QSize(obj->Width, obj->Height), size);
    else if (size.height() > 0)
        QCOMPARE(obj->Height, size.height());
    else if (kind != int(ObjectKind::Text) && kind != int(ObjectKind::BarCode))
        QCOMPARE(obj->bounds().size(), CreateCardObject(ObjectKind(kind))->bounds().size());
    QCOMPARE(w.designer()->selection(), QList<const CardObject *>{obj});
    // One insertion ends insert mode: the select tool is checked again and no class is pending.
    QVERIFY(w.toolButton(QStringLiteral("tb_Select"))->isChecked());
    QVERIFY(!w.InsertPending);
    QVERIFY(w.designer()->insertionClass().isEmpty());
    QVERIFY(w.isModified());

    switch (ObjectKind(kind)) {
    case ObjectKind::Image:
        // No "default.jpg" in the program folder: an empty picture and one message.
        QVERIFY(static_cast<const TRotateImage *>(obj)->Picture.isEmpty());
        QVERIFY(static_cast<const TRotateImage *>(obj)->Stretch);
        QCOMPARE(f.messages.size(), 1);
        break;
    case ObjectKind::Text: {
        auto *text = static_cast<const TAALabel *>(obj);
        QCOMPARE(text->Caption, QStringLiteral("新建文本"));
        QCOMPARE(text->Font.Size, 12);
        // A clicked text sizes itself; a drawn one keeps its box.
        QCOMPARE(text->AutoSize, !drawn);
        break;
    }
    case ObjectKind::BarCode: {
        auto *bar = static_cast<const TBarCode *>(obj);
        QCOMPARE(bar->BarType, lastType >= 0 ? lastType : int(barcode::bcCode39));
        QCOMPARE(bar->BarCode(), QStringLiteral("12345678"));
        QVERIFY(render::barcodeError(*bar).isEmpty());
        // Clicked: sized by its symbol. Drawn: the box stays and holds the symbol at the
        // largest module that fits.
        QCOMPARE(bar->AutoWidth, !drawn);
        // A copy with AutoWidth on gives the symbol's size at the chosen module, and that size
        // must fit in the box.
        TBarCode probe = *bar;
        probe.AutoWidth = true;
        const QSize symbol = render::autoSize(probe, resolution);
        QVERIFY2(symbol.width() <= bar->Width && symbol.height() <= bar->Height,
                 qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(symbol.width()).arg(symbol.height()).arg(bar->Width).arg(bar->Height)));
        // For a box of a fixed size, one module more must no longer fit. It must be wider than the
        // box, or, for a matrix code, taller. So the module chosen is the largest that fits.
        if (size.width() > 0) {
            ++probe.Modul;
            const QSize larger = render::autoSize(probe, resolution);
            QVERIFY(larger.width() > bar->Width || (barcode::isMatrix(bar->BarType) && larger.height() > bar->Height));
        }
        // Where the box grew along the code, the module stays at 1.
        if (size.width() < 0)
            QCOMPARE(bar->Modul, 1);
        break;
    }
    case ObjectKind::Line:
        QCOMPARE(static_cast<const TLMDTechnicalLine *>(obj)->SignPlaces, spNoWhere);
        break;
    case ObjectKind::Shape:
        QCOMPARE(static_cast<const TShape *>(obj)->Shape, shape);
        QCOMPARE(static_cast<const TShape *>(obj)->Pen.Color, clBlack);
        break;
    }
    if (kind != int(ObjectKind::Image))
        QVERIFY(f.messages.isEmpty());

    // The next click selects again instead of inserting.
    QTest::mouseClick(view(w), Qt::LeftButton, {}, at(w, QPointF(150, 150)));
    QCOMPARE(w.ActivePageSurface()->objectCount(), 1);
}

// A QR Code's box stays square when its handles resize it; a linear code's does not.
void TestDesigner::squareCodeKeepsSquareBox()
{
    // With the grid at 8, a corner drag to (200, 170) snaps to (200, 168): 160 × 128 becomes a
    // square of the larger side, 160. The right edge at (200, 120) dragged to 184 gives 144 on
    // both sides.
    Fixture f;
    TMain_F w;
    w.show();
    auto makeCode = [&w](int type, QRect bounds) {
        auto code = std::make_unique<TBarCode>();
        code->BarType = type;
        code->SetBarCode(QStringLiteral("12345678"));
        code->setBounds(bounds);
        return w.activeEditor()->addObject(std::move(code));
    };
    const CardObject *qr = makeCode(barcode::bcQRCode, QRect(40, 40, 120, 120));
    w.designer()->setSelection({qr});
    drag(w, QPointF(160, 160), QPointF(200, 170)); // corner: the larger side
    QCOMPARE(qr->bounds(), QRect(40, 40, 160, 160));
    drag(w, QPointF(200, 120), QPointF(184, 120)); // right edge
    QCOMPARE(qr->bounds(), QRect(40, 40, 144, 144));
    // Dragging the top-left to (24, 56) gives 160 wide and 128 high. The square of 160 is kept
    // against the fixed corner at (184, 184), so the top becomes 24.
    drag(w, QPointF(40, 40), QPointF(24, 56));     // top-left: the bottom-right corner stays
    QCOMPARE(qr->bounds(), QRect(24, 24, 160, 160));

    const CardObject *linear = makeCode(barcode::bcCode39, QRect(400, 40, 120, 120));
    w.designer()->setSelection({linear});
    // The same corner drag on a Code 39 keeps both snapped sides, 160 × 128.
    drag(w, QPointF(520, 160), QPointF(560, 168));
    QCOMPARE(linear->bounds(), QRect(400, 40, 160, 128));
}

// The copied barcode is locked (Tag 1). It is pasted onto a second page made current.
void TestDesigner::pasteKeepsPropertiesAndUndoes()
{
    Fixture f;
    TMain_F w;
    w.show();
    auto code = std::make_unique<TBarCode>();
    code->SetBarCode(QStringLiteral("987654"));
    code->setBounds(QRect(8, 8, 100, 40));
    code->Tag = 1;
    const CardObject *original = w.activeEditor()->addObject(std::move(code));
    w.designer()->setSelection({original});
    w.action(QStringLiteral("atCopy"))->trigger();

    w.CreatePage(QStringLiteral("背面"), 300, 200, 72);
    w.PageControl1()->setCurrentIndex(0);
    w.PageControl1()->setCurrentIndex(1);
    QCOMPARE(w.designer()->designedPage(), w.PageSurfaceAt(1));
    w.setModified(false);
    w.action(QStringLiteral("atPaste"))->trigger();
    const TEditor_F *back = w.ActivePageSurface();
    QCOMPARE(back->objectCount(), 1);
    auto *pasted = static_cast<const TBarCode *>(back->objectAt(0));
    QCOMPARE(pasted->kind(), ObjectKind::BarCode);
    QCOMPARE(pasted->BarCode(), QStringLiteral("987654"));
    QCOMPARE(pasted->bounds().topLeft(), QPoint(8, 8));
    // The pasted object keeps its own properties, so AutoWidth stays as the copied one had it and
    // is not turned on as on insertion.
    QVERIFY(!pasted->AutoWidth); // no insertion defaults
    QCOMPARE(pasted->Tag, 1);
    // The lock comes with the Tag, so the pasted copy may only be selected.
    QCOMPARE(w.designer()->allowedFor(pasted), int(DesignSurface::AllowSelect));
    QVERIFY(w.isModified());

    // Pasting again on the same page gives the copy a name of its own.
    w.action(QStringLiteral("atPaste"))->trigger();
    QCOMPARE(back->objectCount(), 2);
    QVERIFY(back->objectAt(0)->Name != back->objectAt(1)->Name);
    // Each paste is one undo step, so two undos empty the page and clear the selection.
    w.action(QStringLiteral("atUndoCmd"))->trigger();
    w.action(QStringLiteral("atUndoCmd"))->trigger();
    QCOMPARE(back->objectCount(), 0);
    QVERIFY(w.designer()->selection().isEmpty());
}

// Both shapes are cut in one step.
void TestDesigner::deleteUndoRedo()
{
    Fixture f;
    TMain_F w;
    w.show();
    auto bottom = std::make_unique<TShape>();
    bottom->setBounds(QRect(0, 0, 10, 10));
    bottom->Name = QStringLiteral("底");
    w.activeEditor()->addObject(std::move(bottom));
    addShape(w, QRect(20, 0, 10, 10));
    DesignSurface *d = w.designer();
    d->selectAll();
    w.action(QStringLiteral("atCut"))->trigger();
    QCOMPARE(w.ActivePageSurface()->objectCount(), 0);
    // Ctrl+Z and Ctrl+Y run the edit menu's "撤消" and "重做".
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(view(w), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.ActivePageSurface()->objectCount(), 2);
    // Undo restores the objects in their old order and selects both.
    QCOMPARE(w.ActivePageSurface()->objectAt(0)->Name, QStringLiteral("底"));
    QCOMPARE(d->selection().size(), 2);
    QTest::keyClick(view(w), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(w.ActivePageSurface()->objectCount(), 0);
    // Nothing selected: the commands do nothing.
    w.action(QStringLiteral("atDelControl"))->trigger();
    d->undo();
    QCOMPARE(w.ActivePageSurface()->objectCount(), 2);
}

void TestDesigner::gridDialog_data()
{
    // Steps from 2 to 255 are accepted. The rows below and above that range, text, fractions and
    // an empty field are all refused.
    QTest::addColumn<QString>("stepX");
    QTest::addColumn<bool>("show");
    QTest::addColumn<int>("storedX"); // -1: OK is refused with a message, nothing is stored
    QTest::addColumn<bool>("staysOpen"); // OK refused: the dialog is still up and gets cancelled
    QTest::newRow("smallest") << "2" << true << 2 << false;
    QTest::newRow("hidden") << "20" << false << 20 << false;
    QTest::newRow("largest") << "255" << true << 255 << false;
    QTest::newRow("below the smallest") << "1" << true << -1 << true;
    QTest::newRow("above 8 bits") << "256" << true << -1 << true;
    QTest::newRow("not a number") << "abc" << false << -1 << true;
    QTest::newRow("not whole") << "8.5" << false << -1 << true;
    QTest::newRow("empty") << "" << false << -1 << true;
}

void TestDesigner::gridDialog()
{
    QFETCH(QString, stepX);
    QFETCH(bool, show);
    QFETCH(int, storedX);
    QFETCH(bool, staysOpen);
    Fixture f;
    TMain_F w;
    w.show();
    QString prefill;
    bool stayedOpen = false;
    // The single shot runs once the modal dialog's own event loop has started, so it can fill in
    // the fields and answer the dialog.
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<TSetGrid_F *>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        QCOMPARE(dlg->windowTitle(), QStringLiteral("网格设置"));
        prefill = dlg->Edit1()->text() + QLatin1Char(',') + dlg->Edit2()->text();
        dlg->Edit1()->setText(stepX);
        dlg->Edit2()->setText(QStringLiteral("12"));
        dlg->CheckBox1()->setChecked(show);
        dlg->accept();
        // A refused OK leaves the dialog visible, so it is cancelled to let the trigger return.
        stayedOpen = dlg->isVisible();
        if (stayedOpen)
            dlg->reject();
    });
    w.action(QStringLiteral("atGridSet"))->trigger();
    // Before any settings are stored, the dialog opens with both steps at 8.
    QCOMPARE(prefill, QStringLiteral("8,8"));
    QCOMPARE(stayedOpen, staysOpen);
    const QString file = GridOptions::filePath(paths::programFolder());
    // A refused OK gives one message and writes no settings file to the program folder.
    if (storedX < 0) {
        QCOMPARE(f.messages.size(), 1);
        QVERIFY(!QFileInfo::exists(file));
        return;
    }
    const GridOptions stored = GridOptions::load(paths::programFolder());
    QCOMPARE(stored, (GridOptions{storedX, 12, show}));
    QCOMPARE(w.designer()->gridStepX(), storedX);
    // The snapping check is run only for steps up to 100.
    if (storedX > 100)
        return;

    // Snapping follows the new step whether the grid is drawn or not.
    const CardObject *obj = addShape(w, QRect(0, 0, 30, 30));
    // Moving by 2 × step + 3 leaves the left 3 past a grid line, so it snaps back to 2 × step: for
    // step 20, 43 snaps to 40. For step 2 the extra 3 is left out, since it is more than a whole
    // step.
    drag(w, QPointF(5, 5), QPointF(5 + storedX * 2 + (storedX > 2 ? 3 : 0), 5));
    QCOMPARE(obj->Left, storedX * 2);
}

void TestDesigner::alignAndSize()
{
    // Plain shapes with no window: AlignObjects and SizeObjects take the first object, a, as the
    // reference.
    TShape a, b, c;
    a.setBounds(QRect(10, 10, 20, 20));
    b.setBounds(QRect(50, 40, 40, 10));
    c.setBounds(QRect(200, 90, 10, 30));
    const QList<CardObject *> objects{&a, &b, &c};
    // The right sides line up on a's right at 30, so b (40 wide) goes to −10 and c to 20. The
    // centres line up on a's middle at 20, so b (10 high) goes to 15 and c (30 high) to 5.
    AlignObjects(objects, AlignChoice::RightBottom, AlignChoice::Centers, QSize(300, 200));
    QCOMPARE(b.bounds(), QRect(-10, 15, 40, 10));
    QCOMPARE(c.bounds(), QRect(20, 5, 10, 30));
    AlignObjects(objects, AlignChoice::CenterInWindow, AlignChoice::NoChange, QSize(300, 200));
    QCOMPARE(b.Left, 130); // the group spans -10..30 and is centred on a 300 wide page
    a.setBounds(QRect(0, 0, 10, 10));
    b.setBounds(QRect(7, 0, 10, 10));
    c.setBounds(QRect(100, 0, 10, 10));
    // a spans 0 to 10 and c spans 100 to 110. The free space is 110 − 30 = 80, shared into two
    // gaps of 40, so b starts at 10 + 40 = 50.
    AlignObjects(objects, AlignChoice::SpaceEqually, AlignChoice::NoChange, QSize(300, 200));
    QCOMPARE(b.Left, 50);
    b.Width = 25; // the largest is neither the first nor the last
    // The width grows to b's 25; the height is set to the given value of 33.
    SizeObjects(objects, SizeChoice::GrowToLargest, 0, SizeChoice::Value, 33);
    QCOMPARE(QSize(a.Width, a.Height), QSize(25, 33));
    QCOMPARE(QSize(c.Width, c.Height), QSize(25, 33));
    b.Width = 4;
    SizeObjects(objects, SizeChoice::ShrinkToSmallest, 0, SizeChoice::NoChange, 0);
    QCOMPARE(a.Width, 4);
}

// "对齐网格", "对象提前" and "对象提后" from the menu: the grid moves only what may move, the
// order commands keep the selected objects' order among themselves, and each is one undo step.
void TestDesigner::orderAndGridVerbs()
{
    Fixture f;
    TMain_F w;
    w.show();
    DesignSurface *d = w.designer();
    // With a grid step of 8, a at (13, 5) snaps to (16, 8) and b at (30, 43) to (32, 40). c is
    // locked first, and e is not selected.
    d->setGridStepX(8);
    d->setGridStepY(8);
    const CardObject *a = addShape(w, QRect(13, 5, 20, 20));
    const CardObject *b = addShape(w, QRect(30, 43, 20, 20));
    const CardObject *c = addShape(w, QRect(67, 61, 20, 20));
    const CardObject *e = addShape(w, QRect(100, 100, 20, 20));
    const TEditor_F *page = w.ActivePageSurface();
    d->setSelection({c});
    w.action(QStringLiteral("atLock"))->trigger();

    d->setSelection({a, b, c});
    w.action(QStringLiteral("atAlignToGrid"))->trigger();
    QCOMPARE(a->bounds(), QRect(16, 8, 20, 20));
    QCOMPARE(b->bounds(), QRect(32, 40, 20, 20));
    QCOMPARE(c->bounds(), QRect(67, 61, 20, 20)); // locked
    // Undo rebuilds the page's objects: take them again by place.
    w.action(QStringLiteral("atUndoCmd"))->trigger();
    a = page->objectAt(0);
    b = page->objectAt(1);
    c = page->objectAt(2);
    e = page->objectAt(3);
    QCOMPARE(a->bounds(), QRect(13, 5, 20, 20));
    QCOMPARE(b->bounds(), QRect(30, 43, 20, 20));

    // Lists the page's objects from back to front.
    auto order = [page] {
        QList<const CardObject *> objects;
        for (int i = 0; i < page->objectCount(); ++i)
            objects.append(page->objectAt(i));
        return objects;
    };
    d->setSelection({b, a}); // selected in the other order: the page order among them stays
    w.action(QStringLiteral("atBringToFront"))->trigger();
    // The selected objects keep their page order, a before b, whichever order they were selected
    // in.
    QCOMPARE(order(), (QList<const CardObject *>{c, e, a, b}));
    w.action(QStringLiteral("atSendToBack"))->trigger();
    QCOMPARE(order(), (QList<const CardObject *>{a, b, c, e}));
    d->setSelection({e});
    w.action(QStringLiteral("atSendToBack"))->trigger();
    QCOMPARE(order(), (QList<const CardObject *>{e, a, b, c}));
    // This undo takes back only the last send-to-back, so e is last again and a, unaligned, is
    // first.
    w.action(QStringLiteral("atUndoCmd"))->trigger();
    QCOMPARE(page->objectAt(3)->bounds(), QRect(100, 100, 20, 20));
    QCOMPARE(page->objectAt(0)->bounds(), QRect(13, 5, 20, 20));
}

void TestDesigner::alignAndSizeDialogsThroughMenu_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("firstChoice");  // horizontal / width
    QTest::addColumn<int>("secondChoice"); // vertical / height
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QList<QRect>>("after");
    // The first rect is the reference. In the first row, all left sides move to 10. The bottoms
    // line up on 30: b (10 high) moves to 20 and c (30 high) to 0.
    const QList<QRect> before{QRect(10, 10, 20, 20), QRect(50, 40, 40, 10), QRect(120, 90, 10, 30)};
    QTest::newRow("left sides, bottoms") << "atAlign" << int(AlignChoice::LeftTop) << int(AlignChoice::RightBottom)
                                         << true
                                         << QList<QRect>{QRect(10, 10, 20, 20), QRect(10, 20, 40, 10),
                                                         QRect(10, 0, 10, 30)};
    QTest::newRow("align cancelled") << "atAlign" << int(AlignChoice::Centers) << int(AlignChoice::Centers) << false
                                     << before;
    // Width grows to the largest, 40, and height shrinks to the smallest, 10, so every box becomes
    // 40 × 10.
    QTest::newRow("grow to largest, shrink to smallest")
        << "atSize" << int(SizeChoice::GrowToLargest) << int(SizeChoice::ShrinkToSmallest) << true
        << QList<QRect>{QRect(10, 10, 40, 10), QRect(50, 40, 40, 10), QRect(120, 90, 40, 10)};
    QTest::newRow("shrink width, grow height")
        << "atSize" << int(SizeChoice::ShrinkToSmallest) << int(SizeChoice::GrowToLargest) << true
        << QList<QRect>{QRect(10, 10, 10, 30), QRect(50, 40, 10, 30), QRect(120, 90, 10, 30)};
}

// "对齐..." and "大小..." open the designer's dialogs; the choices made there with the mouse
// apply to the selection, its first object being the reference.
void TestDesigner::alignAndSizeDialogsThroughMenu()
{
    QFETCH(QString, command);
    QFETCH(int, firstChoice);
    QFETCH(int, secondChoice);
    QFETCH(bool, accept);
    QFETCH(QList<QRect>, after);
    Fixture f;
    TMain_F w;
    w.show();
    QList<const CardObject *> objects{addShape(w, QRect(10, 10, 20, 20)), addShape(w, QRect(50, 40, 40, 10)),
                                addShape(w, QRect(120, 90, 10, 30))};
    w.designer()->setSelection(objects);
    bool answered = false;
    // Inside the modal dialog, the radio button named choice<n> is picked in each of the two group
    // boxes. The buttons are clicked near their left edge, and the dialog is closed with its OK or
    // Cancel button, found by its text.
    QTimer::singleShot(0, [&] {
        QDialog *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        QCOMPARE(dlg->objectName(), command == QLatin1String("atAlign") ? QStringLiteral("TAlignDialog")
                                                                         : QStringLiteral("TSizeDialog"));
        const QList<QGroupBox *> boxes = dlg->findChildren<QGroupBox *>();
        QCOMPARE(boxes.size(), 2);
        const int choices[2] = {firstChoice, secondChoice};
        for (int i = 0; i < 2; ++i) {
            auto *radio = boxes.at(i)->findChild<QRadioButton *>(QStringLiteral("choice%1").arg(choices[i]));
            QVERIFY(radio);
            QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(5, radio->height() / 2));
            QVERIFY(radio->isChecked());
        }
        for (QAbstractButton *b : dlg->findChild<QDialogButtonBox *>()->buttons()) {
            if (b->text() == (accept ? QStringLiteral("确定") : QStringLiteral("取消")))
                QTest::mouseClick(b, Qt::LeftButton);
        }
        answered = true;
    });
    w.action(command)->trigger();
    // answered shows that the dialog opened and was answered before trigger returned.
    QVERIFY(answered);
    for (int i = 0; i < objects.size(); ++i)
        QCOMPARE(objects.at(i)->bounds(), after.at(i));
}

QTEST_MAIN(TestDesigner)
#include "tst_designer.moc"
