// The application object of both programs. A command that throws is reported where it
// started (the windows wrap their commands); this is the last line behind them: an exception
// that reaches the delivery of an event is shown as an error box and the event loop goes on,
// instead of ending the program with the user's unsaved work.
#pragma once

#include <QApplication>

class GuardedApplication : public QApplication
{
public:
    GuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // How many exceptions the guard has caught (tests).
    static int caught();
};
