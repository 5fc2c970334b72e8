// "模板另存为": a folder of the library tree and a template name for a save.
#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;
class QTreeWidget;

struct TemplateSaveAsChoice
{
    QString folder; // with a trailing separator
    QString name;   // without ".tml"
};

class TTemplateSaveAs_F : public QDialog
{
    Q_OBJECT
public:
    explicit TTemplateSaveAs_F(QWidget *parent = nullptr);

    // Shows the dialog modally, the name box holding name; the chosen folder and name,
    // nothing on cancel. The caller writes folder + name + ".tml".
    static std::optional<TemplateSaveAsChoice> Execute(QWidget *parent, const QString &name = QString());

    QString Folder() const { return m_folder; }
    QString Name() const { return m_name; }

    QTreeWidget *TreeView1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void okButtonClick();

    QString m_folder;
    QString m_name;
};
