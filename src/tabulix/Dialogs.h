// The data editor's message boxes: the shared message-box facade, with the data editor's own
// title on boxes that name none and Yes as the default answer of its questions.
#pragma once

#include "widgets/Dialogs.h"

namespace dialogs {

using Kind = Dialogs::Kind;
using Message = Dialogs::Message;
using Hook = Dialogs::Handler;
using ChoiceHook = Dialogs::ChoiceHandler;

// "Kartovo-数据编辑".
QString applicationTitle();

inline void setHook(Hook hook) { Dialogs::setHandler(std::move(hook)); }
inline void setChoiceHook(ChoiceHook hook) { Dialogs::setChoiceHandler(std::move(hook)); }

inline QString titleOr(const QString &title) { return title.isEmpty() ? applicationTitle() : title; }

inline void information(QWidget *parent, const QString &text, const QString &title = QString())
{
    Dialogs::information(parent, text, titleOr(title));
}
inline void warning(QWidget *parent, const QString &text, const QString &title = QString())
{
    Dialogs::warning(parent, text, titleOr(title));
}
inline void error(QWidget *parent, const QString &text, const QString &title = QString())
{
    Dialogs::error(parent, text, titleOr(title));
}
// A Yes/No question; true for Yes.
inline bool question(QWidget *parent, const QString &text, const QString &title)
{
    return Dialogs::question(parent, text, titleOr(title), true);
}
// A question with its own buttons; the index of the one chosen, -1 when the box is closed.
inline int choose(QWidget *parent, const QString &text, const QString &title, const QStringList &choices)
{
    return Dialogs::choose(parent, text, titleOr(title), choices);
}

} // namespace dialogs
