// Rows of the inspector that choose among names: the barcode type list (grouped, whole names,
// filtered by typing) and the pattern row, which takes only fields the template has.
#include "support_inspector.h"

#include "inspector/Inspector_U.h"

#include "barcode/Barcode.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"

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
    QVERIFY(log.errors.isEmpty());
}

QTEST_MAIN(TestInspectorChoices)
#include "tst_inspector_choices.moc"
