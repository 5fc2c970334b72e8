/*
 * Asks for the target of a template save: a folder of the template tree and a name. The
 * constructor lists the tree root and every folder below it, sorted by relative path, each item
 * carrying its full path with a trailing separator. accept keeps the dialog open until the name is
 * non-empty, is a valid file name and names no existing template in the chosen folder. After that,
 * folder() and name() give the target.
 */
#include "TemplateTargetDialog.h"

#include "Dialogs.h"
#include "document/PageNameValidator.h"
#include "document/TemplateFile.h"
#include "common/Paths.h"

#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TemplateTargetDialog::TemplateTargetDialog(const QString &root, QWidget *parent)
    : QDialog(parent)
    , cb_Folder(new QComboBox(this))
    , Edit1(new QLineEdit(this))
    , m_root(paths::withSeparator(root))
{
    setWindowTitle(tr("模板另存为"));
    cb_Folder->setObjectName(QStringLiteral("cb_Folder"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Limits the name's length to kTemplateNameSize as CodePageLengthValidator counts it.
    Edit1->setValidator(new CodePageLengthValidator(kTemplateNameSize, Edit1));

    // The root first, then every type folder below it by its path in the tree.
    cb_Folder->addItem(tr("模板库"), m_root);
    QStringList folders;
    QDirIterator it(m_root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Folders whose own name starts with '.' are left out. Each one kept is listed by its path
        // relative to the root: for root "/t/", "/t/学生/正面" becomes "学生/正面".
        if (!QFileInfo(path).fileName().startsWith(QLatin1Char('.')))
            folders.append(path.mid(m_root.size()));
    }
    folders.sort(Qt::CaseInsensitive);
    for (const QString &rel : folders)
        cb_Folder->addItem(rel, paths::withSeparator(m_root + rel));

    auto *form = new QFormLayout;
    form->addRow(tr("类型："), cb_Folder);
    form->addRow(tr("模板名称："), Edit1);

    auto *ok = new QPushButton(tr("确定"), this);
    auto *cancel = new QPushButton(tr("取消"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TemplateTargetDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(360, sizeHint().height());
}

QString TemplateTargetDialog::folder() const
{
    return cb_Folder->currentData().toString();
}

QString TemplateTargetDialog::name() const
{
    return Edit1->text();
}

void TemplateTargetDialog::accept()
{
    const QString n = name();
    if (n.isEmpty()) {
        Dialogs::information(this, tr("模板名称不能为空！"));
        return;
    }
    // The name becomes a file name: no separator, "..", or character the file system refuses.
    if (!paths::isSafeName(n)) {
        Dialogs::information(this, tr("模板名称不能包含 \\ / : * ? \" < > | 等字符！"));
        return;
    }
    // An existing file of that name is never overwritten; the dialog stays open for another name.
    if (QFileInfo::exists(paths::lookup(folder(), n + QStringLiteral(".tml")))) {
        Dialogs::information(this, tr("模板已存在，请重新输入！"));
        return;
    }
    QDialog::accept();
}
