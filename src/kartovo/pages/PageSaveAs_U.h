// The "页面另存为" dialog: the name of a copy of the active page.
#pragma once

#include <QDialog>

class QLineEdit;

class TPageSaveAs_F : public QDialog
{
    Q_OBJECT
public:
    explicit TPageSaveAs_F(QWidget *parent = nullptr);

    QLineEdit *edt_Name;

public slots:
    void accept() override;
};
