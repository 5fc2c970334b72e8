/*
 * Dialog that creates a new template. The tree shows only type folders, and the current node picks
 * the folder the file goes into. On OK, the name, its uniqueness, the first page's name and the
 * size boxes are checked in that order, and the first failure stops the save. A TemplateFile with
 * one PageRecord is then built, with the page's pixel size worked out from the millimetres and the
 * resolution. It is written to "<folder><name>.tml", and that path is what Execute returns.
 */
#include "TemplateEdit_U.h"

#include "LibraryTree.h"
#include "pages/CardSizeBox.h"

#include "widgets/BoxCheck.h"
#include "widgets/DialogButtons.h"
#include "widgets/Dialogs.h"

#include "common/Error.h"
#include "common/Paths.h"
#include "common/Units.h"
#include "document/TemplateChecks.h"
#include "document/TemplateFile.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TTemplateEdit_F::TTemplateEdit_F(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("新建模板"));
    TreeView1 = library::newLibraryTree(this);

    auto box = [this](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    edt_Name = box("edt_Name");
    edt_Memo = box("edt_Memo");
    edt_Width = box("edt_Width");
    edt_height = box("edt_height");
    edt_Resolution = box("edt_Resolution");
    edt_PageName = box("edt_PageName");
    // Typing is limited to the byte limits that okButtonClick checks again.
    library::limitLength(edt_Name, kTemplateNameSize);
    library::limitLength(edt_Memo, kTemplateNameSize);
    library::limitLength(edt_PageName, kPageNameSize);

    auto withUnit = [this](QLineEdit *edit) {
        auto *row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(new QLabel(tr("毫米"), this));
        return row;
    };
    auto *form = new QFormLayout;
    form->addRow(tr("名称："), edt_Name);
    form->addRow(tr("说明："), edt_Memo);
    // CardSizeBox is built over the width, height and resolution boxes that it later compares with
    // its chosen size.
    cb_CardSize = new CardSizeBox(edt_Width, edt_height, edt_Resolution, this);
    form->addRow(tr("证件尺寸："), cb_CardSize);
    form->addRow(tr("页面宽度："), withUnit(edt_Width));
    form->addRow(tr("页面高度："), withUnit(edt_height));
    form->addRow(tr("像素："), edt_Resolution);
    form->addRow(tr("第一页名称："), edt_PageName);

    const OkCancelButtons pair = makeOkCancelButtons(this, "okButton", "cancelButton");
    okButton = pair.ok;
    cancelButton = pair.cancel;

    auto *right = new QVBoxLayout;
    right->addLayout(form);
    right->addStretch();
    right->addLayout(pair.row);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(TreeView1, 1);
    layout->addLayout(right, 1);
    resize(520, 360);

    connect(okButton, &QPushButton::clicked, this, &TTemplateEdit_F::okButtonClick);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QString TTemplateEdit_F::Execute(QWidget *parent)
{
    TTemplateEdit_F dialog(parent);
    return dialog.exec() == QDialog::Accepted ? dialog.ResultPath() : QString();
}

void TTemplateEdit_F::showEvent(QShowEvent *event)
{
    // Templates are left out, so only the root and type folders can be picked as the destination;
    // fillLibraryTree selects the root, which maps to the template folder.
    library::fillLibraryTree(TreeView1, false);
    // A new template starts as an ID-1 card at the card resolution.
    cb_CardSize->choose(0);
    edt_PageName->setText(tr("第一页"));
    QDialog::showEvent(event);
}

// Every name problem returns focus to the name box.
void TTemplateEdit_F::refuse(const QString &message)
{
    Dialogs::information(this, message);
    edt_Name->setFocus();
}

void TTemplateEdit_F::okButtonClick()
{
    const QString name = edt_Name->text();
    if (name.isEmpty())
        return refuse(tr("名称不能为空，请重新输入！"));
    const QString problem = library::typedNameProblem(name, kTemplateNameSize);
    if (!problem.isEmpty())
        return refuse(problem);
    // The current item may be the root (the template folder) or a type node; NodeFolderPath also
    // maps a null item to the template folder.
    const QString folder = NodeFolderPath(TreeView1->currentItem());
    // The check ignores letter case, so "Card" is refused when "card.tml" already exists.
    if (library::entryExists(folder, name + QStringLiteral(".tml")))
        return refuse(tr("已存在该模板，请重新输入！"));
    const QString pageName = edt_PageName->text();
    // Only the byte count of the page name is checked; the name rules of typedNameProblem are not
    // applied to it.
    if (CodePageLength(pageName) > kPageNameSize) {
        Dialogs::information(this, tr("页面名称不能超过%1个字节（一个汉字算两个字节），请重新输入！")
                                     .arg(kPageNameSize));
        edt_PageName->setFocus();
        return;
    }

    const TypedPageSize typed = ReadTypedPageSize(edt_Width->text(), edt_height->text(), edt_Resolution->text());
    QLineEdit *const boxes[] = {edt_Width, edt_height, edt_Resolution};
    // typed.box picks the box the problem belongs to, in the order width, height, resolution;
    // acceptBox decides from typed.problem whether the save goes on.
    if (!acceptBox(boxes[typed.box], typed.problem))
        return;
    const int resolution = typed.resolution;
    const float width = typed.widthMm;
    const float height = typed.heightMm;
    const QString path = folder + name + QStringLiteral(".tml");
    TemplateFile tpl;
    tpl.sName = name;
    tpl.sMemo = edt_Memo->text();
    tpl.fWidth = width;
    tpl.fHeight = height;
    tpl.iResolution = resolution;
    tpl.hasPageList = true;
    PageRecord page;
    page.sName = pageName;
    // The page's pixels come from the millimetres at EffectiveResolution of the typed resolution,
    // not at the typed value itself.
    page.iWidth = MmToPixels(EffectiveResolution(resolution), width);
    page.iHeight = MmToPixels(EffectiveResolution(resolution), height);
    // The standard size only when the boxes still hold it.
    cb_CardSize->followBoxes();
    if (const std::optional<CardSize> card = cb_CardSize->chosen())
        FillSheetLayout(page, card->widthMm, card->heightMm);
    tpl.pages.push_back(page);
    // When the write fails, the error is shown and the dialog stays open with no result path.
    try {
        WriteTemplateFile(path, tpl);
    } catch (const KartovoError &e) {
        Dialogs::error(this, e.message());
        return;
    }
    m_resultPath = path;
    accept();
}
