/*
 * Dialog asking for a page name. The name box refuses, as text is typed, any name whose
 * CodePageLength exceeds kPageNameLimit. OK goes through accept, which keeps the dialog open on an
 * empty name.
 */
#include "PageSaveAs_U.h"

#include "PageNameValidator.h"
#include "app/Dialogs.h"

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
    // The validator is parented to the edit, which owns and deletes it.
    edt_Name->setValidator(new CodePageLengthValidator(kPageNameLimit, edt_Name));

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(tr("名称："), this));
    nameRow->addWidget(edt_Name);

    auto *ok = new QPushButton(tr("确定"), this);
    auto *cancel = new QPushButton(tr("取消"), this);
    ok->setDefault(true);
    // Bound to the override, so an empty name never closes the dialog.
    connect(ok, &QPushButton::clicked, this, &TPageSaveAs_F::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addLayout(buttons);
}

void TPageSaveAs_F::accept()
{
    // The validator bounds only the length, so an empty text reaches here. A name of blanks is not
    // empty and passes.
    if (edt_Name->text().isEmpty()) {
        Dialogs::information(this, tr("页面名称不能为空！"));
        return;
    }
    QDialog::accept();
}
