// The data editor's format commands, its zoom box and the fitting of a column or row to its
// content by a double click on its title, driven as a user drives them.
#include "support_tabulix.h"

#include "SheetView.h"
#include "XLSheet_U.h"
#include "data/TableSheetModel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

namespace {

const FieldList kFields{{QStringLiteral("name"), 0, 0}, {QStringLiteral("photo"), 0, 1}};
FieldDef textField(const QString &name) { return FieldDef{name, FieldType::ftString, 255, false}; }

void trigger(TXLSheetDesigner &w, const char *action)
{
    QAction *a = w.findChild<QAction *>(QString::fromLatin1(action));
    QVERIFY2(a, action);
    a->trigger();
}

// A table of two rows, the second name long enough to need a wider column.
void startWithTable(EditorFixture &fx, TXLSheetDesigner &w)
{
    QDir().mkpath(fx.tableFolder());
    writeTable(fx.tablePath(QStringLiteral("t")), {textField(QStringLiteral("name")), textField(QStringLiteral("photo"))},
               {{QStringLiteral("张三"), QStringLiteral("a.jpg")},
                {QStringLiteral("一个相当长而且需要更宽的列才能完整显示的名字"), QStringLiteral("b.jpg")}});
    fx.start(w, kFields);
}

} // namespace

class tst_Format : public QObject
{
    Q_OBJECT

private slots:
    void defaultSizes_data();
    void defaultSizes();
    void zoomBox();
    void doubleClickOnTitleFits();
    void keyboardViewOptions();
};

void tst_Format::defaultSizes_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("typed"); // null: the box is cancelled
    QTest::addColumn<int>("expected");  // the default size afterwards; -1: as before
    QTest::newRow("row height") << "AFRowDefHeight" << "31" << 31;
    QTest::newRow("row height cancelled") << "AFRowDefHeight" << QString() << -1;
    QTest::newRow("column width") << "AFColDefWidth" << "117" << 117;
    QTest::newRow("column width cancelled") << "AFColDefWidth" << QString() << -1;
}

// "行高度..." and "列宽度..." ask for a number starting from the current default; OK sets it
// for every row or column, the title column keeping its width.
void tst_Format::defaultSizes()
{
    QFETCH(QString, action);
    QFETCH(QString, typed);
    QFETCH(int, expected);
    MessageLog log;
    EditorFixture fx;
    TXLSheetDesigner w;
    startWithTable(fx, w);
    const bool rows = action == QLatin1String("AFRowDefHeight");
    QHeaderView *header = rows ? w.grid()->verticalHeader() : w.grid()->horizontalHeader();
    const int before = header->defaultSectionSize();
    const int titleWidth = w.grid()->verticalHeader()->width();
    if (expected < 0)
        expected = before;

    QString caption, prompt;
    int offered = -1;
    onNextDialog([&](QDialog *dlg) {
        caption = dlg->windowTitle();
        prompt = dlg->findChild<QLabel *>(QStringLiteral("NumberLabel"))->text();
        offered = dlg->findChild<QSpinBox *>(QStringLiteral("NumberEdit"))->value();
        auto *edit = dlg->findChild<QLineEdit *>();
        if (typed.isNull()) {
            QTest::keyClick(dlg, Qt::Key_Escape);
            return;
        }
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    trigger(w, qPrintable(action));
    QCOMPARE(caption, rows ? QStringLiteral("行高度") : QStringLiteral("列宽度"));
    QCOMPARE(prompt, rows ? QStringLiteral("输入行的高度:") : QStringLiteral("输入列的宽度:"));
    QCOMPARE(offered, before);
    QCOMPARE(header->defaultSectionSize(), expected);
    for (int i = 0; i < header->count(); ++i)
        QCOMPARE(header->sectionSize(i), expected);
    QCOMPARE(w.grid()->verticalHeader()->width(), titleWidth);
    QVERIFY(log.texts().isEmpty());
}

// The zoom box starts at 100 %; a choice scales the grid's font and sizes and gives the focus
// back to the grid; 100 % again restores them.
void tst_Format::zoomBox()
{
    MessageLog log;
    EditorFixture fx;
    TXLSheetDesigner w;
    startWithTable(fx, w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *zoom = w.findChild<QComboBox *>(QStringLiteral("cb_Zoom"));
    QVERIFY(zoom);
    QCOMPARE(zoom->currentText(), QStringLiteral("100%"));
    SheetView *grid = w.grid();
    const int width = grid->horizontalHeader()->sectionSize(0);
    const int height = grid->verticalHeader()->defaultSectionSize();
    const qreal points = grid->font().pointSizeF();

    zoom->setFocus();
    QTest::keyClick(zoom, Qt::Key_Down); // 125 %
    QCOMPARE(grid->horizontalHeader()->sectionSize(0), qRound(width * 1.25));
    QTest::keyClick(zoom, Qt::Key_Down); // 150 %
    QCOMPARE(zoom->currentText(), QStringLiteral("150%"));
    QCOMPARE(grid->zoom(), 150);
    QVERIFY(grid->hasFocus());
    QCOMPARE(grid->horizontalHeader()->sectionSize(0), qRound(width * 1.5));
    QCOMPARE(grid->verticalHeader()->defaultSectionSize(), qRound(height * 1.5));
    QCOMPARE(grid->font().pointSizeF(), points * 1.5);

    zoom->setFocus();
    QTest::keyClick(zoom, Qt::Key_Up);
    QTest::keyClick(zoom, Qt::Key_Up);
    QCOMPARE(grid->zoom(), 100);
    QCOMPARE(grid->horizontalHeader()->sectionSize(0), width);
    QCOMPARE(grid->verticalHeader()->defaultSectionSize(), height);
    QCOMPARE(grid->font().pointSizeF(), points);
}

// A double click on a column's title fits the column to its widest text; on a row's title,
// the row to its text.
void tst_Format::doubleClickOnTitleFits()
{
    MessageLog log;
    EditorFixture fx;
    TXLSheetDesigner w;
    startWithTable(fx, w);
    w.show();
    SheetView *grid = w.grid();
    QHeaderView *columns = grid->horizontalHeader();
    QHeaderView *rows = grid->verticalHeader();
    columns->resizeSection(0, 30);
    rows->resizeSection(1, 5);
    const int wanted = grid->fontMetrics().horizontalAdvance(w.sheet()->cellText(1, 0));

    const auto middle = [](QHeaderView *h, int section) {
        return h->orientation() == Qt::Horizontal
            ? QPoint(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2)
            : QPoint(h->width() / 2, h->sectionViewportPosition(section) + h->sectionSize(section) / 2);
    };
    QTest::mouseDClick(columns->viewport(), Qt::LeftButton, {}, middle(columns, 0));
    QVERIFY2(columns->sectionSize(0) >= wanted, qPrintable(QString::number(columns->sectionSize(0))));
    QCOMPARE(columns->sectionSize(1), columns->defaultSectionSize()); // the other column stays

    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, middle(rows, 1));
    QVERIFY2(rows->sectionSize(1) >= grid->fontMetrics().height(), qPrintable(QString::number(rows->sectionSize(1))));
    QCOMPARE(rows->sectionSize(0), rows->defaultSectionSize());
}

// Ctrl+G, Ctrl+T and Ctrl+E, typed on the grid, turn the grid lines, the titles and permanent
// editing off and on again; with permanent editing the editor follows the cursor.
void tst_Format::keyboardViewOptions()
{
    MessageLog log;
    EditorFixture fx;
    TXLSheetDesigner w;
    startWithTable(fx, w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    SheetView *grid = w.grid();
    grid->setFocus();
    grid->moveTo(0, 0);

    QTest::keyClick(grid, Qt::Key_G, Qt::ControlModifier);
    QVERIFY(!grid->showGrid());
    QTest::keyClick(grid, Qt::Key_G, Qt::ControlModifier);
    QVERIFY(grid->showGrid());

    QTest::keyClick(grid, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(!grid->horizontalHeader()->isVisible());
    QVERIFY(!grid->verticalHeader()->isVisible());
    QTest::keyClick(grid, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(grid->horizontalHeader()->isVisible());
    QVERIFY(grid->verticalHeader()->isVisible());

    QTest::keyClick(grid, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(grid->permanentEdit());
    QCOMPARE(grid->editMode(), SheetView::EditMode::Editing);
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && editor != grid);
    QTest::keyClick(editor, Qt::Key_Escape);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->currentIndex().row(), 1);
    QCOMPARE(grid->editMode(), SheetView::EditMode::Editing);   // opened on the new cell
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(grid, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(!grid->permanentEdit());
    QTest::keyClick(grid, Qt::Key_Up);
    QCOMPARE(grid->editMode(), SheetView::EditMode::None);
    QCOMPARE(w.sheet()->cellText(0, 0), QStringLiteral("张三"));   // nothing was typed
}

QTEST_MAIN(tst_Format)
#include "tst_Format.moc"
