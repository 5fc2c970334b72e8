// Every message box and Yes/No question of Kartovo goes through these functions, so that one
// place decides how they look and tests can read the text and give the answer.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace Dialogs {

enum class Kind { Information, Error, Question };

struct Message
{
    Kind kind = Kind::Information;
    QString title;
    QString text;
};

// Returns the answer to a question (true = Yes); ignored for the other kinds.
using Handler = std::function<bool(const Message &)>;

// An information box with an OK button, titled with the application's name.
void information(QWidget *parent, const QString &text);
// The error box for a failed command (a KartovoError's message, an unexpected exception).
void error(QWidget *parent, const QString &text);
// A Yes/No question; true when the answer is Yes.
bool question(QWidget *parent, const QString &text, const QString &title);

// Replaces the real message boxes (tests); an empty handler restores them.
void setHandler(Handler handler);

} // namespace Dialogs
