// kartovo-cli template export|import: templates as JSON for scripts and version control.
#include "Cli.h"
#include "TemplateJson.h"

#include "common/AtomicFile.h"
#include "common/Error.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>

#include <cstdio>

namespace {
QString tr(const char *s) { return QCoreApplication::translate("kartovo-cli", s); }

void usage()
{
    PrintLine(stdout, tr("用法: kartovo-cli template export FILE.tml\n"
                         "      kartovo-cli template import FILE.json FILE.tml\n"
                         "export 把整个模板（模板记录、数据结构、各页面及其全部对象属性，图片为 base64）\n"
                         "以 JSON 写到标准输出；import 由这样的 JSON 写出模板文件（已存在的文件被替换）。"));
}
} // namespace

int RunTemplate(const QStringList &args)
{
    const CommandLine cl = ParseCommandLine(args, {});
    if (cl.help) {
        usage();
        return 0;
    }
    const QString verb = cl.positional.value(0);
    if (verb == QLatin1String("export")) {
        if (cl.positional.size() != 2)
            throw UsageError(tr("template export 需要一个模板文件"));
        const TemplateFile tpl = ReadTemplateFile(cl.positional.at(1));
        const QByteArray json = QJsonDocument(TemplateToJson(tpl)).toJson(QJsonDocument::Indented);
        std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (verb == QLatin1String("import")) {
        if (cl.positional.size() != 3)
            throw UsageError(tr("template import 需要一个 JSON 文件和一个模板文件"));
        const QString jsonPath = cl.positional.at(1);
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(ReadWholeFile(jsonPath), &err);
        if (err.error != QJsonParseError::NoError || !doc.isObject())
            throw KartovoError(tr("无法读取 JSON 文件 \"%1\"：%2").arg(jsonPath, err.errorString()));
        const TemplateFile tpl = TemplateFromJson(doc.object());
        const QString target = cl.positional.at(2);
        if (!target.endsWith(QLatin1String(".tml"), Qt::CaseInsensitive))
            throw UsageError(tr("模板文件名应以 .tml 结尾"));
        WriteTemplateFile(target, tpl);
        return 0;
    }
    throw UsageError(tr("template 后应为 export 或 import"));
}
