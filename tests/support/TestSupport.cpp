#include "support/TestSupport.h"

#include "common/Paths.h"

#include <QSettings>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

MessageRecorder::MessageRecorder()
{
    Dialogs::setHandler([this](const Dialogs::Message &m) {
        messages.append(m);
        if (m.kind == Dialogs::Kind::Question)
            return answers.isEmpty() ? true : answers.takeFirst();
        return true;
    });
    Dialogs::setChoiceHandler([this](const Dialogs::Message &m) {
        messages.append(m);
        return choices.isEmpty() ? -1 : choices.takeFirst();
    });
}

MessageRecorder::~MessageRecorder()
{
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

ProgramFolder::ProgramFolder()
{
    paths::setProgramFolder(m_dir.path());
    // What the programs keep per user (window places) stays in this folder too.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral(".user-config")));
}

ProgramFolder::~ProgramFolder()
{
    paths::setProgramFolder(QString());
}

QString ProgramFolder::path() const
{
    return paths::withSeparator(m_dir.path());
}

QString ProgramFolder::file(const QString &rel) const
{
    return path() + rel;
}

void onNextDialog(std::function<void(QDialog *)> action)
{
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

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

FileSizeLimit::FileSizeLimit(qint64 limit)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    m_oldSoft = old.rlim_cur;
    m_oldHard = old.rlim_max;
    rlimit l = old;
    l.rlim_cur = rlim_t(limit);
    setrlimit(RLIMIT_FSIZE, &l);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit old{};
    old.rlim_cur = rlim_t(m_oldSoft);
    old.rlim_max = rlim_t(m_oldHard);
    setrlimit(RLIMIT_FSIZE, &old);
}

QStringList fileEntries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    names.removeIf([](const QString &n) { return n.endsWith(QLatin1String(".lock")); });
    return names;
}
