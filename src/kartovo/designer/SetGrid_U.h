// TSetGrid_F: the grid settings dialog "网格设置" (steps as typed text and whether the grid is
// drawn). The caller reads the texts, gives them to the designer and writes the options file.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

class TSetGrid_F : public QDialog
{
    Q_OBJECT
public:
    explicit TSetGrid_F(QWidget *parent = nullptr);

    QLineEdit *Edit1() const { return m_stepX; }  // "横向间隔："
    QLineEdit *Edit2() const { return m_stepY; }  // "纵向间隔："
    QCheckBox *CheckBox1() const { return m_show; }

    // The designer keeps its steps in 8 bits: a whole number above 255 is refused here and the
    // dialog stays open on that box. Other texts go to the caller, which converts them.
    void accept() override;

    static constexpr int MaxStep = 255;

private:
    QLineEdit *m_stepX;
    QLineEdit *m_stepY;
    QCheckBox *m_show;
};
