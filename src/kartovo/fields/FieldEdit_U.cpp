#include "FieldEdit_U.h"

#include "widgets/DialogButtons.h"
#include "widgets/Dialogs.h"
#include "pages/PageNameValidator.h"
#include "document/TemplateFile.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

QStringList ControlTypeCaptions()
{
    return {TFieldEdit_F::tr("文本"), TFieldEdit_F::tr("图片"), TFieldEdit_F::tr("数字")};
}

QString ControlTypeCaption(int controlType)
{
    return ControlTypeCaptions().value(controlType);
}

TFieldEdit_F::TFieldEdit_F(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_name(new QLineEdit(this))
    , m_type(new QComboBox(this))
{
    m_name->setObjectName(QStringLiteral("Edit1"));
    m_type->setObjectName(QStringLiteral("ComboBox1"));
    // The name becomes a column of every data table and the text objects bind to; the
    // stored field keeps 20 bytes of the old code page, so a longer name is refused as it is
    // typed instead of being cut later, possibly inside a character.
    m_name->setValidator(new CodePageLengthValidator(kFieldNameSize, m_name));
    m_type->setEditable(false);
    m_type->addItems(ControlTypeCaptions());
    m_type->setCurrentIndex(0);

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(tr("字段名称："), this), 0, 0);
    form->addWidget(m_name, 0, 1);
    form->addWidget(new QLabel(tr("类型："), this), 1, 0);
    form->addWidget(m_type, 1, 1);

    const OkCancelButtons buttons = makeOkCancelButtons(this, "btnOK", "btnCancel");
    connect(buttons.ok, &QPushButton::clicked, this, &TFieldEdit_F::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &TFieldEdit_F::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons.row);
    setFixedSize(306, 161);
}

void TFieldEdit_F::ShowField(const QString &name, int controlType)
{
    m_name->setText(name);
    m_name->setEnabled(false);
    m_type->setCurrentIndex(controlType >= 0 && controlType < m_type->count() ? controlType : 0);
}

QString TFieldEdit_F::FieldName() const
{
    return m_name->text();
}

int TFieldEdit_F::ControlType() const
{
    return m_type->currentIndex();
}

void TFieldEdit_F::accept()
{
    // A name of blanks only cannot name a table field, so it counts as empty.
    if (m_name->text().trimmed().isEmpty()) {
        Dialogs::information(this, tr("字段名不能为空！"));
        m_name->setFocus();
        return;
    }
    QDialog::accept();
}

void TFieldEdit_F::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}
