/*
 * A modal dialog for choosing a library-tree folder and a template name. Execute builds the
 * dialog, puts the given name in the box, runs it, and returns a folder and name only if OK passed
 * every check. The tree is refilled each time the dialog is shown. okButtonClick keeps the dialog
 * open with a message for an empty name, for a name typedNameProblem objects to, or for a name
 * whose ".tml" file already exists in the chosen folder.
 */
#include "TemplateSaveAs_U.h"

#include "LibraryTree.h"

#include "widgets/DialogButtons.h"
#include "widgets/Dialogs.h"
#include "document/TemplateFile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TTemplateSaveAs_F::TTemplateSaveAs_F(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("模板另存为"));
    TreeView1 = library::newLibraryTree(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    library::limitLength(Edit1, kTemplateNameSize);
    const OkCancelButtons pair = makeOkCancelButtons(this, "okButton", "cancelButton");
    okButton = pair.ok;
    cancelButton = pair.cancel;

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(tr("模板名称："), this));
    nameRow->addWidget(Edit1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TreeView1);
    layout->addLayout(nameRow);
    layout->addLayout(pair.row);
    resize(320, 420);

    connect(okButton, &QPushButton::clicked, this, &TTemplateSaveAs_F::okButtonClick);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<TemplateSaveAsChoice> TTemplateSaveAs_F::Execute(QWidget *parent, const QString &name)
{
    TTemplateSaveAs_F dialog(parent);
    dialog.Edit1->setText(name);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Folder and Name are set only by okButtonClick just before accept, so an accepted dialog
    // always has both.
    return TemplateSaveAsChoice{dialog.Folder(), dialog.Name()};
}

void TTemplateSaveAs_F::showEvent(QShowEvent *event)
{
    // Filling the tree at show time, not in the constructor, means it lists what is on disk when
    // the dialog opens.
    library::fillLibraryTree(TreeView1, false);
    QDialog::showEvent(event);
}

void TTemplateSaveAs_F::okButtonClick()
{
    const QString name = Edit1->text();
    if (name.isEmpty()) {
        Dialogs::information(this, tr("模板名称不能为空！"));
        return;
    }
    const QString problem = library::typedNameProblem(name, kTemplateNameSize);
    if (!problem.isEmpty()) {
        Dialogs::information(this, problem);
        return;
    }
    // The folder is the tree's current item at the moment OK is pressed, not when the name was
    // typed.
    const QString folder = NodeFolderPath(TreeView1->currentItem());
    // The check adds ".tml" to match the file the caller writes, so an existing template of that
    // name is never silently replaced.
    if (library::entryExists(folder, name + QStringLiteral(".tml"))) {
        Dialogs::information(this, tr("模板已存在，请重新输入！"));
        return;
    }
    // These are stored only after all three checks pass.
    m_folder = folder;
    m_name = name;
    accept();
}
