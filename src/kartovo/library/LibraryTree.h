// The folder tree of the template library: types are folders below "template", templates are
// ".tml" files in them, and "table" mirrors the tree with one table folder per template.
#pragma once

#include <QIcon>
#include <QString>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// The icon index of a node, which is also its kind.
enum LibraryNode : int {
    RootNode = 0,        // "模板库", the template folder itself
    TypeNode = 1,        // a type folder
    TemplateNode = 2,    // a template file
    NewTypeNode = 3,     // a type not yet saved (manager only)
    NewTemplateNode = 4, // a template not yet saved (manager only)
};

// Adds the sub-folders of folder below parent as type nodes, recursively, and with
// withTemplates its "*.tml" files (lower-case extension only) as template nodes; in the
// order the file system lists them. Names beginning with "." are passed over.
void FillFolderTree(QTreeWidgetItem *parent, const QString &folder, bool withTemplates);
// The folder a node stands for, with a trailing separator: the template folder followed by
// the texts of the node's ancestors below the root and its own.
QString NodeFolderPath(const QTreeWidgetItem *node);
// Moves the table folder mirroring the template-tree path oldPath to the one mirroring
// newPath (both without trailing separator). A missing table folder or a refused rename is
// silently left as it is; an existing table folder is never replaced.
void RenameTableFolder(const QString &oldPath, const QString &newPath);

namespace library {

// Program folder + "template" / "table", spelled as on disk, with a trailing separator.
QString templateFolder();
QString tableFolder();

QIcon nodeIcon(int kind);
int nodeKind(const QTreeWidgetItem *node);
void setNodeKind(QTreeWidgetItem *node, int kind);
QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &text, int kind);

// A tree view as all library dialogs use it.
QTreeWidget *newLibraryTree(QWidget *parent);
// Clears tree, adds the root "模板库", fills it from the template folder, expands and
// selects the root.
QTreeWidgetItem *fillLibraryTree(QTreeWidget *tree, bool withTemplates);
// The width tree needs to show every node whole, collapsed ones included (its frame and a
// vertical scroll bar counted).
int wholeNodesWidth(const QTreeWidget *tree);

// The template file of a template node: NodeFolderPath(parent) + text + ".tml".
QString templateFilePath(const QTreeWidgetItem *node);
// True when folder holds an entry called name, letter case aside.
bool entryExists(const QString &folder, const QString &name);

// Why a typed type or template name cannot be used (empty text when it can): a separator,
// "..", a character the file system refuses, or more than limit code-page bytes (0 = none).
QString typedNameProblem(const QString &name, int limit);

// Makes edit refuse typing beyond limit code-page bytes rather than cutting a character.
void limitLength(QLineEdit *edit, int limit);

} // namespace library
