// "模板管理": adds, renames and deletes types (folders) and templates (files) of the library
// tree directly on disk, keeping the mirrored table folders in step.
#pragma once

#include "document/TemplateFile.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TTemplateManage_F : public QDialog
{
    Q_OBJECT
public:
    explicit TTemplateManage_F(QWidget *parent = nullptr);

    // Shows the manager modally. Its changes reach the caller only through the files.
    static void Execute(QWidget *parent);

    QToolBar *ToolBar1 = nullptr;
    QToolButton *ToolButton1 = nullptr; // "增加类型"
    QToolButton *ToolButton9 = nullptr; // "增加模板"
    QToolButton *ToolButton6 = nullptr; // "编辑"
    QToolButton *ToolButton8 = nullptr; // "删除"
    QToolButton *ToolButton3 = nullptr; // "退出"
    QTreeWidget *TreeView1 = nullptr;
    QStackedWidget *Notebook1 = nullptr;
    QLineEdit *edt_typeName = nullptr;
    QPushButton *SaveTypeBtn = nullptr;
    QPushButton *cancelTypeBtn = nullptr;
    QLineEdit *edt_Name = nullptr;
    QLineEdit *edt_Memo = nullptr;
    QLineEdit *edt_Width = nullptr;
    QLineEdit *edt_height = nullptr;
    QLineEdit *edt_Resolution = nullptr;
    QPushButton *saveTemplateBtn = nullptr;
    QPushButton *cancelTemplateBtn = nullptr;

    // The node added but not saved yet, or none.
    QTreeWidgetItem *PendingNode = nullptr;
    // The edit page works on an existing type or template rather than a new one.
    bool EditExisting = false;
    // The name before editing, or the name proposed for a new item.
    QString OldName;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildTypePage();
    QWidget *buildTemplatePage();

    void TreeView1Change(QTreeWidgetItem *node);
    void ShowTemplateRecord();
    void ToolButton1Click();
    void ToolButton9Click();
    void ToolButton6Click();
    void ToolButton8Click();
    void SaveTypeBtnClick();
    void cancelTypeBtnClick();
    void BitBtn1Click();
    void cancelTemplateBtnClick();
    void EnableTypeEdits(bool on);
    void EnableTemplateEdits(bool on);

    bool refusePending();
    QTreeWidgetItem *addPendingNode(int kind);
    void dropPendingNode();
    void saveTemplate(QTreeWidgetItem *node);

    // The record of the selected template as loaded by ShowTemplateRecord.
    std::optional<TemplateFile> m_record;
};
