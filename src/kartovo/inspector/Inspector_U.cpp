#include "Inspector_U.h"

#include <QCloseEvent>

TInspector_F::TInspector_F(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Inspector_F"));
    setWindowTitle(tr("属性框"));
    setFixedSize(218, 432);
}

void TInspector_F::ShowPage(TEditor_F *page)
{
    m_page = page;
    m_object = nullptr;
}

void TInspector_F::ShowObject(CardObject *object)
{
    m_object = object;
}

void TInspector_F::SetZoomFactor(double factor)
{
    m_zoomFactor = factor == 0.0 ? 1.0 : factor;
}

void TInspector_F::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    event->ignore();
    hide();
    emit hiddenByUser();
}
