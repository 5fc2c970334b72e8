// Preloaded into a program (LD_PRELOAD) by scripts/valgrind-programs.sh: closes every window
// KARTOVO_CLOSE_AFTER_MS milliseconds (default 5000) after the event loop starts, the way a
// user ends the program, so that a run under valgrind covers start and close.
#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

void closeLater()
{
    const int ms = qEnvironmentVariableIsSet("KARTOVO_CLOSE_AFTER_MS") ? qEnvironmentVariableIntValue("KARTOVO_CLOSE_AFTER_MS")
                                                                        : 5000;
    QTimer::singleShot(ms, [] {
        // Every half second: a question or message box opened on the way is closed (as with
        // its title bar button), otherwise the windows are. The timer keeps firing inside the
        // event loop of a modal box that closing a window opens.
        auto *timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
            else
                QApplication::closeAllWindows();
        });
        timer->start(500);
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(closeLater)
