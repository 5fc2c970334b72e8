// The data editor's print handed to the designer that is already running, through a local
// socket of the user's own, so that a print from the data editor opens no second designer.
// One designer per user and program folder listens; "kartovo --print ..." first offers its
// request there and opens a window of its own only when no designer takes it.
#pragma once

#include "StartPrint.h"

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

// The socket of the designers of programFolder for the user running this program: named by a
// hash of the user and the program folder (links followed), in the user's runtime folder.
QString PrintSocketName(const QString &programFolder);

// Offers request to the designer listening for programFolder. True when it took the print;
// false when none answers, it is busy, or it refused the request (the caller then prints in
// a window of its own, which checks the request again and says what is wrong).
bool HandOverPrint(const StartPrintRequest &request, const QString &programFolder);

// The designer's side. A request is outside input: it is read as the arguments of
// "kartovo --print ..." and checked by ParseStartPrint against this designer's program folder,
// exactly as the command line is. A request that passes and that refusal() does not turn down
// (it gives a reason, or nothing to take it) is answered "ok", and printRequested follows
// once the answer is sent.
class PrintRequestListener : public QObject
{
    Q_OBJECT
public:
    using Refusal = std::function<QString(const StartPrintRequest &request)>;

    PrintRequestListener(const QString &programFolder, Refusal refusal, QObject *parent = nullptr);
    ~PrintRequestListener() override;

    // Starts listening; false when another designer of the same user and program folder
    // listens already (it takes the prints then) or the socket cannot be made.
    bool listen();
    bool isListening() const;

signals:
    void printRequested(const StartPrintRequest &request);

private:
    void serve(QLocalSocket *socket);
    void answer(QLocalSocket *socket, const QByteArray &line);
    // What to answer to one request line; request is filled in when the answer is "ok".
    QByteArray judge(const QByteArray &line, StartPrintRequest &request) const;

    QString m_programFolder;
    Refusal m_refusal;
    QLocalServer *m_server = nullptr;
};
