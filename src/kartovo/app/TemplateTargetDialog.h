// A plain "模板另存为" dialog: a folder of the template tree and a template name. It stands in
// for the template library's save-as dialog and refuses what that dialog refuses.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

class TemplateTargetDialog : public QDialog
{
    Q_OBJECT
public:
    // root: the template tree's root folder, with a trailing separator.
    TemplateTargetDialog(const QString &root, QWidget *parent = nullptr);

    QComboBox *cb_Folder;
    QLineEdit *Edit1;

    // The chosen folder (with a trailing separator) and name, valid after OK.
    QString folder() const;
    QString name() const;

public slots:
    void accept() override;

private:
    QString m_root;
};
