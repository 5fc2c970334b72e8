// Every message box of the data editor goes through these functions, so that a test can read
// the text and give the answer a user would.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace dialogs {

enum class Kind { Information, Warning, Error, Question };

struct Message
{
    Kind kind;
    QString title;
    QString text;
};

// Stands in for the person in front of the box: returns the answer (true = Yes / OK).
// An empty hook shows real message boxes again.
using Hook = std::function<bool(const Message &)>;
void setHook(Hook hook);

// The program's title, the caption of boxes that name none of their own.
QString applicationTitle();

void information(QWidget *parent, const QString &text, const QString &title = QString());
void warning(QWidget *parent, const QString &text, const QString &title = QString());
void error(QWidget *parent, const QString &text, const QString &title = QString());
// A Yes/No question; true for Yes.
bool question(QWidget *parent, const QString &text, const QString &title);

} // namespace dialogs
