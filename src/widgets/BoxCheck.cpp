/*
 * Lets a dialog refuse one box's value: an empty problem accepts it; otherwise the problem is
 * shown, and the box regains focus with its text selected.
 */
#include "BoxCheck.h"

#include "Dialogs.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QWidget>

bool acceptBox(QWidget *box, const QString &problem)
{
    if (problem.isEmpty())
        return true;
    Dialogs::information(box->window(), problem);
    box->setFocus(Qt::OtherFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        edit->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(box))
        spin->selectAll();
    return false;
}
