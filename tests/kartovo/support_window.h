// Helpers for the main window tests: a program folder of its own, a stand-in for the person
// who reads message boxes and answers questions, and a way to fill in modal dialogs.
#pragma once

#include "widgets/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class QDialog;
class TMain_F;

// A fresh, empty program folder for the lifetime of the object.
class ProgramFolder
{
public:
    ProgramFolder();
    ~ProgramFolder();
    QString path() const;                 // with a trailing separator
    QString file(const QString &rel) const;
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};

// Records every message box; questions are answered from a queue (Yes when it is empty).
class MessageLog
{
public:
    MessageLog();
    ~MessageLog();
    QList<Dialogs::Message> messages;
    QList<bool> answers;

    QStringList texts() const;
    QString last() const { return messages.isEmpty() ? QString() : messages.last().text; }
    void clear() { messages.clear(); }
};

// Runs action on the next modal dialog that opens (from within exec()).
void onNextDialog(std::function<void(QDialog *)> action);

// Writes a template file with the given page names, each holding one text object whose
// caption is the page name, at 72 dpi; returns its path.
QString writeSampleTemplate(const QString &folder, const QString &name, const QStringList &pages);
