/*
 * Chooser for the table and page to print. PrintableTables narrows the names ListDataTables finds
 * to those whose .dbf file paths::lookup finds as a file in the folder. LoadLists fills the two
 * combo boxes from those names and the page captions, selecting the first entry of each. accept
 * will not close while no table is selected. The caller reads tableName and pageName after exec.
 */
#include "SelectTable_U.h"

#include "widgets/Dialogs.h"

#include "common/Common_U.h"
#include "common/Paths.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

QStringList PrintableTables(const QString &tableFolder)
{
    QStringList all;
    if (tableFolder.isEmpty())   // a template never saved has no table folder
        return all;
    ListDataTables(tableFolder, all);
    QStringList tables;
    for (const QString &name : std::as_const(all))
        if (QFileInfo(paths::lookup(tableFolder, name + QStringLiteral(".dbf"))).isFile())
            tables << name;
    return tables;
}

TSelectTable_F::TSelectTable_F(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_tables(new QComboBox(this))
    , m_pages(new QComboBox(this))
{
    setWindowTitle(tr("选择打印数据"));
    m_tables->setObjectName(QStringLiteral("ComboBox1"));
    m_pages->setObjectName(QStringLiteral("ComboBox2"));

    auto *layout = new QVBoxLayout(this);
    auto *tableGroup = new QGroupBox(tr("数据表："), this);
    (new QVBoxLayout(tableGroup))->addWidget(m_tables);
    auto *pageGroup = new QGroupBox(tr("页面："), this);
    (new QVBoxLayout(pageGroup))->addWidget(m_pages);
    layout->addWidget(tableGroup);
    layout->addWidget(pageGroup);
    layout->addStretch(1);

    auto *buttons = new QDialogButtonBox(this);
    // Marked default so that Enter presses OK.
    buttons->addButton(tr("确定"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole);
    // accepted reaches the override, so the empty-table check always runs.
    connect(buttons, &QDialogButtonBox::accepted, this, &TSelectTable_F::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TSelectTable_F::reject);
    layout->addWidget(buttons);
    resize(376, 272);
}

void TSelectTable_F::LoadLists(const QString &tableFolder, const QStringList &pageCaptions)
{
    m_tables->clear();
    m_tables->addItems(PrintableTables(tableFolder));
    // An empty list gets index -1, which accept refuses. A filled list starts on its first entry.
    m_tables->setCurrentIndex(m_tables->count() > 0 ? 0 : -1);
    m_pages->clear();
    m_pages->addItems(pageCaptions);
    m_pages->setCurrentIndex(m_pages->count() > 0 ? 0 : -1);
}

QString TSelectTable_F::tableName() const
{
    // Empty when no table is selected.
    return m_tables->currentText();
}

QString TSelectTable_F::pageName() const
{
    return m_pages->currentText();
}

void TSelectTable_F::accept()
{
    // Only the table list is checked. With no pages, pageName returns empty text.
    if (m_tables->currentIndex() < 0) {
        Dialogs::information(this, tr("请选择一个数据表！"));
        return;
    }
    QDialog::accept();
}
