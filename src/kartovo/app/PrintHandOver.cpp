#include "PrintHandOver.h"

#include "common/Error.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

// One request a connection: a line of JSON, {"print": [the arguments of "kartovo --print"]},
// and one answer line, "ok" or "refused <why>".
namespace {

constexpr qint64 kMaxRequest = 64 * 1024;
constexpr int kConnectWait = 1000;   // ms; a designer that listens accepts at once
constexpr int kAnswerWait = 10000;   // ms; it answers before any dialog opens
constexpr int kRequestWait = 5000;   // ms the designer waits for a connection's request
// Unix socket paths are limited to about a hundred bytes.
constexpr int kMaxSocketPath = 100;

const QByteArray kOk = QByteArrayLiteral("ok");
const QByteArray kRefused = QByteArrayLiteral("refused ");

QString tr(const char *text)
{
    return QCoreApplication::translate("PrintHandOver", text);
}

QStringList argumentsOf(const StartPrintRequest &request)
{
    QStringList arguments{QStringLiteral("--print"), request.tableName};
    if (!request.records.isEmpty())
        arguments << QStringLiteral("--records") << request.records;
    arguments << request.templatePath;
    return arguments;
}

} // namespace

QString PrintSocketName(const QString &programFolder)
{
    const QFileInfo folder(programFolder);
    const QString canonical = folder.canonicalFilePath();
    const QString spelled = canonical.isEmpty() ? QDir::cleanPath(folder.absoluteFilePath()) : canonical;
    const QByteArray key = QByteArray::number(qulonglong(::getuid())) + '\0' + spelled.toUtf8();
    const QString name = QStringLiteral("kartovo-print-")
                       + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32));
    // The runtime folder is the user's own (mode 0700), so nobody else can reach the socket or
    // put one of theirs under its name; where it is missing or too deep, the name alone puts
    // it in the temporary folder, where UserAccessOption still keeps others out.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString path = runtime + QLatin1Char('/') + name;
    return runtime.isEmpty() || path.toUtf8().size() > kMaxSocketPath ? name : path;
}

bool HandOverPrint(const StartPrintRequest &request, const QString &programFolder)
{
    QLocalSocket socket;
    socket.connectToServer(PrintSocketName(programFolder));
    if (!socket.waitForConnected(kConnectWait))
        return false;
    const QJsonObject message{{QStringLiteral("print"), QJsonArray::fromStringList(argumentsOf(request))}};
    socket.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    if (!socket.waitForBytesWritten(kAnswerWait))
        return false;
    while (!socket.canReadLine()) {
        if (socket.bytesAvailable() > kMaxRequest || !socket.waitForReadyRead(kAnswerWait))
            return false;
    }
    return socket.readLine(kMaxRequest).trimmed() == kOk;
}

PrintRequestListener::PrintRequestListener(const QString &programFolder, Refusal refusal, QObject *parent)
    : QObject(parent), m_programFolder(programFolder), m_refusal(std::move(refusal)), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            serve(socket);
    });
}

PrintRequestListener::~PrintRequestListener() = default;

bool PrintRequestListener::listen()
{
    const QString name = PrintSocketName(m_programFolder);
    {
        // A designer that answers there takes the prints of this folder already.
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(kConnectWait / 4)) {
            probe.abort();
            return false;
        }
    }
    // Nobody answers: a socket file left by a designer that ended without closing it.
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

bool PrintRequestListener::isListening() const
{
    return m_server->isListening();
}

void PrintRequestListener::serve(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A connection that sends no request in time is let go.
    auto *wait = new QTimer(socket);
    wait->setSingleShot(true);
    connect(wait, &QTimer::timeout, socket, [socket] { socket->abort(); });
    wait->start(kRequestWait);
    const auto read = [this, socket, wait] {
        if (!wait->isActive())
            return;   // answered already
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaxRequest) {
                wait->stop();
                answer(socket, kRefused + tr("打印请求过长。").toUtf8());
            }
            return;
        }
        wait->stop();
        StartPrintRequest request;
        const QByteArray reply = judge(socket->readLine(kMaxRequest), request);
        answer(socket, reply);
        if (reply == kOk)
            emit printRequested(request);
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    if (socket->bytesAvailable() > 0)
        read();
}

void PrintRequestListener::answer(QLocalSocket *socket, const QByteArray &line)
{
    QByteArray text = line;
    text.replace('\n', ' ');
    socket->write(text + '\n');
    socket->flush();
    socket->disconnectFromServer();
}

QByteArray PrintRequestListener::judge(const QByteArray &line, StartPrintRequest &request) const
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    const QJsonValue print = doc.isObject() ? doc.object().value(QStringLiteral("print")) : QJsonValue();
    if (error.error != QJsonParseError::NoError || !print.isArray())
        return kRefused + tr("无法识别的打印请求。").toUtf8();
    QStringList arguments;
    for (const QJsonValue &v : print.toArray()) {
        if (!v.isString())
            return kRefused + tr("无法识别的打印请求。").toUtf8();
        arguments << v.toString();
    }
    // Exactly the command line's check, against this designer's own program folder.
    try {
        const std::optional<StartPrintRequest> parsed = ParseStartPrint(arguments, m_programFolder);
        if (!parsed)
            return kRefused + tr("请求中没有要打印的数据表。").toUtf8();
        request = *parsed;
    } catch (const KartovoError &e) {
        return kRefused + e.message().toUtf8();
    }
    const QString refusal = m_refusal ? m_refusal(request) : QString();
    if (!refusal.isEmpty())
        return kRefused + refusal.toUtf8();
    return kOk;
}
