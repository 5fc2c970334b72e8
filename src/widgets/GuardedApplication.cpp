#include "widgets/GuardedApplication.h"

#include "widgets/Dialogs.h"

#include <QWidget>

#include <atomic>
#include <exception>

namespace {

std::atomic_int g_caught{0};

void report(const QString &text)
{
    ++g_caught;
    // The box has an event loop of its own; an exception thrown inside it is caught by the
    // notify() that delivers it, never by this one.
    Dialogs::error(QApplication::activeWindow(), text);
}

} // namespace

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv)
{
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        // KartovoError carries its message as UTF-8 in what().
        report(QString::fromUtf8(e.what()));
    } catch (...) {
        report(QApplication::translate("GuardedApplication", "命令因未知的错误而中止。"));
    }
    return false;
}

int GuardedApplication::caught()
{
    return g_caught.load();
}
