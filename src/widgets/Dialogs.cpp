#include "widgets/Dialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace Dialogs {
namespace {

Handler &currentHandler()
{
    static Handler handler;
    return handler;
}

QString appTitle()
{
    const QString name = QApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Kartovo") : name;
}

bool show(QWidget *parent, const Message &m)
{
    if (currentHandler())
        return currentHandler()(m);
    switch (m.kind) {
    case Kind::Information:
        QMessageBox::information(parent, m.title, m.text);
        return true;
    case Kind::Error:
        QMessageBox::critical(parent, m.title, m.text);
        return true;
    case Kind::Question:
        return QMessageBox::question(parent, m.title, m.text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No)
            == QMessageBox::Yes;
    }
    return false;
}

} // namespace

void information(QWidget *parent, const QString &text)
{
    show(parent, {Kind::Information, appTitle(), text});
}

void error(QWidget *parent, const QString &text)
{
    show(parent, {Kind::Error, appTitle(), text});
}

bool question(QWidget *parent, const QString &text, const QString &title)
{
    return show(parent, {Kind::Question, title, text});
}

void setHandler(Handler handler)
{
    currentHandler() = std::move(handler);
}

} // namespace Dialogs
