/*
 * Template manager dialog: the library tree on the left, and a stack of pages (intro, type,
 * template) on the right, picked by node kind. "Add type" and "add template" insert a pending node
 * of a New kind that exists only in the tree until it is saved. PendingNode tracks that node; a
 * selection change, a cancel or a delete drops it, and the other commands are refused while it
 * exists. EditExisting and OldName carry the state from the start of an edit to its save. Saving
 * works on disk (mkdir or rename for types, WriteTemplateFile for templates) and keeps the table
 * folders and counter files in step.
 */
#include "TemplateManage_U.h"

#include "LibraryTree.h"

#include "widgets/BoxCheck.h"
#include "widgets/Dialogs.h"
#include "common/Common_U.h"
#include "common/Error.h"
#include "document/TemplateChecks.h"
#include "output/RunCards.h"
#include "common/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Everything still inside a folder, hidden entries included, as paths relative to it.
QStringList leftovers(const QString &folder)
{
    // Only non-directories and symlinks are listed, so an empty sub-folder appears nowhere in the
    // result. The list is sorted so reports come out in a stable order.
    QStringList rest;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi = it.nextFileInfo();
        if (!fi.isDir() || fi.isSymLink())
            rest.append(QDir(folder).relativeFilePath(fi.filePath()));
    }
    rest.sort();
    return rest;
}

// A type folder whose templates are gone may still hold entries the tree walk passes over:
// names beginning with a dot, such as a file manager's ".directory". They belong to the
// folder, so they go with it. Anything else left means the walk failed; then nothing more
// is removed here.
bool removeHiddenRest(const QString &folder)
{
    // Returns false when the folder is gone. The caller only gets here after a failed delete, and
    // this function reports only a removal it did itself.
    if (!QFileInfo(folder).isDir())
        return false;
    for (const QString &rel : leftovers(folder)) {
        const QStringList parts = rel.split(QLatin1Char('/'));
        // A leftover is allowed only if some part of its path begins with a dot. For example
        // "sub/.directory" and ".cache/x" are allowed, but "sub/a.txt" stops the removal.
        if (std::none_of(parts.begin(), parts.end(), [](const QString &p) { return p.startsWith(QLatin1Char('.')); }))
            return false;
    }
    return QDir(folder).removeRecursively();
}

// What stayed in a folder whose deletion failed, and why, one line each (the first twenty).
QString leftoverReport(const QString &folder)
{
    // Each line blames an unwritable containing folder or, failing that, the file itself. Past the
    // twentieth entry only a count is added, and an empty list means the folder itself could not
    // be removed.
    const QStringList rest = leftovers(folder);
    QStringList lines;
    for (const QString &rel : rest.mid(0, 20)) {
        const QFileInfo fi(QDir(folder).filePath(rel));
        const bool folderLocked = !QFileInfo(fi.absolutePath()).isWritable();
        lines.append(folderLocked ? QCoreApplication::translate("TTemplateManage_F", "%1（所在文件夹不允许删除其中的文件）")
                                        .arg(QDir::toNativeSeparators(rel))
                                  : QCoreApplication::translate("TTemplateManage_F", "%1（文件被占用或没有删除权限）")
                                        .arg(QDir::toNativeSeparators(rel)));
    }
    if (rest.size() > 20)
        lines.append(QCoreApplication::translate("TTemplateManage_F", "……另有 %1 项").arg(rest.size() - 20));
    if (rest.isEmpty())
        lines.append(QCoreApplication::translate("TTemplateManage_F", "（文件夹本身无法删除）"));
    return lines.join(QLatin1Char('\n'));
}

const QString tml = QStringLiteral(".tml");

bool sameEntry(const QString &a, const QString &b)
{
    // canonicalFilePath is empty for a path that does not exist, so a missing a never matches.
    // Otherwise a match means both names lead to the same entry, for example a rename that only
    // changes letter case.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Runs a command; an error it raises stops it and is shown, as for any failed command.
template <typename F>
void guarded(QWidget *parent, F &&command)
{
    // Only KartovoError is caught; other exceptions still propagate.
    try {
        command();
    } catch (const KartovoError &e) {
        Dialogs::error(parent, e.message());
    }
}

} // namespace

TTemplateManage_F::TTemplateManage_F(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("模板管理"));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto tool = [this](const char *name, const QString &text, const QIcon &icon) {
        auto *button = new QToolButton(ToolBar1);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(text);
        button->setIcon(icon);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        ToolBar1->addWidget(button);
        return button;
    };
    ToolButton1 = tool("ToolButton1", tr("增加类型"), library::nodeIcon(NewTypeNode));
    ToolButton9 = tool("ToolButton9", tr("增加模板"), library::nodeIcon(NewTemplateNode));
    ToolBar1->addSeparator();
    ToolButton6 = tool("ToolButton6", tr("编辑"), QIcon::fromTheme(QStringLiteral("document-properties")));
    ToolButton8 = tool("ToolButton8", tr("删除"), QIcon::fromTheme(QStringLiteral("edit-delete")));
    ToolBar1->addSeparator();
    ToolButton3 = tool("ToolButton3", tr("退出"), QIcon::fromTheme(QStringLiteral("application-exit")));

    // Node kinds 0, 1 and 2 double as page indexes below, so the intro, type and template pages
    // must be added in that order.
    TreeView1 = library::newLibraryTree(this);

    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    auto *intro = new QWidget(Notebook1);
    auto *introLayout = new QVBoxLayout(intro);
    introLayout->addWidget(new QLabel(tr("模板库："), intro));
    introLayout->addWidget(new QLabel(tr("1.在template目录下的文件夹相当于模板类型"), intro));
    introLayout->addWidget(new QLabel(tr("2.模板可以手工拷贝到template下和其子文件夹中"), intro));
    introLayout->addStretch();
    Notebook1->addWidget(intro);
    // The page builders create SaveTypeBtn, saveTemplateBtn and the cancel buttons, which must
    // exist before the connect calls at the end.
    Notebook1->addWidget(buildTypePage());
    Notebook1->addWidget(buildTemplatePage());

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(TreeView1);
    splitter->addWidget(Notebook1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({177, 343});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar1);
    layout->addWidget(splitter, 1);
    resize(520, 360);

    // Only the new current item matters, so the previous one is dropped.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *) { TreeView1Change(current); });
    connect(ToolButton1, &QToolButton::clicked, this, &TTemplateManage_F::ToolButton1Click);
    connect(ToolButton9, &QToolButton::clicked, this, &TTemplateManage_F::ToolButton9Click);
    connect(ToolButton6, &QToolButton::clicked, this, &TTemplateManage_F::ToolButton6Click);
    connect(ToolButton8, &QToolButton::clicked, this, &TTemplateManage_F::ToolButton8Click);
    // Exit only closes the dialog; a pending node is not saved.
    connect(ToolButton3, &QToolButton::clicked, this, &QDialog::accept);
    connect(SaveTypeBtn, &QPushButton::clicked, this, &TTemplateManage_F::SaveTypeBtnClick);
    connect(cancelTypeBtn, &QPushButton::clicked, this, &TTemplateManage_F::cancelTypeBtnClick);
    connect(saveTemplateBtn, &QPushButton::clicked, this, &TTemplateManage_F::BitBtn1Click);
    connect(cancelTemplateBtn, &QPushButton::clicked, this, &TTemplateManage_F::cancelTemplateBtnClick);
}

QWidget *TTemplateManage_F::buildTypePage()
{
    auto *page = new QWidget(Notebook1);
    edt_typeName = new QLineEdit(page);
    edt_typeName->setObjectName(QStringLiteral("edt_typeName"));
    SaveTypeBtn = new QPushButton(tr("确定"), page);
    SaveTypeBtn->setObjectName(QStringLiteral("SaveTypeBtn"));
    cancelTypeBtn = new QPushButton(tr("取消"), page);
    cancelTypeBtn->setObjectName(QStringLiteral("cancelTypeBtn"));

    auto *form = new QFormLayout;
    form->addRow(tr("类型名称："), edt_typeName);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SaveTypeBtn);
    buttons->addWidget(cancelTypeBtn);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addStretch();
    return page;
}

QWidget *TTemplateManage_F::buildTemplatePage()
{
    auto *page = new QWidget(Notebook1);
    auto box = [page](const char *name) {
        auto *edit = new QLineEdit(page);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    edt_Name = box("edt_Name");
    edt_Memo = box("edt_Memo");
    edt_Width = box("edt_Width");
    edt_height = box("edt_height");
    edt_Resolution = box("edt_Resolution");
    library::limitLength(edt_Name, kTemplateNameSize);
    library::limitLength(edt_Memo, kTemplateNameSize);
    saveTemplateBtn = new QPushButton(tr("确定"), page);
    saveTemplateBtn->setObjectName(QStringLiteral("saveTemplateBtn"));
    cancelTemplateBtn = new QPushButton(tr("取消"), page);
    cancelTemplateBtn->setObjectName(QStringLiteral("cancelTemplateBtn"));

    auto withUnit = [page](QLineEdit *edit) {
        auto *row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(new QLabel(tr("毫米"), page));
        return row;
    };
    auto *form = new QFormLayout;
    form->addRow(tr("名称："), edt_Name);
    form->addRow(tr("说明："), edt_Memo);
    form->addRow(tr("页面宽度："), withUnit(edt_Width));
    form->addRow(tr("页面高度："), withUnit(edt_height));
    form->addRow(tr("像素："), edt_Resolution);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveTemplateBtn);
    buttons->addWidget(cancelTemplateBtn);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addStretch();
    return page;
}

void TTemplateManage_F::Execute(QWidget *parent)
{
    TTemplateManage_F dialog(parent);
    dialog.exec();
}

void TTemplateManage_F::showEvent(QShowEvent *event)
{
    // Reset before the tree is cleared and the root selected, so the currentItemChanged handler
    // reached by that finds no stale node to delete.
    PendingNode = nullptr;
    EditExisting = false;
    library::fillLibraryTree(TreeView1, true);
    // The tree as wide as its longest name (the window grows with it).
    auto *splitter = findChild<QSplitter *>(QStringLiteral("Splitter1"));
    const QList<int> sizes = splitter->sizes();
    const int wanted = library::wholeNodesWidth(TreeView1);
    // The tree is only widened, never shrunk. Example: sizes {177, 343} and wanted 230 make the
    // window 53 pixels wider and the splitter {230, 343}.
    if (sizes.size() == 2 && sizes[0] < wanted) {
        resize(width() + wanted - sizes[0], height());
        splitter->setSizes({wanted, sizes[1]});
    }
    EnableTypeEdits(false);
    EnableTemplateEdits(false);
    Notebook1->setCurrentIndex(0);
    QDialog::showEvent(event);
}

void TTemplateManage_F::EnableTypeEdits(bool on)
{
    for (QWidget *w : {static_cast<QWidget *>(edt_typeName), static_cast<QWidget *>(SaveTypeBtn),
                       static_cast<QWidget *>(cancelTypeBtn)})
        w->setEnabled(on);
}

void TTemplateManage_F::EnableTemplateEdits(bool on)
{
    for (QWidget *w : {static_cast<QWidget *>(saveTemplateBtn), static_cast<QWidget *>(cancelTemplateBtn),
                       static_cast<QWidget *>(edt_Name), static_cast<QWidget *>(edt_Memo),
                       static_cast<QWidget *>(edt_Width), static_cast<QWidget *>(edt_height),
                       static_cast<QWidget *>(edt_Resolution)})
        w->setEnabled(on);
}

void TTemplateManage_F::dropPendingNode()
{
    // Forgotten first: deleting the node moves the selection, which comes back here.
    QTreeWidgetItem *node = PendingNode;
    PendingNode = nullptr;
    delete node;
}

bool TTemplateManage_F::refusePending()
{
    // No pending node means nothing to refuse.
    if (!PendingNode)
        return false;
    Dialogs::information(this, tr("正在编辑，请保存后再操作！"));
    return true;
}

void TTemplateManage_F::TreeView1Change(QTreeWidgetItem *node)
{
    // Leaving a pending node for another one discards it. Its commands set PendingNode only after
    // addPendingNode has made the new node current, so the node is not dropped the moment it is
    // added.
    if (PendingNode && PendingNode != node)
        dropPendingNode();
    // A null node arrives when the current item is deleted and nothing takes its place.
    if (!node)
        return;
    const int kind = library::nodeKind(node);
    // Pending kinds (3 and 4) leave the page as it is; the command that created them chooses the
    // page.
    if (kind <= TemplateNode)
        Notebook1->setCurrentIndex(kind);
    if (kind == TypeNode) {
        edt_typeName->setText(node->text(0));
        EnableTypeEdits(false);
    } else if (kind == TemplateNode) {
        // A file that cannot be read shows its error and leaves the boxes empty.
        guarded(this, [this] { ShowTemplateRecord(); });
        EnableTemplateEdits(false);
    }
}

void TTemplateManage_F::ShowTemplateRecord()
{
    const QTreeWidgetItem *node = TreeView1->currentItem();
    // Boxes and record are emptied first, so a failed read leaves no values from an earlier
    // template behind.
    m_record.reset();
    for (QLineEdit *edit : {edt_Name, edt_Memo, edt_Width, edt_height, edt_Resolution})
        edit->clear();
    if (library::nodeKind(node) != TemplateNode)
        return;
    m_record = ReadTemplateFile(library::templateFilePath(node));
    edt_Name->setText(m_record->sName);
    edt_Memo->setText(m_record->sMemo);
    // A missing width or height shows as 0.00000, and a missing resolution leaves its box empty.
    edt_Width->setText(QString::asprintf("%.5f", m_record->fWidth.value_or(0)));
    edt_height->setText(QString::asprintf("%.5f", m_record->fHeight.value_or(0)));
    edt_Resolution->setText(m_record->iResolution ? QString::number(*m_record->iResolution) : QString());
}

QTreeWidgetItem *TTemplateManage_F::addPendingNode(int kind)
{
    QTreeWidgetItem *selected = TreeView1->currentItem();
    // The new node goes under the selected node, under the root when nothing is selected, and
    // beside a selected template, in that template's folder. Callers set OldName before this call,
    // since it becomes the node's text.
    QTreeWidgetItem *parent = selected;
    if (!parent)
        parent = TreeView1->topLevelItem(0);
    else if (library::nodeKind(selected) == TemplateNode)
        parent = selected->parent();
    QTreeWidgetItem *node = library::addNode(parent, OldName, kind);
    parent->setExpanded(true);
    // Making the node current runs TreeView1Change.
    TreeView1->setCurrentItem(node);
    return node;
}

void TTemplateManage_F::ToolButton1Click()
{
    if (refusePending())
        return;
    const QTreeWidgetItem *selected = TreeView1->currentItem();
    // Unlike "add template", adding a type needs a selection.
    if (!selected)
        return;
    const QString base = library::nodeKind(selected) == TemplateNode ? NodeFolderPath(selected->parent())
                                                                     : NodeFolderPath(selected);
    const QString proposal = tr("新建类型");
    OldName = proposal;
    // Tries the proposal, then the proposal followed by 1, 2, … until no folder of that name
    // exists. For example, with the plain name and "…1" taken, the result is "…2". Only folders on
    // disk are checked.
    for (int i = 1; QFileInfo(paths::lookup(base, OldName)).isDir(); ++i)
        OldName = proposal + QString::number(i);
    QTreeWidgetItem *node = addPendingNode(NewTypeNode);
    Notebook1->setCurrentIndex(1);
    edt_typeName->setText(OldName);
    PendingNode = node;
    EditExisting = false;
    EnableTypeEdits(true);
}

void TTemplateManage_F::ToolButton9Click()
{
    if (refusePending())
        return;
    const QTreeWidgetItem *selected = TreeView1->currentItem();
    // Without a selection the template folder is used, which matches addPendingNode putting the
    // node under the root.
    QString base = library::templateFolder();
    if (selected)
        base = library::nodeKind(selected) == TemplateNode ? NodeFolderPath(selected->parent())
                                                           : NodeFolderPath(selected);
    const QString proposal = tr("新建模板");
    OldName = proposal;
    for (int i = 1; library::entryExists(base, OldName + tml); ++i)
        OldName = proposal + QString::number(i);
    // The result of addPendingNode becomes PendingNode only after the node is current, so
    // TreeView1Change does not drop it.
    PendingNode = addPendingNode(NewTemplateNode);
    EditExisting = false;
    Notebook1->setCurrentIndex(2);
    edt_Name->setText(OldName);
    edt_Memo->clear();
    edt_Width->setText(QStringLiteral("210"));
    edt_height->setText(QStringLiteral("297"));
    edt_Resolution->setText(QStringLiteral("72"));
    EnableTemplateEdits(true);
}

void TTemplateManage_F::ToolButton6Click()
{
    if (refusePending())
        return;
    const QTreeWidgetItem *selected = TreeView1->currentItem();
    switch (library::nodeKind(selected)) {
    case TypeNode:
        // OldName keeps the folder's name so that SaveTypeBtnClick can rename from it.
        EditExisting = true;
        Notebook1->setCurrentIndex(1);
        OldName = selected->text(0);
        edt_typeName->setText(OldName);
        EnableTypeEdits(true);
        break;
    case TemplateNode:
        // A template is edited from the record ShowTemplateRecord already loaded; saveTemplate
        // takes the old name from the node's text.
        Notebook1->setCurrentIndex(2);
        EditExisting = true;
        EnableTemplateEdits(true);
        break;
    default:
        break;
    }
}

void TTemplateManage_F::ToolButton8Click()
{
    // A pending node exists only in the tree, so it is dropped without asking.
    if (PendingNode) {
        dropPendingNode();
        return;
    }
    QTreeWidgetItem *selected = TreeView1->currentItem();
    const int kind = library::nodeKind(selected);
    // The root and an empty selection cannot be deleted.
    if (kind != TypeNode && kind != TemplateNode)
        return;
    const QString question = kind == TypeNode
        ? tr("删除选择的类型名，包含的模板也将一起删除，是否继续?")
        : tr("删除选择的模板，是否继续？");
    if (!Dialogs::question(this, question, tr("删除选择项")))
        return;
    if (kind == TypeNode) {
        const QString folder = NodeFolderPath(selected);
        // removeHiddenRest gets a second try only at folders where nothing but dot-named entries
        // is left.
        if (!DeleteFolderTree(folder, true) && !removeHiddenRest(folder)) {
            // Show what is left of the type rather than what was there.
            qDeleteAll(selected->takeChildren());
            FillFolderTree(selected, folder, true);
            Dialogs::error(this, tr("无法删除类型文件夹“%1”，以下内容没有删除：\n%2")
                                   .arg(QDir::toNativeSeparators(folder), leftoverReport(folder)));
            return;
        }
    } else {
        QFile file(library::templateFilePath(selected));
        if (!file.remove()) {
            Dialogs::error(this, tr("无法删除模板文件“%1”：%2")
                                   .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
            return;
        }
        // The numbers its prints went up to go with it: a new template of that name starts afresh.
        QFile::remove(CounterFilePath(file.fileName()));
    }
    // Deleting the node moves the selection, and TreeView1Change then shows the new current node.
    delete selected;
}

void TTemplateManage_F::SaveTypeBtnClick()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    const int kind = library::nodeKind(node);
    if (kind != TypeNode && kind != NewTypeNode)
        return;
    const QString name = edt_typeName->text();
    // An empty name is ignored without a message.
    if (name.isEmpty())
        return;
    // Limit 0: type names have no byte limit, only the name rules.
    const QString problem = library::typedNameProblem(name, 0);
    if (!problem.isEmpty()) {
        Dialogs::information(this, problem);
        edt_typeName->setFocus();
        return;
    }
    const QString parentFolder = NodeFolderPath(node->parent());

    if (EditExisting) {
        // An unchanged name only ends the edit.
        if (name == OldName) {
            EnableTypeEdits(false);
            return;
        }
        // parentFolder ends with a separator, so plain concatenation builds the path.
        const QString oldPath = parentFolder + OldName;
        const QString newPath = parentFolder + name;
        // Another folder of that name (letter case aside) is never replaced or merged into.
        const QString existing = paths::lookup(parentFolder, name);
        // The target counts as taken unless it is the folder being renamed itself, which allows a
        // rename that only changes letter case.
        const bool taken = QFileInfo::exists(existing) && !sameEntry(existing, oldPath);
        if (taken || !QDir().rename(oldPath, newPath)) {
            // On refusal the node and the box go back to the old name, and the edit stays open.
            node->setText(0, OldName);
            Dialogs::information(this, tr("修改保存出错，请检查是否类型下有文件被占用或已存在该类型名！"));
            edt_typeName->setText(OldName);
            return;
        }
        node->setText(0, name);
        // Called only after the template folder has been renamed, so the table tree follows only a
        // rename that succeeded.
        RenameTableFolder(oldPath, newPath);
        EnableTypeEdits(false);
        return;
    }

    // Letter case is ignored when looking for an existing type folder.
    if (QFileInfo(paths::lookup(parentFolder, name)).isDir()) {
        node->setText(0, OldName);
        Dialogs::information(this, tr("已经存在该类型，请重新输入！"));
        edt_typeName->setText(OldName);
        return;
    }
    if (!QDir(parentFolder).mkdir(name)) {
        Dialogs::error(this, tr("无法创建类型文件夹“%1”。")
                               .arg(QDir::toNativeSeparators(parentFolder + name)));
        // A failed mkdir keeps the pending node, so the name can be changed and saved again.
        return;
    }
    node->setText(0, name);
    // Once the node has the saved kind and PendingNode is cleared, moving the selection no longer
    // deletes it.
    library::setNodeKind(node, TypeNode);
    PendingNode = nullptr;
    EnableTypeEdits(false);
}

void TTemplateManage_F::cancelTypeBtnClick()
{
    if (PendingNode) {
        dropPendingNode();
        return;
    }
    // Cancelling an edit of a saved type puts the node's text back into the box.
    if (const QTreeWidgetItem *node = TreeView1->currentItem())
        edt_typeName->setText(node->text(0));
    EnableTypeEdits(false);
}

void TTemplateManage_F::BitBtn1Click()
{
    // saveTemplate can throw from reading or writing a template file and from its own delete
    // check; guarded shows the error and the edit stays open.
    guarded(this, [this] { saveTemplate(TreeView1->currentItem()); });
}

void TTemplateManage_F::saveTemplate(QTreeWidgetItem *node)
{
    const int kind = library::nodeKind(node);
    if (kind != TemplateNode && kind != NewTemplateNode)
        return;
    const QString name = edt_Name->text();
    QString problem = name.isEmpty() ? tr("名称不能为空，请重新输入！")
                                     : library::typedNameProblem(name, kTemplateNameSize);
    // existing holds only when editing a template already on disk; a pending new template is
    // always written as a new file.
    const bool existing = EditExisting && kind == TemplateNode;
    const QString folder = NodeFolderPath(node->parent());
    const QString oldText = node->text(0);
    const QString oldPath = folder + oldText + tml;
    if (problem.isEmpty()) {
        // Another template of that name is never written over.
        const QString target = paths::lookup(folder, name + tml);
        // The only entry that may already be there is the template's own file, which lets a save
        // keep its name or change only its letter case.
        if (QFileInfo::exists(target) && !(existing && sameEntry(target, oldPath)))
            problem = tr("已存在该模板，请重新输入！");
    }
    if (!problem.isEmpty()) {
        Dialogs::information(this, problem);
        edt_Name->setFocus();
        return;
    }
    const TypedPageSize typed = ReadTypedPageSize(edt_Width->text(), edt_height->text(), edt_Resolution->text());
    QLineEdit *const boxes[] = {edt_Width, edt_height, edt_Resolution};
    // The same size check as in the new-template dialog; a bad box stops the save before anything
    // is written.
    if (!acceptBox(boxes[typed.box], typed.problem))
        return;

    if (existing) {
        // The loaded record goes back with its pages and field list.
        if (!m_record)
            m_record = ReadTemplateFile(oldPath);
    } else {
        // A new template starts from a default TemplateFile and so has none of the pages of the
        // record last shown.
        m_record = TemplateFile();
    }
    m_record->sName = name;
    m_record->sMemo = edt_Memo->text();
    m_record->fWidth = typed.widthMm;
    m_record->fHeight = typed.heightMm;
    m_record->iResolution = typed.resolution;
    // The new file is written before the old one goes, so a failed write loses nothing.
    WriteTemplateFile(folder + name + tml, *m_record);

    if (existing) {
        if (name != oldText) {
            // Where names differ only in letter case the two may be one file.
            const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
            if (entries.contains(oldText + tml) && entries.contains(name + tml)) {
                QFile old(oldPath);
                if (!old.remove())
                    throw KartovoError(tr("无法删除模板文件“%1”：%2")
                                           .arg(QDir::toNativeSeparators(oldPath), old.errorString()));
            }
        }
        // Passed without ".tml", so the table folder follows the template's name; it is left alone
        // when it does not exist or the new name is taken.
        RenameTableFolder(folder + oldText, folder + name);
        // The numbers its prints went up to follow the template to its new name.
        const QString counters = CounterFilePath(folder + name + tml);
        // Counters move only when the name changed and no counter file of the new name exists yet;
        // the rename's result is not checked.
        if (name != oldText && !QFileInfo::exists(counters))
            QFile::rename(CounterFilePath(folder + oldText + tml), counters);
    }
    node->setText(0, name);
    EnableTemplateEdits(false);
    PendingNode = nullptr;
    // The node becomes a saved template, which also removes the green plus from its icon.
    library::setNodeKind(node, TemplateNode);
}

void TTemplateManage_F::cancelTemplateBtnClick()
{
    if (PendingNode) {
        dropPendingNode();
        return;
    }
    // Rereading the file discards whatever was typed into the boxes.
    guarded(this, [this] { ShowTemplateRecord(); });
    EnableTemplateEdits(false);
}
