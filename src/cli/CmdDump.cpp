// kartovo-cli dump: a table's records as CSV or JSON for other tools.
#include "Cli.h"

#include "store/ClientDataSet.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

QString tr(const char *s) { return QCoreApplication::translate("kartovo-cli", s); }

// Quotes a value only when it holds a comma, double quote, CR or LF, and doubles inner quotes: a"b
// becomes "a""b", while plain text passes unchanged.
QString csvField(const QString &s)
{
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n'))
        && !s.contains(QLatin1Char('\r')))
        return s;
    QString q = s;
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

// Unlike the template commands, --table here is a file path loaded directly, and the whole output
// is built in memory before one write.
int RunDump(const QStringList &args)
{
    const CommandLine cl = ParseCommandLine(args, {QStringLiteral("--table"), QStringLiteral("--format")});
    if (cl.help) {
        PrintLine(stdout, tr("用法: kartovo-cli dump --table FILE.DBF [--format csv|json]\n"
                             "把数据表的全部记录写到标准输出（CSV 带表头，或 JSON 对象数组）。"));
        return 0;
    }
    // Lowercased first, so CSV and JSON are accepted too.
    const QString format = cl.value(QStringLiteral("--format"), QStringLiteral("csv")).toLower();
    if (format != QLatin1String("csv") && format != QLatin1String("json"))
        throw UsageError(tr("--format 只能是 csv 或 json"));
    ClientDataSet table;
    table.loadFromFile(cl.required(QStringLiteral("--table")));
    const int n = table.fieldCount();
    QByteArray out;
    if (format == QLatin1String("csv")) {
        QStringList header;
        for (int c = 0; c < n; ++c)
            header.append(csvField(table.fieldDef(c).name));
        // Header and rows end in CRLF.
        out += header.join(QLatin1Char(',')).toUtf8() + "\r\n";
        for (table.first(); !table.eof(); table.next()) {
            QStringList row;
            for (int c = 0; c < n; ++c) {
                Field f = table.field(c);
                // Blob fields are written as base64 text.
                row.append(csvField(f.type() == FieldType::ftBlob ? QString::fromLatin1(f.asBytes().toBase64()) : f.asString()));
            }
            out += row.join(QLatin1Char(',')).toUtf8() + "\r\n";
        }
    } else {
        QJsonArray records;
        for (table.first(); !table.eof(); table.next()) {
            QJsonObject o;
            for (int c = 0; c < n; ++c) {
                Field f = table.field(c);
                // A default QJsonValue is null, so null fields, and any type the switch does not
                // list, come out as JSON null.
                QJsonValue v;
                if (!f.isNull()) {
                    switch (f.type()) {
                    case FieldType::ftInteger: v = f.asInteger(); break;
                    case FieldType::ftFloat: v = f.asFloat(); break;
                    case FieldType::ftBlob: v = QString::fromLatin1(f.asBytes().toBase64()); break;
                    case FieldType::ftString: v = f.asString(); break;
                    }
                }
                // Every field gets a key, null or not, so each object has the same keys.
                o.insert(f.name(), v);
            }
            records.append(o);
        }
        out = QJsonDocument(records).toJson(QJsonDocument::Indented);
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    // Exit code 1 when the final flush of standard output reports an error.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
