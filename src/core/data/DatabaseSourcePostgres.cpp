// PostgreSQL's rows through COPY ... TO STDOUT on the connection Qt SQL opened: the rows
// arrive as lines of text, one message each, and are turned into the sheet's texts here,
// without a value object per cell. The statement is first parsed on its own by the server
// (the extended protocol takes exactly one statement), which also gives the result's columns
// and their types; only a statement that parsed alone is put inside COPY ( … ).
#include "DatabaseSource.h"

#include "common/Error.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>

#include <libpq-fe.h>
#include <poll.h>

#include <cstring>
#include <memory>

namespace {

QString tr(const char *s) { return QCoreApplication::translate("Database", s); }

// Type numbers of the pg_type catalogue that need more than the text as written.
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kFloat4 = 700,
    kFloat8 = 701,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kTimeTz = 1266,
};

struct ResultFree { void operator()(PGresult *r) const { PQclear(r); } };
using Result = std::unique_ptr<PGresult, ResultFree>;

QSqlError resultError(const PGresult *r, PGconn *conn)
{
    const char *state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const char *text = r ? PQresultErrorMessage(r) : nullptr;
    if (!text || !*text)
        text = PQerrorMessage(conn);
    return QSqlError(QString(), QString::fromUtf8(text).trimmed(), QSqlError::StatementError,
                     QString::fromLatin1(state ? state : ""));
}

// Takes every result left on the connection, so that Qt SQL finds it idle again.
void drain(PGconn *conn)
{
    while (PGresult *r = PQgetResult(conn)) {
        const ExecStatusType status = PQresultStatus(r);
        PQclear(r);
        if (status == PGRES_COPY_OUT) {
            char *line = nullptr;
            while (PQgetCopyData(conn, &line, 0) > 0)
                PQfreemem(line);
        }
        if (PQstatus(conn) == CONNECTION_BAD)
            return;
    }
}

void cancelRunning(PGconn *conn)
{
    if (PGcancel *cancel = PQgetCancel(conn)) {
        char why[256];
        PQcancel(cancel, why, int(sizeof why));
        PQfreeCancel(cancel);
    }
    drain(conn);
}

// COPY's text form: \N alone is NULL, a backslash starts an escape.
QByteArray unescapeCopy(const char *p, qsizetype n)
{
    QByteArray out;
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        if (c != '\\' || i + 1 >= n) {
            out.append(c);
            continue;
        }
        const char e = p[++i];
        switch (e) {
        case 'b': out.append('\b'); break;
        case 'f': out.append('\f'); break;
        case 'n': out.append('\n'); break;
        case 'r': out.append('\r'); break;
        case 't': out.append('\t'); break;
        case 'v': out.append('\v'); break;
        default:
            if (e >= '0' && e <= '7') {
                int v = e - '0';
                for (int k = 0; k < 2 && i + 1 < n && p[i + 1] >= '0' && p[i + 1] <= '7'; ++k)
                    v = v * 8 + (p[++i] - '0');
                out.append(char(v));
            } else {
                out.append(e);
            }
        }
    }
    return out;
}

// bytea as text: \x and two hex digits a byte (the transaction asks for this form).
QByteArray byteaFromText(const QByteArray &text)
{
    if (text.startsWith("\\x"))
        return QByteArray::fromHex(QByteArray::fromRawData(text.constData() + 2, text.size() - 2));
    size_t n = 0;
    unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text.constData()), &n);
    QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(n));
    PQfreemem(bytes);
    return out;
}

// A time of day without its fraction and zone: "08:30:00".
QString clockTime(const QByteArray &text) { return QString::fromLatin1(text.left(8)); }

// The text a value gets in the sheet, as the driver's own values would write it.
QString cellText(Oid type, const QByteArray &text)
{
    switch (type) {
    case kBool:
        return text == "t" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case kFloat4:
    case kFloat8:
        return QString::number(text.toDouble(), 'g', 15);
    case kTime:
    case kTimeTz:
        return clockTime(text);
    case kTimestamp: {
        const qsizetype dot = text.indexOf('.');
        return QString::fromLatin1(dot < 0 ? text : text.left(dot));
    }
    case kTimestampTz: {
        // In the session's zone on the server; shown in the zone of this computer.
        QDateTime t = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
        if (!t.isValid())
            return QString::fromLatin1(text);
        return t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default:
        return QString::fromUtf8(text);
    }
}

} // namespace

pg_conn *DatabaseSession::postgresHandle() const
{
    const QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || (qstrcmp(v.typeName(), "pg_conn*") != 0 && qstrcmp(v.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(v.constData());
}

std::vector<std::pair<QString, unsigned>> DatabaseSession::describePostgres(PGconn *conn, const QString &source,
                                                                            const QString &statement, bool timedOut)
{
    Result parsed(PQprepare(conn, "", statement.toUtf8().constData(), 0, nullptr));
    if (PQresultStatus(parsed.get()) != PGRES_COMMAND_OK)
        fail(source, resultError(parsed.get(), conn), timedOut);
    Result described(PQdescribePrepared(conn, ""));
    if (PQresultStatus(described.get()) != PGRES_COMMAND_OK)
        fail(source, resultError(described.get(), conn), timedOut);
    std::vector<std::pair<QString, unsigned>> columns;
    const int width = PQnfields(described.get());
    for (int c = 0; c < width; ++c)
        columns.emplace_back(QString::fromUtf8(PQfname(described.get(), c)), PQftype(described.get(), c));
    return columns;
}

DatabaseRows DatabaseSession::readByCopy(PGconn *conn, const QString &source, const QString &statement,
                                         const DatabaseQuery &query, const QStringList &keepBinary,
                                         const ImportProgress &progress, const DatabaseRowSink &sink,
                                         const DatabaseIdleWork &idle, const QElapsedTimer &clock, qint64 limitMs)
{
    DatabaseRows result;
    result.sheet.name = source;
    result.sheet.firstRow = 0;
    {
        // The forms COPY writes values in, whatever the server's defaults are.
        Result set(PQexec(conn, "SET LOCAL DateStyle = 'ISO, YMD'; SET LOCAL bytea_output = 'hex'; "
                                "SET LOCAL extra_float_digits = 1"));
        if (PQresultStatus(set.get()) != PGRES_COMMAND_OK)
            fail(source, resultError(set.get(), conn), false);
    }
    const auto described = describePostgres(conn, source, statement, false);
    const int width = int(described.size());
    QStringList names;
    std::vector<Oid> types;
    for (const auto &[name, type] : described) {
        names.append(name);
        types.push_back(type);
    }
    result.sheet.columns = UniqueColumnTitles(names);
    std::vector<bool> keep(size_t(width), false);
    for (int c = 0; c < width; ++c)
        keep[size_t(c)] = keepBinary.contains(result.sheet.columns[c], Qt::CaseInsensitive);

    // The statement parsed alone as one whole statement, so it ends outside any quote,
    // comment or bracket: the brackets around it hold it whole. The line break ends a
    // trailing "--" comment.
    const QByteArray copy = "COPY (" + statement.toUtf8() + "\n) TO STDOUT";
    auto stop = [&](bool cancelled) {
        cancelRunning(conn);
        end();
        result.sheet.rows.clear();
        result.binaries.clear();
        result.cancelled = cancelled;
    };
    // Waits for the server a little at a time, so that a cancel or the time limit are noticed
    // while it works (the start of the rows may come only with the first rows). False when the
    // read was cancelled; throws at the time limit or when the connection fails.
    auto waitForServer = [&] {
        if (progress.cancelled()) {
            stop(true);
            return false;
        }
        if (clock.elapsed() > limitMs) {
            stop(false);
            throw KartovoError(tr("%1超过了时间上限，已停止。").arg(source));
        }
        pollfd fd{PQsocket(conn), POLLIN, 0};
        ::poll(&fd, 1, 100);
        if (!PQconsumeInput(conn)) {
            const QSqlError error = resultError(nullptr, conn);
            drain(conn);
            fail(source, error, false);
        }
        return true;
    };
    if (!PQsendQuery(conn, copy.constData()))
        fail(source, resultError(nullptr, conn), false);
    while (PQisBusy(conn))
        if (!waitForServer())
            return result;
    {
        Result started(PQgetResult(conn));
        if (PQresultStatus(started.get()) != PGRES_COPY_OUT) {
            const QSqlError error = resultError(started.get(), conn);
            started.reset();
            drain(conn);
            fail(source, error, false);
        }
    }

    QByteArray field;
    int count = 0;      // rows read so far
    int firstRow = 0;   // the first row not yet handed on
    std::vector<QStringList> spare;
    bool idleLeft = bool(idle);
    for (;;) {
        char *line = nullptr;
        const int length = PQgetCopyData(conn, &line, 1);
        if (length == 0) {
            // No whole row yet: the caller's idle work first, then what has come in since.
            if (idleLeft) {
                idleLeft = idle();
                if (!PQconsumeInput(conn)) {
                    const QSqlError error = resultError(nullptr, conn);
                    drain(conn);
                    fail(source, error, false);
                }
                continue;
            }
            if (!waitForServer())
                return result;
            continue;
        }
        if (length < 0)
            break;
        std::unique_ptr<char, void (*)(void *)> owned(line, PQfreemem);

        const int row = count;
        if (row >= query.maxRows) {
            owned.reset();
            stop(false);
            throw KartovoError(tr("%1的结果超过 %2 行的上限；请缩小查询范围或提高上限。").arg(source).arg(query.maxRows));
        }
        if ((row & 255) == 255) {
            if (progress.cancelled()) {
                owned.reset();
                stop(true);
                return result;
            }
            if (clock.elapsed() > limitMs) {
                owned.reset();
                stop(false);
                throw KartovoError(tr("%1超过了时间上限，已停止。").arg(source));
            }
        }

        // A row whose texts the sink took is used again: its list keeps its room.
        QStringList texts;
        if (!spare.empty()) {
            texts = std::move(spare.back());
            spare.pop_back();
            texts.clear();
        }
        texts.reserve(width);
        const char *p = line;
        const char *lineEnd = line + length;
        if (lineEnd > p && lineEnd[-1] == '\n')
            --lineEnd;
        for (int c = 0; c < width; ++c) {
            const char *fieldEnd = static_cast<const char *>(std::memchr(p, '\t', size_t(lineEnd - p)));
            if (!fieldEnd)
                fieldEnd = lineEnd;
            const qsizetype n = fieldEnd - p;
            const Oid type = types[size_t(c)];
            if (n == 2 && p[0] == '\\' && p[1] == 'N') {
                texts.append(QString());
            } else if (type == kBytea) {
                if (keep[size_t(c)])
                    result.binaries.emplace(std::make_pair(row, c), byteaFromText(unescapeCopy(p, n)));
                texts.append(QString());
            } else if (!std::memchr(p, '\\', size_t(n)) && type != kBool && type != kFloat4 && type != kFloat8
                       && type != kTime && type != kTimeTz && type != kTimestamp && type != kTimestampTz) {
                texts.append(QString::fromUtf8(p, n));
            } else {
                field = unescapeCopy(p, n);
                texts.append(cellText(type, field));
            }
            p = fieldEnd < lineEnd ? fieldEnd + 1 : lineEnd;
        }
        result.sheet.rows.push_back(std::move(texts));
        if (++count - firstRow >= kDatabaseBatchRows && sink) {
            HandOnDatabaseRows(result, sink, firstRow, count, &spare);
            idleLeft = bool(idle);   // the sink may have made new work
        }
        if ((row + 1) % 4096 == 0 && progress.report)
            progress.report(row + 1, -1);
    }

    // The end of the rows: the server's last word says whether they all came.
    Result finished(PQgetResult(conn));
    const ExecStatusType status = PQresultStatus(finished.get());
    if (status != PGRES_COMMAND_OK) {
        const QSqlError error = resultError(finished.get(), conn);
        finished.reset();
        drain(conn);
        if (progress.cancelled()) {
            end();
            result.sheet.rows.clear();
            result.binaries.clear();
            result.cancelled = true;
            return result;
        }
        fail(source, error, false);
    }
    finished.reset();
    drain(conn);
    end();
    if (sink)
        HandOnDatabaseRows(result, sink, firstRow, count);
    return result;
}
