#include "widgets/Progress_U.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QVBoxLayout>

TProgress_F::TProgress_F(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_bar(new QProgressBar(this))
{
    setWindowTitle(tr("正在生成图片，请稍候.."));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    resize(360, 28);
}

void TProgress_F::setRange(int minimum, int maximum)
{
    m_bar->setRange(minimum, maximum);
    m_bar->setValue(minimum);
}

void TProgress_F::StepIt()
{
    m_bar->setValue(qMin(m_bar->value() + 1, m_bar->maximum()));
}

int TProgress_F::position() const
{
    return m_bar->value();
}

void TProgress_F::reject()
{
}

void TProgress_F::closeEvent(QCloseEvent *event)
{
    event->ignore();
}
