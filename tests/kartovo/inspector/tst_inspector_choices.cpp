// Rows of the inspector that choose among names: the barcode type list (grouped, whole names,
// filtered by typing) and the pattern row, which takes only fields the template has and whose
// fields the designer's page shows.
#include "support_inspector.h"
#include "support/TestSupport.h"

#include "inspector/Inspector_U.h"

#include "barcode/Barcode.h"
#include "document/CardObjects.h"
#include "designer/PageView.h"
#include "document/Editor_U.h"
#include "document/TemplateDocument.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QSet>
#include <QTableWidget>
#include <QtTest>

using Grid = TInspector_F::Grid;

class TestInspectorChoices : public QObject
{
    Q_OBJECT
private slots:
    void barcodeTypeList();
    void patternFieldCheck_data();
    void patternFieldCheck();
    void pageShowsFieldValues();
};

// The type row's list: every symbology once under its heading, each name whole at the list's
// width, and typing part of a name leaves the names that hold it.
void TestInspectorChoices::barcodeTypeList()
{
    ErrorLog log;
    TEditor_F page(QStringLiteral("正面"), 1011, 638, 300);
    auto *bar = static_cast<TBarCode *>(page.addObject(std::make_unique<TBarCode>()));
    bar->SetBarCode(QStringLiteral("12345678"));
    TInspector_F inspector;
    inspector.show();
    inspector.ShowPage(&page);
    inspector.ShowObject(bar);
    QTableWidget *table = inspector.grid(Grid::BarcodeGrid);
    const int row = inspector.rowOf(Grid::BarcodeGrid, QStringLiteral("类型"));
    table->editItem(table->item(row - 1, 1));
    auto *combo = qobject_cast<QComboBox *>(table->indexWidget(table->model()->index(row - 1, 1)));
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), QStringLiteral("Code 39"));

    QStringList names, headings;
    for (int i = 0; i < combo->count(); ++i) {
        const bool choosable = combo->model()->flags(combo->model()->index(i, 0)) & Qt::ItemIsEnabled;
        (choosable ? names : headings) << combo->itemText(i);
    }
    QCOMPARE(headings, (QStringList{QStringLiteral("一维码"), QStringLiteral("二维码")}));
    QCOMPARE(combo->findText(QStringLiteral("二维码")), barcode::kLinearTypeCount + 1);
    QCOMPARE(names.size(), barcode::kBarTypeCount);
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    QVERIFY(names.contains(QStringLiteral("QR 码")));

    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY(view->isVisible());
    for (int i = 0; i < combo->count(); ++i) {
        const QModelIndex index = view->model()->index(i, 0);
        const int needed = view->sizeHintForIndex(index).width();
        QVERIFY2(needed <= view->viewport()->width(),
                 qPrintable(QStringLiteral("%1: %2 > %3").arg(combo->itemText(i)).arg(needed).arg(view->viewport()->width())));
    }
    combo->hidePopup();

    // Typing filters; a name picked from the filtered list sets the type.
    QCompleter *completer = combo->completer();
    QVERIFY(completer);
    completer->setCompletionPrefix(QStringLiteral("qr"));
    QCOMPARE(completer->completionCount(), 1);
    QCOMPARE(completer->currentCompletion(), QStringLiteral("QR 码"));
    completer->setCompletionPrefix(QStringLiteral("128"));
    QCOMPARE(completer->completionCount(), 6);
    combo->lineEdit()->setText(QStringLiteral("QR 码"));
    QCOMPARE(bar->BarType, int(barcode::bcQRCode));
    QVERIFY(log.errors().isEmpty());
    QVERIFY(log.notes().isEmpty());

    // Left with a text that names no type: refused, and the edit goes back to the type the
    // row showed when it was opened.
    combo->lineEdit()->setText(QStringLiteral("qr"));
    QMetaObject::invokeMethod(table, "closeEditor", Q_ARG(QWidget *, combo),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(bar->BarType, int(barcode::bcCode39));
    QCOMPARE(inspector.value(Grid::BarcodeGrid, QStringLiteral("类型")), QStringLiteral("Code 39"));
    QCOMPARE(log.notes(), QStringList{QStringLiteral("“类型”中没有“qr”，请从列表中选择。")});
}

void TestInspectorChoices::patternFieldCheck_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("fields");   // the template's
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("note");         // the refusal, empty when taken
    const QStringList fields{QStringLiteral("姓名"), QStringLiteral("工号"), QStringLiteral("Dept")};
    const int text = int(ObjectKind::Text), bar = int(ObjectKind::BarCode);
    QTest::newRow("known fields") << text << fields << "{姓名}（{工号}）" << "";
    QTest::newRow("letter case") << bar << fields << "{姓名}{dept}" << "";
    QTest::newRow("literal braces") << text << fields << "{{编号}}" << "";
    QTest::newRow("unknown field") << text << fields << "{姓名}{编号}"
        << "“组合内容”中的字段“编号”不是模板的字段。模板的字段：姓名、工号、Dept";
    QTest::newRow("unknown field, barcode") << bar << fields << "{编号}"
        << "“组合内容”中的字段“编号”不是模板的字段。模板的字段：姓名、工号、Dept";
    QTest::newRow("no fields") << text << QStringList() << "{姓名}"
        << "“组合内容”中的字段“姓名”不是模板的字段。模板的字段：（模板还没有字段）";
    QTest::newRow("malformed") << text << fields << "{姓名" << "“组合内容”无法使用：第 1 个字符";
}

// A pattern is checked where it is typed: one naming a field the template lacks is refused when
// the cell is left, the message lists the template's fields, and the object keeps its pattern.
void TestInspectorChoices::patternFieldCheck()
{
    QFETCH(int, kind);
    QFETCH(QStringList, fields);
    QFETCH(QString, typed);
    QFETCH(QString, note);
    ErrorLog log;
    TemplateDocument document;
    std::vector<FieldEntry> entries;
    for (const QString &name : fields)
        entries.push_back(FieldEntry{name, 20, 0});
    document.setFields(entries);
    TEditor_F page(QStringLiteral("正面"), 1011, 638, 300);
    CardObject *obj = kind == int(ObjectKind::Text) ? page.addObject(std::make_unique<TAALabel>())
                                                   : page.addObject(std::make_unique<TBarCode>());
    obj->Pattern = QStringLiteral("{工号}");
    const Grid grid = kind == int(ObjectKind::Text) ? Grid::TextGrid : Grid::BarcodeGrid;
    TInspector_F inspector;
    inspector.setDocument(&document);
    inspector.show();
    inspector.ShowPage(&page);
    inspector.ShowObject(obj);

    QTableWidget *table = inspector.grid(grid);
    const int row = inspector.rowOf(grid, QStringLiteral("组合内容"));
    QTableWidgetItem *item = table->item(row - 1, 1);
    table->editItem(item);
    auto *edit = qobject_cast<QLineEdit *>(table->indexWidget(table->model()->index(row - 1, 1)));
    QVERIFY(edit);
    retype(edit, typed);
    QMetaObject::invokeMethod(table, "closeEditor", Q_ARG(QWidget *, edit),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    if (note.isEmpty()) {
        QCOMPARE(obj->Pattern, typed);
        QVERIFY2(log.notes().isEmpty(), qPrintable(log.notes().join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(obj->Pattern, QStringLiteral("{工号}"));
        QCOMPARE(inspector.value(grid, QStringLiteral("组合内容")), QStringLiteral("{工号}"));
        QCOMPARE(log.notes().size(), 1);
        QVERIFY2(log.notes().first().startsWith(note), qPrintable(log.notes().first()));
    }
    QVERIFY(log.errors().isEmpty());
}

namespace {

// A page with one text object of the given caption, binding and pattern.
std::unique_ptr<TEditor_F> pageWith(const QString &caption, const QString &hint, const QString &pattern)
{
    auto page = std::make_unique<TEditor_F>(QStringLiteral("正面"), 400, 120, 96);
    auto text = std::make_unique<TAALabel>();
    text->Caption = caption;
    text->Hint = hint;
    text->Pattern = pattern;
    text->Font.Size = 14;
    text->setBounds(QRect(10, 10, 380, 60));
    text->AutoSize = false;
    text->Effect.Transparent = true;
    page->addObject(std::move(text));
    return page;
}

} // namespace

// The designer's page shows a bound or composed object with its fields' names where the merge
// puts their values; the stored caption stays.
void TestInspectorChoices::pageShowsFieldValues()
{
    auto shown = [](TEditor_F &page) {
        PageView view(&page);
        view.refresh();
        return view.grab().toImage();
    };
    auto composed = pageWith(QStringLiteral("新建文本"), QString(), QStringLiteral("{姓名}（{工号}）"));
    auto bound = pageWith(QStringLiteral("新建文本"), QStringLiteral("姓名"), QString());
    auto plain = pageWith(QStringLiteral("新建文本"), QString(), QString());
    const QImage asComposed = shown(*pageWith(QStringLiteral("【姓名】（【工号】）"), QString(), QString()));
    const QImage asBound = shown(*pageWith(QStringLiteral("【姓名】"), QString(), QString()));
    QCOMPARE(shown(*composed), asComposed);
    QCOMPARE(shown(*bound), asBound);
    QVERIFY(shown(*plain) != asBound);
    QCOMPARE(static_cast<TAALabel *>(composed->objectAt(0))->Caption, QStringLiteral("新建文本"));
}

QTEST_MAIN(TestInspectorChoices)
#include "tst_inspector_choices.moc"
