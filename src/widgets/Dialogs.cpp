#include "widgets/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace Dialogs {
namespace {

Handler &currentHandler()
{
    static Handler handler;
    return handler;
}

ChoiceHandler &currentChoiceHandler()
{
    static ChoiceHandler handler;
    return handler;
}

QString &title()
{
    static QString t;
    return t;
}

Message message(Kind kind, const QString &boxTitle, const QString &text)
{
    return {kind, boxTitle.isEmpty() ? applicationTitle() : boxTitle, text, {}};
}

bool show(QWidget *parent, const Message &m, bool yesIsDefault = false)
{
    if (currentHandler())
        return currentHandler()(m);
    switch (m.kind) {
    case Kind::Information:
        QMessageBox::information(parent, m.title, m.text);
        return true;
    case Kind::Warning:
        QMessageBox::warning(parent, m.title, m.text);
        return true;
    case Kind::Error:
        QMessageBox::critical(parent, m.title, m.text);
        return true;
    case Kind::Question:
        return QMessageBox::question(parent, m.title, m.text, QMessageBox::Yes | QMessageBox::No,
                                     yesIsDefault ? QMessageBox::Yes : QMessageBox::No)
            == QMessageBox::Yes;
    case Kind::Choice:
        break;
    }
    return false;
}

} // namespace

void setApplicationTitle(const QString &t)
{
    title() = t;
}

QString applicationTitle()
{
    if (!title().isEmpty())
        return title();
    const QString name = QApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Kartovo") : name;
}

void information(QWidget *parent, const QString &text, const QString &boxTitle)
{
    show(parent, message(Kind::Information, boxTitle, text));
}

void warning(QWidget *parent, const QString &text, const QString &boxTitle)
{
    show(parent, message(Kind::Warning, boxTitle, text));
}

void error(QWidget *parent, const QString &text, const QString &boxTitle)
{
    show(parent, message(Kind::Error, boxTitle, text));
}

bool question(QWidget *parent, const QString &text, const QString &boxTitle, bool yesIsDefault)
{
    return show(parent, {Kind::Question, boxTitle, text, {}}, yesIsDefault);
}

int choose(QWidget *parent, const QString &text, const QString &boxTitle, const QStringList &choices)
{
    Message m = message(Kind::Choice, boxTitle, text);
    m.choices = choices;
    if (currentChoiceHandler())
        return currentChoiceHandler()(m);
    if (currentHandler())
        return currentHandler()(m) ? 0 : -1;
    QMessageBox box(QMessageBox::Warning, m.title, m.text, QMessageBox::NoButton, parent);
    QList<QAbstractButton *> buttons;
    buttons.reserve(choices.size());
    for (const QString &c : choices)
        buttons.append(static_cast<QAbstractButton *>(box.addButton(c, QMessageBox::AcceptRole)));
    box.addButton(QMessageBox::Cancel);
    box.exec();
    return int(buttons.indexOf(box.clickedButton()));
}

void setHandler(Handler handler)
{
    currentHandler() = std::move(handler);
}

void setChoiceHandler(ChoiceHandler handler)
{
    currentChoiceHandler() = std::move(handler);
}

} // namespace Dialogs
