// The "增加页" dialog: name and size in millimetres of a page to add.
#pragma once

#include <QDialog>

class CardSizeBox;
class QLineEdit;

class TAddPage_F : public QDialog
{
    Q_OBJECT
public:
    explicit TAddPage_F(QWidget *parent = nullptr);

    QLineEdit *edt_Name;
    QLineEdit *edt_Width;
    QLineEdit *edt_Height;
    CardSizeBox *cb_CardSize;

    // The size accepted, in millimetres (set when the dialog is accepted).
    double widthMm() const { return m_widthMm; }
    double heightMm() const { return m_heightMm; }

public slots:
    void accept() override;

private:
    double m_widthMm = 0;
    double m_heightMm = 0;
};
