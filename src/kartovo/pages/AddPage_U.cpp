/*
 * A dialog that asks for the name and the size in millimetres of a new page. The card-size list
 * fills the width and height boxes. The overridden accept refuses an empty name, then parses width
 * and height. It closes only when both numbers are accepted, leaving them in m_widthMm and
 * m_heightMm.
 */
#include "AddPage_U.h"

#include "CardSizeBox.h"
#include "PageNameValidator.h"
#include "widgets/BoxCheck.h"
#include "widgets/DialogButtons.h"

#include "common/NumberText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QPushButton>

TAddPage_F::TAddPage_F(QWidget *parent)
    : QDialog(parent)
    , edt_Name(new QLineEdit(this))
    , edt_Width(new QLineEdit(this))
    , edt_Height(new QLineEdit(this))
{
    setWindowTitle(tr("增加页"));
    edt_Name->setObjectName(QStringLiteral("edt_Name"));
    edt_Width->setObjectName(QStringLiteral("edt_Width"));
    edt_Height->setObjectName(QStringLiteral("edt_Height"));
    // Typing that would make the name longer than kPageNameLimit, as CodePageLength counts it, is
    // refused.
    edt_Name->setValidator(new CodePageLengthValidator(kPageNameLimit, edt_Name));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("名称："), this), 0, 0);
    grid->addWidget(edt_Name, 0, 1, 1, 2);
    // No resolution box is passed, since a page has none; choose skips the resolution when the
    // pointer is null.
    cb_CardSize = new CardSizeBox(edt_Width, edt_Height, nullptr, this);
    grid->addWidget(new QLabel(tr("证件尺寸："), this), 1, 0);
    grid->addWidget(cb_CardSize, 1, 1, 1, 2);
    grid->addWidget(new QLabel(tr("宽："), this), 2, 0);
    grid->addWidget(edt_Width, 2, 1);
    grid->addWidget(new QLabel(tr("毫米"), this), 2, 2);
    grid->addWidget(new QLabel(tr("高："), this), 3, 0);
    grid->addWidget(edt_Height, 3, 1);
    grid->addWidget(new QLabel(tr("毫米"), this), 3, 2);

    const OkCancelButtons buttons = makeOkCancelButtons(this);
    // OK goes through the overridden accept, so the checks always run before the dialog closes.
    connect(buttons.ok, &QPushButton::clicked, this, &TAddPage_F::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons.row);
}

void TAddPage_F::accept()
{
    if (!PageNameGiven(this, edt_Name->text()))
        return;
    // The || stops at the first failure, so the height is not checked until the width is accepted;
    // the parsed values reach the members through the pointers.
    if (!acceptBox(edt_Width, NumberProblem(edt_Width->text(), SizeMmBox(tr("宽")), &m_widthMm))
        || !acceptBox(edt_Height, NumberProblem(edt_Height->text(), SizeMmBox(tr("高")), &m_heightMm)))
        return;
    // The list is brought into line with the final box contents, so a standard size typed by hand
    // shows as that size.
    cb_CardSize->followBoxes();
    QDialog::accept();
}
