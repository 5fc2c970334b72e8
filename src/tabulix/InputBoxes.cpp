/*
 * Builds the two modal input boxes on the stack. prepare gives each box a title and a close-only
 * dialog frame, and buttons adds a right-aligned OK/Cancel row wired to accept and reject. Each
 * Ask function runs its box and writes its out-parameter only on OK, leaving it unchanged on
 * cancel.
 */
#include "InputBoxes.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QString tr(const char *s) { return QCoreApplication::translate("InputBoxes", s); }

// A dialog-bordered box with only the close button, sized to its content and centred on
// its parent.
void prepare(QDialog &box, const QString &title)
{
    box.setWindowTitle(title);
    // CustomizeWindowHint, combined with only the title, system-menu and close hints, leaves out
    // the minimize and maximize buttons.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                       | Qt::WindowCloseButtonHint);
    box.setModal(true);
    box.setSizeGripEnabled(false);
}

QHBoxLayout *buttons(QDialog &box, const QString &ok, const QString &cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *okButton = new QPushButton(ok, &box);
    auto *cancelButton = new QPushButton(cancel, &box);
    okButton->setObjectName(QStringLiteral("okButton"));
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // OK is the default button, so pressing Enter in the line edit or the spin box accepts the
    // box.
    okButton->setDefault(true);
    QObject::connect(okButton, &QPushButton::clicked, &box, &QDialog::accept);
    QObject::connect(cancelButton, &QPushButton::clicked, &box, &QDialog::reject);
    row->addWidget(okButton);
    row->addWidget(cancelButton);
    return row;
}

} // namespace

bool AskTableName(QWidget *parent, const QString &title, QString &name)
{
    QDialog box(parent);
    prepare(box, title);
    auto *layout = new QVBoxLayout(&box);
    layout->setContentsMargins(6, 6, 6, 6);
    // SetFixedSize holds the box at its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *edit = new QLineEdit(name, &box);
    edit->setObjectName(QStringLiteral("edtTableName"));
    edit->setFixedWidth(169);
    layout->addWidget(edit);
    layout->addLayout(buttons(box, tr("确定"), tr("取消")));
    edit->setFocus();
    if (box.exec() != QDialog::Accepted)
        return false;
    name = edit->text();
    return true;
}

bool AskNumber(QWidget *parent, const QString &title, const QString &prompt, int min, int max, int &value)
{
    QDialog box(parent);
    prepare(box, title);
    auto *layout = new QVBoxLayout(&box);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *label = new QLabel(prompt, &box);
    label->setObjectName(QStringLiteral("NumberLabel"));
    auto *spin = new QSpinBox(&box);
    spin->setObjectName(QStringLiteral("NumberEdit"));
    // The range is set before the value, so value is clamped into [min, max] rather than into the
    // spin box's default 0..99; for example, 250 with max 500 stays 250 instead of becoming 99.
    spin->setRange(min, max);
    spin->setValue(value);
    layout->addWidget(label);
    layout->addWidget(spin);
    layout->addLayout(buttons(box, tr("确定"), tr("取消")));
    spin->setFocus();
    // The whole number is selected so that typing replaces it.
    spin->selectAll();
    if (box.exec() != QDialog::Accepted)
        return false;
    value = spin->value();
    return true;
}
