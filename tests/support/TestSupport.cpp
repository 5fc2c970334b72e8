#include "support/TestSupport.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

MessageRecorder::MessageRecorder()
{
    Dialogs::setHandler([this](const Dialogs::Message &m) {
        messages.append(m);
        // Questions take answers front to back; once the queue is empty, every question gets true.
        if (m.kind == Dialogs::Kind::Question)
            return answers.isEmpty() ? true : answers.takeFirst();
        return true;
    });
    Dialogs::setChoiceHandler([this](const Dialogs::Message &m) {
        messages.append(m);
        // An empty queue gives −1 for every further choice box.
        return choices.isEmpty() ? -1 : choices.takeFirst();
    });
}

MessageRecorder::~MessageRecorder()
{
    // Empty handlers uninstall the lambdas, which capture this, so later boxes never reach a
    // destroyed recorder.
    Dialogs::setHandler({});
    Dialogs::setChoiceHandler({});
}

QStringList MessageRecorder::texts() const
{
    QStringList list;
    for (const Dialogs::Message &m : messages)
        list.append(m.text);
    return list;
}

void onNextDialog(std::function<void(QDialog *)> action)
{
    // The timer fires from inside the dialog's nested event loop. It stops and schedules its own
    // deletion before running action, so action runs at most once.
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(dlg);
        }
    });
    timer->start();
}

void retype(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    // Delete removes the selected text. Each character is then sent as its own event with
    // Key_unknown, so text beyond Latin-1 still reaches the edit and its validator.
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void clickButton(QWidget *window, const char *name)
{
    auto *button = window->findChild<QPushButton *>(QLatin1String(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}
