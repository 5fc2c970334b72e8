/*
 * Modal dialog for picking a template file. The tree is refilled with templates each time the
 * dialog is shown. OK accepts only when the current node is a template, and stores that node's
 * file path for Execute to return.
 */
#include "OpenTemplate_U.h"

#include "LibraryTree.h"
#include "widgets/DialogButtons.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TOpenTemplate_F::TOpenTemplate_F(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("打开模板"));
    TreeView1 = library::newLibraryTree(this);
    const OkCancelButtons pair = makeOkCancelButtons(this, "okButton", "cancelButton");
    okButton = pair.ok;
    cancelButton = pair.cancel;

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TreeView1);
    layout->addLayout(pair.row);
    resize(320, 420);

    connect(okButton, &QPushButton::clicked, this, &TOpenTemplate_F::okButtonClick);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QString TOpenTemplate_F::Execute(QWidget *parent)
{
    TOpenTemplate_F dialog(parent);
    return dialog.exec() == QDialog::Accepted ? dialog.ResultPath() : QString();
}

void TOpenTemplate_F::showEvent(QShowEvent *event)
{
    // Refilling on each show picks up template files copied into the folders by hand.
    library::fillLibraryTree(TreeView1, true);
    QDialog::showEvent(event);
}

void TOpenTemplate_F::okButtonClick()
{
    const QTreeWidgetItem *node = TreeView1->currentItem();
    // With the root or a type selected, OK does nothing and the dialog stays open without a
    // message.
    if (library::nodeKind(node) != TemplateNode)
        return;
    m_resultPath = library::templateFilePath(node);
    accept();
}
