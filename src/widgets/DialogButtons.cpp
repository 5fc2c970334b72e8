/*
 * Builds translated OK and Cancel buttons as children of owner, plus a parentless row layout
 * (stretch, OK, Cancel) that the caller must add to its own layout; OK becomes the default button.
 */
#include "widgets/DialogButtons.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>

OkCancelButtons makeOkCancelButtons(QWidget *owner, const char *okName, const char *cancelName)
{
    OkCancelButtons b;
    b.ok = new QPushButton(QCoreApplication::translate("Dialogs", "确定"), owner);
    b.cancel = new QPushButton(QCoreApplication::translate("Dialogs", "取消"), owner);
    if (okName)
        b.ok->setObjectName(QString::fromLatin1(okName));
    if (cancelName)
        b.cancel->setObjectName(QString::fromLatin1(cancelName));
    b.ok->setDefault(true);
    b.row = new QHBoxLayout;
    b.row->addStretch();
    b.row->addWidget(b.ok);
    b.row->addWidget(b.cancel);
    return b;
}
