// "打开模板": picks a template file from the library tree.
#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;

class TOpenTemplate_F : public QDialog
{
    Q_OBJECT
public:
    explicit TOpenTemplate_F(QWidget *parent = nullptr);

    // Shows the dialog modally; the path of the chosen template file, empty on cancel.
    static QString Execute(QWidget *parent);

    // The chosen file once the dialog ended with OK.
    QString ResultPath() const { return m_resultPath; }

    QTreeWidget *TreeView1 = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void okButtonClick();

    QString m_resultPath;
};
