/*
 * A dialog asking for a name for a page copy. It uses the same length validator as the page
 * dialogs, and OK closes it only when the name is not empty.
 */
#include "PageSaveAs_U.h"

#include "PageNameValidator.h"
#include "widgets/DialogButtons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QPushButton>

TPageSaveAs_F::TPageSaveAs_F(QWidget *parent)
    : QDialog(parent), edt_Name(new QLineEdit(this))
{
    setWindowTitle(tr("页面另存为"));
    edt_Name->setObjectName(QStringLiteral("edt_Name"));
    edt_Name->setValidator(new CodePageLengthValidator(kPageNameLimit, edt_Name));

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(tr("名称："), this));
    nameRow->addWidget(edt_Name);

    const OkCancelButtons buttons = makeOkCancelButtons(this);
    // OK is bound to the overridden accept, not QDialog::accept, so the empty-name check cannot be
    // skipped.
    connect(buttons.ok, &QPushButton::clicked, this, &TPageSaveAs_F::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addLayout(buttons.row);
}

void TPageSaveAs_F::accept()
{
    // On an empty name the message is shown and the dialog stays open.
    if (PageNameGiven(this, edt_Name->text()))
        QDialog::accept();
}
