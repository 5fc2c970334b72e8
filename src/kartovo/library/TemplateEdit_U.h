// "新建模板": writes a new template file with one page into a folder of the library tree.
#pragma once

#include <QDialog>

class CardSizeBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class TTemplateEdit_F : public QDialog
{
    Q_OBJECT
public:
    explicit TTemplateEdit_F(QWidget *parent = nullptr);

    // Shows the dialog modally; the path of the template file it wrote, empty on cancel.
    static QString Execute(QWidget *parent);

    QString ResultPath() const { return m_resultPath; }

    QTreeWidget *TreeView1 = nullptr;
    QLineEdit *edt_Name = nullptr;
    QLineEdit *edt_Memo = nullptr;
    QLineEdit *edt_Width = nullptr;
    QLineEdit *edt_height = nullptr;
    QLineEdit *edt_Resolution = nullptr;
    QLineEdit *edt_PageName = nullptr;
    CardSizeBox *cb_CardSize = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void okButtonClick();
    void refuse(const QString &message);

    QString m_resultPath;
};
