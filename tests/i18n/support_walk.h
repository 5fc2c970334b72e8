// A walk through a program's window as a reader of its language: every visible text of the
// window, its menus, and each dialog or window that a menu command opens, then the words that
// are not in the interface's language.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QMainWindow;
class QWidget;

// One text seen on the walk and where: "菜单 文件 > 打开模板...", "dialog 页面设置: label".
struct SeenText
{
    QString where;
    QString text;
};

// Widgets (by object name) whose entries come from the system, not from the programs or Qt:
// the papers a printer's driver offers. Their texts are not read.
void setSystemDataWidgets(const QStringList &objectNames);

// The visible texts of window and its visible children: window titles, labels, buttons,
// group boxes, tabs, menus, item view headers and cells, combo box entries, line edits'
// placeholders. Cells of a file dialog's name column are the user's file names and left out.
QList<SeenText> visibleTexts(QWidget *window, const QString &where);

// The texts of window's menu bar (every menu, sub-menus included), then of every dialog and
// window that a menu command opens, and of the dialogs those open from their "..." buttons and
// the buttons named in openers; each is closed again. Commands named in skip are not run
// (quitting, say). before is run before each command (a test may put the window back).
QList<SeenText> walkMainWindow(QMainWindow *window, const QStringList &skip, const QStringList &openers,
                               const std::function<void()> &before = {});

// English words (two or more Latin letters) of text that a Chinese interface should not show;
// names, units and formats in allowed are accepted, compared without regard to case.
QStringList englishWords(const QString &text, const QStringList &allowed);
// Whether text holds Chinese (CJK) characters.
bool hasChinese(const QString &text);

// "where: text" lines of the seen texts for which bad gives a non-empty result, for a failure
// message.
QStringList offending(const QList<SeenText> &seen, const std::function<QString(const QString &)> &bad);
