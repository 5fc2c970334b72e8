/*
 * Builds a modal dialog with one radio button per entry of ReprintReasons, plus an "其他" button
 * paired with a free-text field, and returns the reason chosen. Button ids in m_choices equal the
 * index into ReprintReasons, and the other button gets id reasons.size(). reason() relies on that:
 * an id inside the list gives the list entry, and any other id gives the trimmed typed text.
 * AskReprintReason runs the dialog and turns a cancel into an empty string.
 */
#include "ReprintReason_U.h"

#include "widgets/DialogButtons.h"
#include "widgets/Dialogs.h"

#include "printlog/PrintLogQuery.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TReprintReason_F::TReprintReason_F(int cards, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TReprintReason_F"));
    setWindowTitle(tr("重新打印"));
    auto *box = new QVBoxLayout(this);
    box->addWidget(new QLabel(tr("重新打印 %1 张证件的原因：").arg(cards), this));
    m_choices = new QButtonGroup(this);
    const QStringList reasons = ReprintReasons();
    for (int i = 0; i < reasons.size(); ++i) {
        auto *r = new QRadioButton(reasons[i], this);
        m_choices->addButton(r, i);
        box->addWidget(r);
    }
    auto *other = new QRadioButton(tr("其他："), this);
    // This id is one past the last list entry, so reason() falls through to the typed text for it.
    m_choices->addButton(other, int(reasons.size()));
    m_other = new QLineEdit(this);
    m_other->setObjectName(QStringLiteral("otherReason"));
    m_other->setMaxLength(200);
    auto *otherRow = new QHBoxLayout;
    otherRow->addWidget(other);
    otherRow->addWidget(m_other, 1);
    box->addLayout(otherRow);
    // The first button starts checked, so the dialog opens with a choice already made.
    m_choices->button(0)->setChecked(true);
    // Typing in the field selects "其他", so the typed text is what reason() will return.
    connect(m_other, &QLineEdit::textEdited, other, [other] { other->setChecked(true); });

    const OkCancelButtons buttons = makeOkCancelButtons(this, "ok", "cancel");
    connect(buttons.ok, &QPushButton::clicked, this, [this, other] {
        // Only "其他" with blank or whitespace-only text blocks accepting. The dialog stays open
        // with focus on the field.
        if (other->isChecked() && m_other->text().trimmed().isEmpty()) {
            Dialogs::information(this, tr("请填写重新打印的原因。"));
            m_other->setFocus();
            return;
        }
        accept();
    });
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    box->addLayout(buttons.row);
}

QRadioButton *TReprintReason_F::choice(int index) const
{
    return qobject_cast<QRadioButton *>(m_choices->button(index));
}

QString TReprintReason_F::reason() const
{
    const int id = m_choices->checkedId();
    const QStringList reasons = ReprintReasons();
    return id >= 0 && id < reasons.size() ? reasons[id] : m_other->text().trimmed();
}

QString AskReprintReason(int cards, QWidget *parent)
{
    TReprintReason_F dialog(cards, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.reason() : QString();
}
