// Every message box of the data editor goes through these functions, so that a test can read
// the text and give the answer a user would.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace dialogs {

enum class Kind { Information, Warning, Error, Question, Choice };

struct Message
{
    Kind kind;
    QString title;
    QString text;
    QStringList choices;   // the buttons of a Choice, in order
};

// Stands in for the person in front of the box: returns the answer (true = Yes / OK).
// An empty hook shows real message boxes again.
using Hook = std::function<bool(const Message &)>;
void setHook(Hook hook);
// Stands in for the person at a choice box: returns the index of the button chosen, or -1
// for none (the box closed). Without it, a choice goes to the Hook, whose true picks the
// first button and false none.
using ChoiceHook = std::function<int(const Message &)>;
void setChoiceHook(ChoiceHook hook);

// The program's title, the caption of boxes that name none of their own.
QString applicationTitle();

void information(QWidget *parent, const QString &text, const QString &title = QString());
void warning(QWidget *parent, const QString &text, const QString &title = QString());
void error(QWidget *parent, const QString &text, const QString &title = QString());
// A Yes/No question; true for Yes.
bool question(QWidget *parent, const QString &text, const QString &title);
// A question with its own buttons; the index of the one chosen, -1 when the box is closed.
int choose(QWidget *parent, const QString &text, const QString &title, const QStringList &choices);

} // namespace dialogs
