#include "Dialogs.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QMessageBox>

namespace dialogs {
namespace {

Hook &hook()
{
    static Hook h;
    return h;
}

ChoiceHook &choiceHook()
{
    static ChoiceHook h;
    return h;
}

bool show(QWidget *parent, Kind kind, const QString &title, const QString &text)
{
    const Message m{kind, title.isEmpty() ? applicationTitle() : title, text, {}};
    if (hook())
        return hook()(m);
    switch (kind) {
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
        return QMessageBox::question(parent, m.title, m.text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::Yes;
    case Kind::Choice:
        break;
    }
    return false;
}

} // namespace

void setHook(Hook h) { hook() = std::move(h); }
void setChoiceHook(ChoiceHook h) { choiceHook() = std::move(h); }

QString applicationTitle() { return QCoreApplication::translate("Tabulix", "Kartovo-数据编辑"); }

void information(QWidget *parent, const QString &text, const QString &title) { show(parent, Kind::Information, title, text); }
void warning(QWidget *parent, const QString &text, const QString &title) { show(parent, Kind::Warning, title, text); }
void error(QWidget *parent, const QString &text, const QString &title) { show(parent, Kind::Error, title, text); }
bool question(QWidget *parent, const QString &text, const QString &title) { return show(parent, Kind::Question, title, text); }

} // namespace dialogs

namespace dialogs {

int choose(QWidget *parent, const QString &text, const QString &title, const QStringList &choices)
{
    const Message m{Kind::Choice, title.isEmpty() ? applicationTitle() : title, text, choices};
    if (choiceHook())
        return choiceHook()(m);
    if (hook())
        return hook()(m) ? 0 : -1;
    QMessageBox box(QMessageBox::Warning, m.title, m.text, QMessageBox::NoButton, parent);
    QList<QAbstractButton *> buttons;
    buttons.reserve(choices.size());
    for (const QString &c : choices)
        buttons.append(static_cast<QAbstractButton *>(box.addButton(c, QMessageBox::AcceptRole)));
    box.addButton(QMessageBox::Cancel);
    box.exec();
    return int(buttons.indexOf(box.clickedButton()));
}

} // namespace dialogs
