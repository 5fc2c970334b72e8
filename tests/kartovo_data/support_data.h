// Stand-ins for the person at the data dialogs: message boxes recorded and answered, modal
// dialogs filled in while they run, text typed key by key.
#pragma once

#include "widgets/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// Records every message box; questions take their answers from a queue (Yes when empty).
class MessageRecorder
{
public:
    MessageRecorder()
    {
        Dialogs::setHandler([this](const Dialogs::Message &m) {
            messages.append(m);
            return answers.isEmpty() ? true : answers.takeFirst();
        });
    }
    ~MessageRecorder() { Dialogs::setHandler({}); }

    QStringList texts() const
    {
        QStringList list;
        for (const Dialogs::Message &m : messages)
            list.append(m.text);
        return list;
    }

    QList<Dialogs::Message> messages;
    QList<bool> answers;
};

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
inline void retype(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

inline void clickButton(QWidget *window, const char *name)
{
    auto *button = window->findChild<QPushButton *>(QLatin1String(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}
