// The "增加页" dialog: name and size in millimetres of a page to add.
#pragma once

#include <QDialog>

class QLineEdit;

class TAddPage_F : public QDialog
{
    Q_OBJECT
public:
    explicit TAddPage_F(QWidget *parent = nullptr);

    QLineEdit *edt_Name;
    QLineEdit *edt_Width;
    QLineEdit *edt_Height;

public slots:
    void accept() override;
};
