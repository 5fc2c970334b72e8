// Every edit of a page, made the way a person makes it (a row of the inspector of each kind, a
// drag, a paste, the lock command, the page's own rows, a rename), is one change of the
// document's page: the views are told once, the template is marked modified, and undo and
// redo take the page back and forth with the views following.
#include "support_designer.h"
#include "kartovo/inspector/support_grid.h"

#include "designer/DesignSurface.h"
#include "document/PageEditor.h"
#include "document/TemplateDocument.h"

#include <QAction>
#include <QImage>
#include <QSignalSpy>
#include <QTabWidget>

namespace {

using Grid = TInspector_F::Grid;

enum class Act {
    Type,      // type into a row of the grid of the selected object, or of the page
    Pick,      // pick from a row's list
    Drawn,     // a drawn row's dialog
    Drag,
    Paste,
    Lock,
    Rename,
};

// A page with one object of each kind, added as the user would.
void fillPage(TMain_F &w)
{
    PageEditor *editor = w.activeEditor();
    auto text = std::make_unique<TAALabel>();
    text->setBounds(QRect(20, 20, 100, 30));
    text->AutoSize = false;
    editor->addObject(std::move(text));
    auto code = std::make_unique<TBarCode>();
    code->SetBarCode(QStringLiteral("12345678"));
    code->setBounds(QRect(20, 80, 160, 40));
    editor->addObject(std::move(code));
    auto image = std::make_unique<TRotateImage>();
    image->setBounds(QRect(200, 20, 60, 80));
    editor->addObject(std::move(image));
    auto shape = std::make_unique<TShape>();
    shape->setBounds(QRect(200, 120, 48, 48));
    editor->addObject(std::move(shape));
    auto line = std::make_unique<TLMDTechnicalLine>();
    line->setBounds(QRect(20, 200, 200, 8));
    editor->addObject(std::move(line));
}

} // namespace

class TestChanges : public QObject
{
    Q_OBJECT
private slots:
    void oneChangeUndoneAndRedone_data();
    void oneChangeUndoneAndRedone();
};

void TestChanges::oneChangeUndoneAndRedone_data()
{
    QTest::addColumn<int>("act");
    QTest::addColumn<int>("object");   // index of the object selected; -1: none (the page grid)
    QTest::addColumn<QString>("key");  // the row
    QTest::addColumn<QString>("value"); // typed, picked; for a drawn row what its dialog gives
    QTest::addColumn<PageChanges>("what");
    const PageChanges objects = PageChange::Objects;
    const int text = 0, code = 1, image = 2, shape = 3, line = 4, page = -1;
    QTest::newRow("text, typed") << int(Act::Type) << text << "文本" << "X" << objects;
    QTest::newRow("text, number") << int(Act::Type) << text << "透明度" << "5" << objects;
    QTest::newRow("text, millimetres") << int(Act::Type) << text << "宽度（毫米）" << "9" << objects;
    QTest::newRow("text, yes or no") << int(Act::Pick) << text << "水平镜像" << "是" << objects;
    QTest::newRow("text, binding") << int(Act::Pick) << text << "数据绑定" << "姓名" << objects;
    QTest::newRow("text, pattern") << int(Act::Type) << text << "组合内容" << "{ID}" << objects;
    QTest::newRow("text, font") << int(Act::Drawn) << text << "字体" << "Noto Serif CJK SC" << objects;
    QTest::newRow("text, colour") << int(Act::Drawn) << text << "文字背景颜色" << "#ff0000" << objects;
    QTest::newRow("barcode, type") << int(Act::Pick) << code << "类型" << "Code 128 B" << objects;
    QTest::newRow("barcode, choice") << int(Act::Pick) << code << "文字位置" << "右上角" << objects;
    QTest::newRow("barcode, value") << int(Act::Type) << code << "值" << "7" << objects;
    QTest::newRow("image, angle") << int(Act::Type) << image << "旋转角度" << "9" << objects;
    QTest::newRow("image, fit") << int(Act::Pick) << image << "适应方式" << "完整显示" << objects;
    QTest::newRow("image, picture") << int(Act::Drawn) << image << "图像" << "picture" << objects;
    QTest::newRow("shape, hidden") << int(Act::Pick) << shape << "隐藏" << "是" << objects;
    QTest::newRow("shape, lock row") << int(Act::Pick) << shape << "锁定" << "是" << (objects | PageChange::Locks);
    QTest::newRow("line, direction") << int(Act::Pick) << line << "方向" << "从上到下" << objects;
    QTest::newRow("page, width") << int(Act::Type) << page << "宽度（毫米）" << "9" << PageChanges(PageChange::Size);
    QTest::newRow("page, resolution") << int(Act::Type) << page << "像素" << "9"
                                      << (PageChange::Size | PageChange::Resolution);
    QTest::newRow("page, colour") << int(Act::Drawn) << page << "背景颜色" << "#00ff00" << PageChanges(PageChange::Color);
    QTest::newRow("page, name") << int(Act::Type) << page << "页面名称" << "X" << PageChanges(PageChange::Name);
    QTest::newRow("drag") << int(Act::Drag) << shape << "" << "" << objects;
    QTest::newRow("paste") << int(Act::Paste) << code << "" << "" << objects;
    QTest::newRow("lock command") << int(Act::Lock) << line << "" << "" << (objects | PageChange::Locks);
    QTest::newRow("rename") << int(Act::Rename) << page << "" << "反面" << PageChanges(PageChange::Name);
}

void TestChanges::oneChangeUndoneAndRedone()
{
    QFETCH(int, act);
    QFETCH(int, object);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(PageChanges, what);
    Fixture f;
    TMain_F w;
    w.show();
    w.document().setFields({{QStringLiteral("姓名"), 0, 0}, {QStringLiteral("ID"), 0, 0}});
    fillPage(w);
    const TEditor_F *page = w.ActivePageSurface();
    TInspector_F &inspector = *w.inspector();
    DesignSurface *d = w.designer();
    if (object >= 0)
        d->setSelection({page->objectAt(object)});
    const Grid grid = inspector.currentGridKind();
    w.setModified(false);
    const QByteArray before = page->SaveContent();
    const QString nameBefore = page->Caption;
    const QString shownBefore = key.isEmpty() ? QString() : inspector.value(grid, key);
    QSignalSpy changed(&w.document(), &TemplateDocument::pageChanged);

    switch (Act(act)) {
    case Act::Type: typeInto(inspector, grid, key, value); break;
    case Act::Pick: pick(inspector, grid, key, value); break;
    case Act::Drawn: {
        QTemporaryDir pictures;
        const QString file = pictures.filePath(QStringLiteral("照片.png"));
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(file));
        inspector.setColorChooser([&](QWidget *, const QColor &) { return std::optional<QColor>(QColor(value)); });
        inspector.setFontChooser([&](QWidget *, const QFont &) { return std::optional<QFont>(QFont(value, 20)); });
        inspector.setPictureChooser([&](QWidget *) { return file; });
        inspector.editDrawnRow(grid, inspector.rowOf(grid, key));
        break;
    }
    case Act::Drag: drag(w, QPointF(210, 130), QPointF(250, 170)); break;
    case Act::Paste:
        w.action(QStringLiteral("atCopy"))->trigger();
        w.action(QStringLiteral("atPaste"))->trigger();
        break;
    case Act::Lock: w.action(QStringLiteral("atLock"))->trigger(); break;
    case Act::Rename: w.RenameActivePage(value); break;
    }

    // Told once, with what changed; marked modified, the title too.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 0);
    QCOMPARE(changed.at(0).at(1).value<PageChanges>(), what);
    QVERIFY(w.isModified());
    QVERIFY(w.isWindowModified());
    const QByteArray after = page->SaveContent();
    const QString nameAfter = page->Caption;
    QVERIFY(after != before || nameAfter != nameBefore);
    QCOMPARE(f.texts(), QStringList());

    // One step back: the page as it was, and the views show it so.
    w.action(QStringLiteral("atUndoCmd"))->trigger();
    QCOMPARE(changed.count(), 2);
    QCOMPARE(page->SaveContent(), before);
    QCOMPARE(page->Caption, nameBefore);
    QCOMPARE(w.PageControl1()->tabText(0), nameBefore);
    if (!key.isEmpty()) {
        QCOMPARE(inspector.currentGridKind(), grid);
        QCOMPARE(inspector.value(grid, key), shownBefore);
    }
    // And forth again.
    w.action(QStringLiteral("atRedoCmd"))->trigger();
    QCOMPARE(changed.count(), 3);
    QCOMPARE(page->SaveContent(), after);
    QCOMPARE(w.PageControl1()->tabText(0), nameAfter);
    if (object >= 0 && Act(act) != Act::Paste)
        QCOMPARE(d->selection(), QList<const CardObject *>{page->objectAt(object)});
    w.setModified(false);
}

QTEST_MAIN(TestChanges)
#include "tst_changes.moc"
