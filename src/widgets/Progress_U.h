// The progress window shown while card pictures are made for printing. It cannot be closed by
// the user: the command that made it frees it when the work is done.
#pragma once

#include <QDialog>

class QProgressBar;

class TProgress_F : public QDialog
{
    Q_OBJECT
public:
    explicit TProgress_F(QWidget *parent = nullptr);

    void setRange(int minimum, int maximum);
    // Advances the bar by one step.
    void StepIt();
    int position() const;
    QProgressBar *ProgressBar1() const { return m_bar; }

public slots:
    void reject() override;   // Escape closes nothing

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QProgressBar *m_bar;
};
