// The inspector's grid driven as a person drives it: typing into a value cell, picking from
// its drop-down list, leaving the cell.
#pragma once

#include "inspector/Inspector_U.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

// Ends editing the way leaving the cell does.
inline void closeEditor(QTableWidget *table, QWidget *editor)
{
    QMetaObject::invokeMethod(table, "closeEditor", Q_ARG(QWidget *, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opens the value cell's editor, replaces its text by typing, then closes the editor.
inline void typeInto(TInspector_F &inspector, TInspector_F::Grid which, const QString &key, const QString &text)
{
    QTableWidget *table = inspector.grid(which);
    const int row = inspector.rowOf(which, key);
    QVERIFY2(row > 0, qPrintable(key));
    QTableWidgetItem *item = table->item(row - 1, 1);
    table->setCurrentItem(item);
    table->editItem(item);
    QWidget *editor = table->indexWidget(table->model()->index(row - 1, 1));
    QVERIFY(editor);
    QLineEdit *edit = qobject_cast<QLineEdit *>(editor);
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        edit = combo->lineEdit();
    QVERIFY(edit);
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
    closeEditor(table, editor);
}

// Picks a choice from the drop-down list of a row.
inline void pick(TInspector_F &inspector, TInspector_F::Grid which, const QString &key, const QString &choice)
{
    QTableWidget *table = inspector.grid(which);
    const int row = inspector.rowOf(which, key);
    QVERIFY(row > 0);
    QTableWidgetItem *item = table->item(row - 1, 1);
    table->editItem(item);
    auto *combo = qobject_cast<QComboBox *>(table->indexWidget(table->model()->index(row - 1, 1)));
    QVERIFY2(combo, qPrintable(key));
    const int i = combo->findText(choice);
    QVERIFY2(i >= 0, qPrintable(choice));
    combo->setCurrentIndex(i);
    closeEditor(table, combo);
}
