/*
 * Grid settings dialog with a horizontal step box, a vertical step box and a show-grid check box.
 * OK runs accept, which checks both step texts before the dialog closes. The caller reads the
 * widgets through the accessors after exec. The object names match the accessor names.
 */
#include "SetGrid_U.h"

#include "widgets/DialogButtons.h"
#include "widgets/BoxCheck.h"

#include "common/NumberText.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSetGrid_F::TSetGrid_F(QWidget *parent)
    : QDialog(parent), m_stepX(new QLineEdit), m_stepY(new QLineEdit), m_show(new QCheckBox(tr("显示网格")))
{
    setObjectName(QStringLiteral("TSetGrid_F"));
    setWindowTitle(tr("网格设置"));
    setModal(true);
    m_stepX->setObjectName(QStringLiteral("Edit1"));
    m_stepY->setObjectName(QStringLiteral("Edit2"));
    m_show->setObjectName(QStringLiteral("CheckBox1"));
    auto *form = new QFormLayout;
    form->addRow(tr("横向间隔："), m_stepX);
    form->addRow(tr("纵向间隔："), m_stepY);
    form->addRow(m_show);
    const OkCancelButtons buttons = makeOkCancelButtons(this, "btnOK", "btnCancel");
    // accept is virtual, so this connection to QDialog::accept still runs the override below, and
    // OK always passes through the step checks.
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons.row);
}

void TSetGrid_F::accept()
{
    // Steps are whole page pixels, 2 .. MaxStep (the designer draws no finer grid).
    const NumberBox x{tr("横向间隔"), 2, MaxStep, true};
    const NumberBox y{tr("纵向间隔"), 2, MaxStep, true};
    // The && stops at the first box refused, so the horizontal step is checked first and at most
    // one box is reported per press of OK.
    if (acceptBox(m_stepX, NumberProblem(m_stepX->text(), x)) && acceptBox(m_stepY, NumberProblem(m_stepY->text(), y)))
        QDialog::accept();
}
