// "重新打印": asks why cards are printed again: 补办, 损坏, 信息变更 or a reason of one's own.
#pragma once

#include <QDialog>
#include <QString>

class QButtonGroup;
class QLineEdit;
class QRadioButton;

class TReprintReason_F : public QDialog
{
    Q_OBJECT
public:
    // cards: how many records are to be printed again (said in the question).
    explicit TReprintReason_F(int cards, QWidget *parent = nullptr);

    // The reason chosen or typed, once accepted.
    QString reason() const;
    QRadioButton *choice(int index) const;   // 0 补办, 1 损坏, 2 信息变更, 3 其他
    QLineEdit *otherText() const { return m_other; }

private:
    QButtonGroup *m_choices = nullptr;
    QLineEdit *m_other = nullptr;
};

// Asks for the reason; empty when the person cancels.
QString AskReprintReason(int cards, QWidget *parent);
