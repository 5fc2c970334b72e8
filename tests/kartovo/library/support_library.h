// A throw-away program folder with "template" and "table", and a recorder that answers the
// library's message boxes the way a person would (Yes, unless answers says otherwise).
#pragma once

#include "support/TestSupport.h"

#include "common/Paths.h"
#include "document/TemplateFile.h"
#include "library/LibraryTree.h"

#include <QDir>
#include <QLineEdit>
#include <QtTest>
#include <QFile>
#include <QStringList>
#include <QTreeWidget>

class LibraryFolder : public ProgramFolder, public MessageRecorder
{
public:
    LibraryFolder()
    {
        mkdir(QStringLiteral("template"));
        mkdir(QStringLiteral("table"));
    }

    QString path(const QString &relative) const { return file(relative); }
    bool exists(const QString &relative) const { return QFileInfo::exists(path(relative)); }
    void mkdir(const QString &relative) const { QDir(path(QString())).mkpath(relative); }
    void touch(const QString &relative, const QByteArray &bytes = "x") const { writeBytes(path(relative), bytes); }
    QByteArray bytes(const QString &relative) const { return readBytes(path(relative)); }
    // A template with one page holding content and a field list, as the designer saves it.
    TemplateFile writeTemplate(const QString &relative) const
    {
        TemplateFile t;
        t.sName = QFileInfo(relative).completeBaseName();
        t.sMemo = QStringLiteral("说明");
        t.fWidth = 85.5999984741211;
        t.fHeight = 54;
        t.iResolution = 300;
        t.hasFieldList = true;
        t.fields = {FieldEntry{QStringLiteral("姓名"), 20, 0}, FieldEntry{QStringLiteral("照片"), 50, 1}};
        t.hasPageList = true;
        PageRecord page;
        page.sName = QStringLiteral("正面");
        page.bContext = QByteArray("content stream");
        page.iWidth = 1011;
        page.iHeight = 638;
        page.iRowCount = 5;
        t.pages = {page};
        mkdir(QFileInfo(relative).path());
        WriteTemplateFile(path(relative), t);
        return t;
    }

    QStringList messageTexts() const { return texts(); }
};

// The nodes below the root as "A/x:2" (path of texts : kind), sorted, since the file system
// decides the order.
inline void collectNodes(const QTreeWidgetItem *node, const QString &prefix, QStringList &out)
{
    for (int i = 0; i < node->childCount(); ++i) {
        const QTreeWidgetItem *child = node->child(i);
        const QString path = prefix + child->text(0);
        out.append(path + QLatin1Char(':') + QString::number(library::nodeKind(child)));
        collectNodes(child, path + QLatin1Char('/'), out);
    }
}

inline QStringList treeShape(const QTreeWidget *tree)
{
    QStringList out;
    if (tree->topLevelItemCount() > 0)
        collectNodes(tree->topLevelItem(0), QString(), out);
    out.sort();
    return out;
}

// The node at "A/x" below the root; the root for an empty path; null when missing.
inline QTreeWidgetItem *findNode(const QTreeWidget *tree, const QString &path)
{
    QTreeWidgetItem *node = tree->topLevelItem(0);
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        QTreeWidgetItem *next = nullptr;
        for (int i = 0; node && i < node->childCount() && !next; ++i)
            if (node->child(i)->text(0) == part)
                next = node->child(i);
        node = next;
    }
    return node;
}

inline bool selectNode(QTreeWidget *tree, const QString &path)
{
    QTreeWidgetItem *node = findNode(tree, path);
    if (node)
        tree->setCurrentItem(node);
    return node != nullptr;
}

