/*
 * Builds the "打印选项" form and turns its controls into a PrintRunOptions. The constructor lays out
 * the record range, start slot, back page, turn, copies, copies field, counter and vector
 * controls. setRecords, setTableFields and setOptions preset them from a table or an earlier run.
 * OK runs take before accept, and take writes m_options only when every check passes, so a
 * rejected range keeps the dialog open and leaves the previous options untouched.
 */
#include "PrintRunOptions_U.h"

#include "widgets/DialogButtons.h"
#include "widgets/Dialogs.h"

#include "common/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

PrintRunOptionsDialog::PrintRunOptionsDialog(int recordCount, int cardsPerSheet, const QStringList &pages,
                                             const QString &frontPage, bool vector, QWidget *parent)
    : QDialog(parent), m_recordCount(recordCount)
{
    setObjectName(QStringLiteral("PrintRunOptionsDialog"));
    setWindowTitle(tr("打印选项"));
    auto *form = new QFormLayout;
    m_form = form;
    auto *records = new QHBoxLayout;
    m_all = new QRadioButton(tr("全部（%1 条）").arg(recordCount), this);
    auto *some = new QRadioButton(tr("记录："), this);
    some->setObjectName(QStringLiteral("someRecords"));
    m_range = new QLineEdit(this);
    m_range->setPlaceholderText(tr("例如 5-20,31"));
    m_all->setChecked(true);
    records->addWidget(m_all);
    records->addWidget(some);
    records->addWidget(m_range);
    // Typing a range selects "记录：" without a further click; textEdited fires only for edits by the
    // user, which is why setRecords checks the button itself.
    connect(m_range, &QLineEdit::textEdited, some, [some] { some->setChecked(true); });
    form->addRow(tr("打印范围："), records);
    m_start = new QSpinBox(this);
    // The max keeps the range valid when the sheet reports no slots; for example, 6 cards per
    // sheet gives 1..6, which take turns into startSlot 0..5.
    m_start->setRange(1, std::max(1, cardsPerSheet));
    m_start->setToolTip(tr("第一张证件放在第一页的第几个位置（逐行从左到右），用于已用过一部分的卡纸"));
    form->addRow(tr("起始位置："), m_start);
    m_back = new QComboBox(this);
    // Empty data means no backs, matching an empty PrintRunOptions::backPage; the front page is
    // left out so it cannot be chosen as its own back.
    m_back->addItem(tr("（不打印反面）"), QString());
    for (const QString &p : pages)
        if (p != frontPage)
            m_back->addItem(p, p);
    form->addRow(tr("反面页面："), m_back);
    m_turn = new QComboBox(this);
    m_turn->addItems({tr("沿长边翻"), tr("沿短边翻")});
    form->addRow(tr("翻面方式："), m_turn);
    m_copies = new QSpinBox(this);
    m_copies->setObjectName(QStringLiteral("copies"));
    m_copies->setRange(1, 999);
    m_copies->setToolTip(tr("整个打印范围打印几份"));
    form->addRow(tr("份数："), m_copies);
    m_copiesField = new QComboBox(this);
    m_copiesField->setObjectName(QStringLiteral("copiesField"));
    // Empty data means one card per record; setTableFields keeps this item at index 0 whenever it
    // refills the list.
    m_copiesField->addItem(tr("（每条记录一张）"), QString());
    m_copiesField->setToolTip(tr("每条记录按这个字段的值打印几张证件，0 为不打印该记录；每张证件单独计数"));
    form->addRow(tr("份数字段："), m_copiesField);
    m_continueCount = new QCheckBox(tr("接续上次编号"), this);
    m_continueCount->setObjectName(QStringLiteral("continueCount"));
    m_continueCount->setToolTip(tr("组合内容中的计数 {计数:起始,步长,位数} 接着本模板本页面上次打印的编号继续；"
                                   "只有真正打印出来的证件才用掉编号"));
    form->addRow(QString(), m_continueCount);
    m_vector = new QCheckBox(tr("矢量输出"), this);
    m_vector->setObjectName(QStringLiteral("vector"));
    m_vector->setChecked(vector);
    m_vector->setToolTip(tr("打印时文字为可搜索的文字，条码、线条和形状为矢量，图片按原分辨率嵌入一次"));
    form->addRow(QString(), m_vector);

    auto *box = new QVBoxLayout(this);
    box->addLayout(form);
    const OkCancelButtons buttons = makeOkCancelButtons(this, "ok", "cancel");
    connect(buttons.ok, &QPushButton::clicked, this, [this] {
        // The dialog is accepted only when take succeeds; a range that fails to parse keeps the
        // dialog open.
        if (take())
            accept();
    });
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    box->addLayout(buttons.row);
}

bool PrintRunOptionsDialog::take()
{
    PrintRunOptions o;
    if (!takeLogRecords(o))
        return false;
    // Both log buttons stay null unless setLogChoices has created them, and a null button counts
    // as unchecked.
    const bool fromLog = (m_unprinted && m_unprinted->isChecked()) || (m_resume && m_resume->isChecked());
    // The typed range is parsed only when "记录：" is chosen and no log choice applies; otherwise
    // o.rows stays as takeLogRecords left it.
    if (!m_all->isChecked() && !fromLog) {
        try {
            o.rows = ParseRecordRange(m_range->text(), m_recordCount);
        } catch (const KartovoError &e) {
            Dialogs::information(this, e.message());
            m_range->setFocus();
            return false;
        }
    }
    // The spin box is 1-based and the option is 0-based, so position 3 becomes slot 2.
    o.startSlot = m_start->value() - 1;
    o.backPage = m_back->currentData().toString();
    o.turn = m_turn->currentIndex() == 1 ? SheetTurn::ShortEdge : SheetTurn::LongEdge;
    o.vector = m_vector->isChecked();
    o.copies = m_copies->value();
    // The text is kept only for a typed range, so that setOptions can restore it on a later run.
    o.recordsText = m_all->isChecked() || fromLog ? QString() : m_range->text().trimmed();
    o.copiesField = m_copiesField->currentData().toString();
    o.continueCount = m_continueCount->isChecked();
    m_options = o;
    return true;
}

void PrintRunOptionsDialog::setRecords(const QString &text)
{
    m_range->setText(text);
    findChild<QRadioButton *>(QStringLiteral("someRecords"))->setChecked(true);
}

void PrintRunOptionsDialog::setTableFields(const QStringList &fields)
{
    // The chosen field is remembered by its data, the list is refilled behind the first item, and
    // the field is chosen again; a field that is gone gives -1, which is clamped to 0, the
    // one-card-per-record item.
    const QString chosen = m_copiesField->currentData().toString();
    while (m_copiesField->count() > 1)
        m_copiesField->removeItem(1);
    for (const QString &f : fields)
        m_copiesField->addItem(f, f);
    m_copiesField->setCurrentIndex(std::max(0, m_copiesField->findData(chosen)));
}

void PrintRunOptionsDialog::setOptions(const PrintRunOptions &options)
{
    // Empty text leaves "全部" chosen.
    if (!options.recordsText.isEmpty())
        setRecords(options.recordsText);
    // A back page that is no longer among the captions leaves the current choice as it is.
    const int back = m_back->findData(options.backPage);
    if (back >= 0)
        m_back->setCurrentIndex(back);
    m_turn->setCurrentIndex(options.turn == SheetTurn::ShortEdge ? 1 : 0);
    // Copies below 1 are shown as 1.
    m_copies->setValue(std::max(1, options.copies));
    if (const int field = m_copiesField->findData(options.copiesField); field >= 0)
        m_copiesField->setCurrentIndex(field);
    m_continueCount->setChecked(options.continueCount);
    // When no vector choice was kept, the box keeps the value the constructor was given.
    if (options.vector)
        m_vector->setChecked(*options.vector);
}
