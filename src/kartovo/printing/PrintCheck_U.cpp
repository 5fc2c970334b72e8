/*
 * Shows the problems a check found before a run in a read-only three-column table, and lets the
 * person copy them, save them as CSV, go on or cancel. ConfirmProblems is the entry point: it
 * returns true at once on an empty list, hands the list to a runner set through SetRunner when
 * there is one, and otherwise runs the dialog modally, going on only when it was accepted. The
 * dialog keeps its own copy of the problems, which copyList and saveList format through
 * PrintProblemsText and PrintProblemsCsv.
 */
#include "PrintCheck_U.h"

#include "widgets/Dialogs.h"

#include "common/AtomicFile.h"
#include "common/Error.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

PrintCheckDialog::PrintCheckDialog(const std::vector<PrintProblem> &problems, const QString &goOnText, QWidget *parent)
    : QDialog(parent), m_problems(problems)
{
    setObjectName(QStringLiteral("PrintCheckDialog"));
    setWindowTitle(tr("打印前检查"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("检查发现 %1 个问题；这些证件会保留设计时的内容或不完整：").arg(problems.size()), this));
    m_list = new QTableWidget(int(problems.size()), 3, this);
    m_list->setHorizontalHeaderLabels({tr("记录"), tr("字段"), tr("问题")});
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < int(problems.size()); ++i) {
        const PrintProblem &p = problems[size_t(i)];
        // A record number of 0 or less marks a problem that holds for every record, shown as "全部".
        m_list->setItem(i, 0, new QTableWidgetItem(p.record > 0 ? QString::number(p.record) : tr("全部")));
        m_list->setItem(i, 1, new QTableWidgetItem(p.field));
        m_list->setItem(i, 2, new QTableWidgetItem(p.problem));
    }
    m_list->resizeColumnsToContents();
    layout->addWidget(m_list);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *copy = buttons->addButton(tr("复制"), QDialogButtonBox::ActionRole);
    QPushButton *save = buttons->addButton(tr("保存..."), QDialogButtonBox::ActionRole);
    QPushButton *goOn = buttons->addButton(goOnText, QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole);
    copy->setObjectName(QStringLiteral("copy"));
    save->setObjectName(QStringLiteral("save"));
    goOn->setObjectName(QStringLiteral("goOn"));
    cancel->setObjectName(QStringLiteral("cancel"));
    // Cancel is the default button, so Enter stops the run rather than printing anyway.
    cancel->setDefault(true);
    connect(copy, &QPushButton::clicked, this, &PrintCheckDialog::copyList);
    connect(save, &QPushButton::clicked, this, &PrintCheckDialog::saveList);
    // Only goOn has AcceptRole, so accepted comes only from it; copy and save have ActionRole and
    // leave the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(720, 420);
}

void PrintCheckDialog::copyList()
{
    QGuiApplication::clipboard()->setText(PrintProblemsText(m_problems));
}

bool PrintCheckDialog::saveList()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("保存检查结果"), tr("检查结果.csv"), tr("CSV 文件 (*.csv)"));
    // A cancelled file dialog gives an empty path, and then nothing is written.
    if (path.isEmpty())
        return false;
    try {
        // A BOM, so that office spreadsheets read the Chinese text as UTF-8.
        WriteFileAtomic(path, QByteArray("\xEF\xBB\xBF") + PrintProblemsCsv(m_problems));
    } catch (const KartovoError &e) {
        Dialogs::error(this, e.message());
        return false;
    }
    return true;
}

namespace printcheck {

namespace {
Runner &runner()
{
    // Built on first use; an empty std::function tests false, so ConfirmProblems falls back to the
    // dialog.
    static Runner r;
    return r;
}
} // namespace

void SetRunner(Runner r)
{
    runner() = std::move(r);
}

bool ConfirmProblems(const std::vector<PrintProblem> &problems, const QString &goOnText, QWidget *parent)
{
    if (problems.empty())
        return true;
    if (runner())
        return runner()(problems, parent);
    PrintCheckDialog dialog(problems, goOnText, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace printcheck
