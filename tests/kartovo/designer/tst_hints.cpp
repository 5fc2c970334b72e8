// Hints of the main window, read where the user sees them: toolbar buttons, menu commands and
// the objects of the designed page; and Ctrl+F12, which stops and starts the designer.
#include "app/Main_U.h"
#include "common/Paths.h"
#include "designer/DesignSurface.h"
#include "designer/PageView.h"
#include "designer/editframe_U.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "widgets/Dialogs.h"

#include <QAction>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

namespace {

struct Fixture
{
    Fixture()
    {
        paths::setProgramFolder(dir.path());
        Dialogs::setHandler([](const Dialogs::Message &) { return true; });
    }
    ~Fixture()
    {
        Dialogs::setHandler({});
        paths::setProgramFolder(QString());
    }
    QTemporaryDir dir;
};

// The hint the page view shows when the mouse rests at a page point.
QString hintAt(PageView *v, QPoint pagePoint)
{
    const QPoint pos = v->toView(pagePoint).toPoint();
    QHelpEvent help(QEvent::ToolTip, pos, v->mapToGlobal(pos));
    QCoreApplication::sendEvent(v, &help);
    // Nothing there: no widget on the way up took the event.
    return help.isAccepted() ? QToolTip::text() : QString();
}

} // namespace

class TestHints : public QObject
{
    Q_OBJECT
private slots:
    void toolbarAndMenuHints_data();
    void toolbarAndMenuHints();
    void objectHints();
    void ctrlF12StopsAndStartsTheDesigner();
};

void TestHints::toolbarAndMenuHints_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<QString>("hint");
    QTest::newRow("save") << "tb_Save" << "atSave" << "保存 (Ctrl+S)";
    QTest::newRow("preview: caption of the command") << "tb_Preview" << "atPreview" << "打印预览 (Ctrl+Shift+P)";
    QTest::newRow("add page: no shortcut") << "tb_AddPage" << "atAddPage" << "新建页";
    QTest::newRow("line tool") << "tb_Line" << "atLine" << "直线";
    QTest::newRow("delete") << "tb_Delete" << "atDelControl" << "删除 (Del)";
}

void TestHints::toolbarAndMenuHints()
{
    QFETCH(QString, button);
    QFETCH(QString, actionName);
    QFETCH(QString, hint);
    Fixture f;
    TMain_F w;
    w.show();
    QCOMPARE(w.toolButton(button)->toolTip(), hint);
    QAction *a = w.action(actionName);
    QCOMPARE(a->toolTip(), hint);
    // Each menu that holds the command shows its hint; one of the menu bar holds it (the page's
    // context menu may too).
    const QList<QObject *> holders = a->associatedObjects();
    int menus = 0;
    for (QObject *o : holders) {
        if (auto *menu = qobject_cast<QMenu *>(o)) {
            if (menu->objectName() != QLatin1String("mi_PageMenu"))
                ++menus;
            QVERIFY2(menu->toolTipsVisible(), qPrintable(menu->title()));
        }
    }
    QCOMPARE(menus, 1);
}

void TestHints::objectHints()
{
    Fixture f;
    TMain_F w;
    w.show();
    PageEditor *page = w.activeEditor();
    auto text = std::make_unique<TAALabel>();
    text->setBounds(QRect(10, 10, 60, 20));
    text->Hint = QStringLiteral("姓名");
    text->Caption = QStringLiteral("姓名栏");
    text->AutoSize = false;
    page->addObject(std::move(text));
    auto circle = std::make_unique<TShape>();
    circle->setBounds(QRect(100, 10, 40, 40));
    circle->Shape = stCircle;
    page->addObject(std::move(circle));
    auto photo = std::make_unique<TRotateImage>();
    photo->setBounds(QRect(10, 100, 40, 50));
    photo->Hint = QStringLiteral("照片");
    page->addObject(std::move(photo));
    PageView *v = w.activeFrame()->pageView();

    QCOMPARE(hintAt(v, QPoint(20, 15)), QStringLiteral("文本：姓名"));
    QCOMPARE(hintAt(v, QPoint(120, 30)), QStringLiteral("圆形"));
    QCOMPARE(hintAt(v, QPoint(20, 120)), QStringLiteral("图片：照片"));
    QCOMPARE(hintAt(v, QPoint(300, 300)), QString()); // bare page
}

void TestHints::ctrlF12StopsAndStartsTheDesigner()
{
    Fixture f;
    TMain_F w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto shape = std::make_unique<TShape>();
    shape->setBounds(QRect(10, 10, 40, 40));
    const CardObject *obj = w.activeEditor()->addObject(std::move(shape));
    PageView *v = w.activeFrame()->pageView();
    DesignSurface *d = w.designer();
    QTest::mouseClick(v, Qt::LeftButton, {}, v->toView(QPointF(20, 20)).toPoint());
    QCOMPARE(d->selection(), QList<const CardObject *>{obj});

    QTest::keyClick(&w, Qt::Key_F12, Qt::ControlModifier);
    QVERIFY(!d->isActive());
    QVERIFY(d->selection().isEmpty());
    QCOMPARE(v->designer(), nullptr);
    // Stopped, the page only shows: a click selects nothing, a drag moves nothing, no hints.
    QTest::mouseClick(v, Qt::LeftButton, {}, v->toView(QPointF(20, 20)).toPoint());
    QVERIFY(d->selection().isEmpty());
    QCOMPARE(hintAt(v, QPoint(20, 20)), QString());

    QTest::keyClick(&w, Qt::Key_F12, Qt::ControlModifier);
    QVERIFY(d->isActive());
    QCOMPARE(v->designer(), d);
    QTest::mouseClick(v, Qt::LeftButton, {}, v->toView(QPointF(20, 20)).toPoint());
    QCOMPARE(d->selection(), QList<const CardObject *>{obj});
    QCOMPARE(obj->bounds(), QRect(10, 10, 40, 40));
}

QTEST_MAIN(TestHints)
#include "tst_hints.moc"
