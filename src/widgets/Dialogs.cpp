/*
 * Routes every message box through show() or choose(). A test handler, when one is set, answers
 * instead of a real QMessageBox, and for choices a choice handler comes before it. Both handlers
 * and the program title live in function-local statics shared by every caller, so a handler stays
 * in force until an empty one replaces it. Boxes that name no title of their own get
 * applicationTitle(). Each real box is widened by fitTitle() so that its caption is not cut.
 */
#include "widgets/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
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
    // The empty title is replaced here, so a handler sees the same caption the real box would
    // show.
    return {kind, boxTitle.isEmpty() ? applicationTitle() : boxTitle, text, {}};
}

// A message box is as wide as its text and buttons; with a short text ("模板已保存成功！") the
// window manager cuts the title to "K…vo". The box is widened to hold its title in the title
// bar's (bold, somewhat larger) font beside the bar's own buttons.
void fitTitle(QMessageBox &box)
{
    QFont font = QApplication::font();
    font.setBold(true);
    // pointSizeF() is -1 for a pixel-sized font; the scaling is then skipped and the plain bold
    // size is measured.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.2);
    // The 160 pixels leave room for the title bar's own buttons and margins; a title 90 pixels
    // wide asks for a box of at least 250.
    const int wanted = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + 160;
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    // The spacer goes into a new last row spanning every column. Its Minimum horizontal policy
    // keeps the box at least wanted wide, and its fixed zero height adds no height. A box whose
    // layout is not a grid is left as it is.
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

QMessageBox::StandardButton exec(QWidget *parent, QMessageBox::Icon icon, const Message &m,
                                 QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                 QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    QMessageBox box(icon, m.title, m.text, buttons, parent);
    // With NoButton, QMessageBox picks its own default.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    fitTitle(box);
    return QMessageBox::StandardButton(box.exec());
}

bool show(QWidget *parent, const Message &m, bool yesIsDefault = false)
{
    // The handler answers every kind; information(), warning() and error() drop its result.
    if (currentHandler())
        return currentHandler()(m);
    switch (m.kind) {
    case Kind::Information:
        exec(parent, QMessageBox::Information, m);
        return true;
    case Kind::Warning:
        exec(parent, QMessageBox::Warning, m);
        return true;
    case Kind::Error:
        exec(parent, QMessageBox::Critical, m);
        return true;
    case Kind::Question:
        return exec(parent, QMessageBox::Question, m, QMessageBox::Yes | QMessageBox::No,
                    yesIsDefault ? QMessageBox::Yes : QMessageBox::No)
            == QMessageBox::Yes;
    case Kind::Choice:
        // A Choice is never shown here and gives false; choose() builds its own box.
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
    // A ChoiceHandler comes first. Without one, a plain Handler's true maps to the first button
    // (0) and false to -1.
    if (currentChoiceHandler())
        return currentChoiceHandler()(m);
    if (currentHandler())
        return currentHandler()(m) ? 0 : -1;
    QMessageBox box(QMessageBox::Warning, m.title, m.text, QMessageBox::NoButton, parent);
    QList<QAbstractButton *> buttons;
    buttons.reserve(choices.size());
    for (const QString &c : choices)
        buttons.append(static_cast<QAbstractButton *>(box.addButton(c, QMessageBox::AcceptRole)));
    // Cancel is not in buttons, so clicking it or closing the box makes indexOf() return -1; with
    // choices {"A","B"}, clicking B returns 1.
    box.addButton(QMessageBox::Cancel);
    fitTitle(box);
    box.exec();
    return int(buttons.indexOf(box.clickedButton()));
}

void setHandler(Handler handler)
{
    // An empty std::function tests false in show() and choose(), so the real boxes come back.
    currentHandler() = std::move(handler);
}

void setChoiceHandler(ChoiceHandler handler)
{
    currentChoiceHandler() = std::move(handler);
}

} // namespace Dialogs
