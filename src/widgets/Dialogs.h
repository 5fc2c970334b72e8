// Every message box and question of Kartovo and Tabulix goes through these functions, so that
// one place decides how they look and tests can read the text and give the answer.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace Dialogs {

enum class Kind { Information, Warning, Error, Question, Choice };

struct Message
{
    Kind kind = Kind::Information;
    QString title;
    QString text;
    QStringList choices;   // the buttons of a Choice, in order
};

// Returns the answer to a question (true = Yes); ignored for the other kinds. For a Choice
// without a ChoiceHandler, true picks the first button and false none.
using Handler = std::function<bool(const Message &)>;
// Returns the index of the button chosen, -1 for none (the box closed).
using ChoiceHandler = std::function<int(const Message &)>;

// The caption of boxes that name none of their own ("Kartovo" unless the program sets one).
void setApplicationTitle(const QString &title);
QString applicationTitle();

// An empty title means the application's.
void information(QWidget *parent, const QString &text, const QString &title = QString());
void warning(QWidget *parent, const QString &text, const QString &title = QString());
// The error box for a failed command (a KartovoError's message, an unexpected exception).
void error(QWidget *parent, const QString &text, const QString &title = QString());
// A Yes/No question; true when the answer is Yes. The default button is No unless yesIsDefault.
bool question(QWidget *parent, const QString &text, const QString &title, bool yesIsDefault = false);
// A question with its own buttons and a cancel button; the index of the one chosen, -1 when
// the box is cancelled or closed.
int choose(QWidget *parent, const QString &text, const QString &title, const QStringList &choices);

// Replace the real message boxes (tests); an empty handler restores them.
void setHandler(Handler handler);
void setChoiceHandler(ChoiceHandler handler);

} // namespace Dialogs
