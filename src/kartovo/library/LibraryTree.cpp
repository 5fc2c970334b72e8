/*
 * Builds the template-library tree and maps its nodes back to paths on disk. FillFolderTree walks
 * the template folder and adds sub-folders as type nodes and ".tml" files as template nodes;
 * NodeFolderPath and templateFilePath rebuild a path by joining the texts of the nodes below the
 * root. A node's kind is kept in the Qt::UserRole data of column 0, and setNodeKind sets the
 * matching icon in the same step, so kind and icon agree as long as kinds are set only through it.
 * RenameTableFolder keeps the "table" tree in step when a type or template is renamed. The
 * remaining helpers set up and size the tree widget and check typed names.
 */
#include "LibraryTree.h"

#include "common/FolderWalk.h"
#include "common/Paths.h"
#include "pages/PageNameValidator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Free functions have no QObject::tr, so the strings here are looked up in the "TemplateLibrary"
// translation context.
QString tr(const char *text)
{
    return QCoreApplication::translate("TemplateLibrary", text);
}

const QString tmlSuffix = QStringLiteral(".tml");

// Paints the 16x16 fallback icon for a kind, used when the icon theme has no icon of that name.
// Root, type and new type get a folder shape, with the root in its own fill colour; the two
// template kinds get a page with lines.
QPixmap drawnIcon(int kind)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline of the folder is its fill darkened, so each folder colour gets a matching
    // border.
    const bool isFolder = kind == RootNode || kind == TypeNode || kind == NewTypeNode;
    if (isFolder) {
        const QColor fill = kind == RootNode ? QColor(0x4a, 0x7e, 0xc8) : QColor(0xe8, 0xb9, 0x4a);
        p.setPen(fill.darker(150));
        p.setBrush(fill);
        QPainterPath path;
        path.moveTo(1.5, 3.5);
        path.lineTo(6.5, 3.5);
        path.lineTo(8, 5.5);
        path.lineTo(14.5, 5.5);
        path.lineTo(14.5, 13.5);
        path.lineTo(1.5, 13.5);
        path.closeSubpath();
        p.drawPath(path);
    } else {
        p.setPen(QColor(0x60, 0x60, 0x60));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        p.setPen(QColor(0x4a, 0x7e, 0xc8));
        // y runs 5, 8, 11, so three lines are drawn; the half-pixel offsets put 1-pixel
        // antialiased lines on pixel centres so they stay sharp.
        for (int y = 5; y <= 11; y += 3)
            p.drawLine(QPointF(5.5, y + 0.5), QPointF(10.5, y + 0.5));
    }
    if (kind == NewTypeNode || kind == NewTemplateNode) {
        // A green plus marks what is not saved yet.
        p.setPen(QPen(QColor(0x2e, 0x9e, 0x3c), 2));
        p.drawLine(QPointF(11.5, 8), QPointF(11.5, 15));
        p.drawLine(QPointF(8, 11.5), QPointF(15, 11.5));
    }
    return pm;
}

} // namespace

// The parents stack always holds the node that new entries belong under; parent itself sits at the
// bottom. The leave callback pops once for each folder the walk has entered, so the stack stays in
// step with the depth of the walk.
void FillFolderTree(QTreeWidgetItem *parent, const QString &folder, bool withTemplates)
{
    std::vector<QTreeWidgetItem *> parents{parent};
    WalkFolderTree(
        folder,
        [&](const QFileInfo &fi) {
            const QString name = fi.fileName();
            if (fi.isDir()) {
                // The new type node is pushed so that whatever the walk finds inside this folder
                // hangs below it. Example: for "A/B", entering A pushes A's node, B's node is
                // added below A and pushed, and leaving B pops back to A.
                parents.push_back(library::addNode(parents.back(), name, TypeNode));
            } else if (withTemplates && name.endsWith(tmlSuffix, Qt::CaseSensitive)) {
                // The extension goes, not the first ".tml" inside the name, so that the file
                // is found again from the node text.
                library::addNode(parents.back(), name.left(name.size() - tmlSuffix.size()), TemplateNode);
            }
            return WalkStep::Enter;
        },
        [&](const QFileInfo &) { parents.pop_back(); });
}

// The loop stops at the top-level item because it has no parent, so the root's text never enters
// the path. A null node or the root gives the template folder itself, and a node "B" below "A"
// below the root gives the template folder + "A/B/".
QString NodeFolderPath(const QTreeWidgetItem *node)
{
    QStringList texts;
    for (const QTreeWidgetItem *n = node; n && n->parent(); n = n->parent())
        texts.prepend(n->text(0));
    QString path = library::templateFolder();
    for (const QString &t : texts)
        path += t + QLatin1Char('/');
    return path;
}

// Works on paths relative to the template folder and maps them into the table folder. A path
// outside the template folder, or one that is the template folder itself (empty relative path),
// has no table counterpart and is ignored.
void RenameTableFolder(const QString &oldPath, const QString &newPath)
{
    const QString tpl = library::templateFolder();
    if (!oldPath.startsWith(tpl) || !newPath.startsWith(tpl))
        return;
    // Trailing separators are cut so that "A/B/" and "A/B" give the same relative path "A/B".
    auto relative = [&](const QString &path) {
        QString rel = path.mid(tpl.size());
        while (rel.endsWith(QLatin1Char('/')))
            rel.chop(1);
        return rel;
    };
    const QString relOld = relative(oldPath);
    const QString relNew = relative(newPath);
    if (relOld.isEmpty() || relNew.isEmpty())
        return;
    const QString table = library::tableFolder();
    // paths::lookup finds the existing table folder whatever its letter case on disk; if no folder
    // is there, there is nothing to move.
    const QString tableOld = paths::lookup(table, relOld);
    if (!QFileInfo(tableOld).isDir())
        return;
    // The parent folders as spelled on disk, the new name as typed.
    const int slash = relNew.lastIndexOf(QLatin1Char('/'));
    // slash < 0 means a top-level name; mid(slash + 1) is then mid(0), the whole name. Example:
    // relNew "A/C" gives parent = lookup(table, "A") and tableNew = join(parent, "C").
    const QString parent = slash < 0 ? table : paths::lookup(table, relNew.left(slash));
    const QString tableNew = paths::join(parent, relNew.mid(slash + 1));
    // The rename is skipped when it would not change anything or when it would land on an existing
    // entry, so no table folder is overwritten.
    if (tableNew == tableOld || QFileInfo::exists(tableNew))
        return;
    QDir().rename(tableOld, tableNew);
}

namespace library {

QString templateFolder()
{
    // The lookup is done again on each call, so a folder renamed or created meanwhile is found
    // with its current spelling.
    return paths::withSeparator(paths::lookup(paths::programFolder(), QStringLiteral("template")));
}

QString tableFolder()
{
    return paths::withSeparator(paths::lookup(paths::programFolder(), QStringLiteral("table")));
}

// Kinds outside RootNode..NewTemplateNode get a null icon. themeNames is indexed by kind, so its
// order must follow LibraryNode.
QIcon nodeIcon(int kind)
{
    static const char *const themeNames[] = {"folder-documents", "folder", "text-x-generic",
                                              "folder-new", "document-new"};
    if (kind < RootNode || kind > NewTemplateNode)
        return QIcon();
    // Icons must go before the application does; a post routine empties the cache then.
    static QIcon *cache = nullptr;
    if (!cache) {
        // Five slots, one for each LibraryNode kind, indexed by kind.
        cache = new QIcon[5];
        qAddPostRoutine([] {
            delete[] cache;
            cache = nullptr;
        });
    }
    // Each kind is built once and then reused. A theme icon of the name wins; the drawn pixmap is
    // only its fallback.
    if (cache[kind].isNull())
        cache[kind] = QIcon::fromTheme(QString::fromLatin1(themeNames[kind]), QIcon(drawnIcon(kind)));
    return cache[kind];
}

int nodeKind(const QTreeWidgetItem *node)
{
    // A null node gives -1. A node whose kind was never set gives 0 from toInt() and so reads as
    // RootNode.
    return node ? node->data(0, Qt::UserRole).toInt() : -1;
}

void setNodeKind(QTreeWidgetItem *node, int kind)
{
    node->setData(0, Qt::UserRole, kind);
    // The icon is set together with the kind, so a pending node that becomes saved also loses its
    // green plus.
    node->setIcon(0, nodeIcon(kind));
}

QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &text, int kind)
{
    auto *node = new QTreeWidgetItem(parent, QStringList{text});
    setNodeKind(node, kind);
    return node;
}

// Node texts cannot be edited in place (no edit triggers), so they change only in code. Sorting
// stays off so the tree keeps the order in which FillFolderTree added the entries.
QTreeWidget *newLibraryTree(QWidget *parent)
{
    auto *tree = new QTreeWidget(parent);
    tree->setObjectName(QStringLiteral("TreeView1"));
    tree->setColumnCount(1);
    tree->header()->hide();
    tree->setSortingEnabled(false);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A long name scrolls sideways rather than being cut to "…".
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tree->header()->setStretchLastSection(false);
    return tree;
}

// Estimates the width from the font instead of asking the view, so collapsed nodes count too. The
// icon width is the tree's iconSize, or the style's small-icon size when that size is not valid.
int wholeNodesWidth(const QTreeWidget *tree)
{
    const QFontMetrics fm(tree->font());
    const int icon = tree->iconSize().isValid() ? tree->iconSize().width()
                                                : tree->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree);
    int widest = 0;
    const auto walk = [&](const QTreeWidgetItem *item, int depth, auto &&self) -> void {
        // Every level is indented, the top one too (its expand sign); the icon, a gap, the text.
        widest = std::max(widest, (depth + 1) * tree->indentation() + icon + 8 + fm.horizontalAdvance(item->text(0)));
        // Children are walked whether or not the node is expanded.
        for (int i = 0; i < item->childCount(); ++i)
            self(item->child(i), depth + 1, self);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0, walk);
    // Adds both frame sides, room for a vertical scroll bar and a small margin to the widest node.
    return widest + 2 * tree->frameWidth() + tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree) + 8;
}

QTreeWidgetItem *fillLibraryTree(QTreeWidget *tree, bool withTemplates)
{
    // clear() deletes every item, so any pointer to an old node is dangling after this call.
    tree->clear();
    // NodeFolderPath never uses the root's text, so its translated label does not affect any path.
    auto *root = new QTreeWidgetItem(tree, QStringList{tr("模板库")});
    setNodeKind(root, RootNode);
    FillFolderTree(root, templateFolder(), withTemplates);
    root->setExpanded(true);
    tree->setCurrentItem(root);
    return root;
}

QString templateFilePath(const QTreeWidgetItem *node)
{
    // The node must be non-null and must have a parent; the folder comes from its parent and the
    // file name from its own text.
    return NodeFolderPath(node->parent()) + node->text(0) + tmlSuffix;
}

bool entryExists(const QString &folder, const QString &name)
{
    return QFileInfo::exists(paths::lookup(folder, name));
}

QString typedNameProblem(const QString &name, int limit)
{
    // The name-rule check comes first; the byte length is checked only when limit > 0, so 0 means
    // no limit.
    if (!paths::isSafeName(name))
        return tr("名称中不能含有路径分隔符、“..”或文件系统不允许的字符（\\ / : * ? \" < > |），"
                  "也不能以空格或“.”结尾，请重新输入！");
    if (limit > 0 && CodePageLength(name) > limit)
        return tr("名称不能超过%1个字节（一个汉字算两个字节），请重新输入！").arg(limit);
    return QString();
}

void limitLength(QLineEdit *edit, int limit)
{
    // The validator has edit as its parent, so it is deleted with the line edit.
    edit->setValidator(new CodePageLengthValidator(limit, edit));
}

} // namespace library
