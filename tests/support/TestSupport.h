// Stand-ins for the person in front of the programs, shared by the window tests: message boxes
// recorded and answered, modal dialogs filled in while they run, text typed key by key. The
// window-free helpers (program folder, files, the badge template) come with it.
#pragma once

#include "support/TestFiles.h"
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QByteArray>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class QWidget;

// Records every message box for its lifetime. Questions take their answers from a queue (Yes
// when it is empty), choice boxes from another (closed, -1, when it is empty).
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    QList<Dialogs::Message> messages;
    QList<bool> answers;
    QList<int> choices;

    QStringList texts() const;
    QString last() const { return messages.isEmpty() ? QString() : messages.last().text; }
    void clear() { messages.clear(); }
};

// Runs action on the next modal dialog that opens (from within its exec()).
void onNextDialog(std::function<void(QDialog *)> action);

// Runs action once on the next modal dialog of class T that is showing. The watch ends when
// the object goes, so a dialog that never opens leaves nothing behind for the next test.
template <typename T>
class OnDialog
{
public:
    explicit OnDialog(std::function<void(T *)> action) : m_timer(std::make_unique<QTimer>())
    {
        m_timer->setInterval(5);
        QObject::connect(m_timer.get(), &QTimer::timeout, [this, action] {
            auto *dlg = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible())
                return;
            m_timer->stop();
            m_ran = true;
            action(dlg);
        });
        m_timer->start();
    }
    bool ran() const { return m_ran; }

private:
    std::unique_ptr<QTimer> m_timer;
    bool m_ran = false;
};

// Replaces the text of a box key by key, as typing does, validators included (QTest's
// keyClicks knows Latin-1 only).
void retype(QLineEdit *edit, const QString &text);
// Clicks the push button of that object name inside window.
void clickButton(QWidget *window, const char *name);
