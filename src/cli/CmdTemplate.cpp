// kartovo-cli template export|import: templates as JSON for scripts and version control.
#include "Cli.h"
#include "TemplateJson.h"

#include "common/AtomicFile.h"
#include "common/BoundedRead.h"
#include "common/Error.h"
#include "common/FileLock.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>

#include <cstdio>

namespace {
QString tr(const char *s) { return QCoreApplication::translate("kartovo-cli", s); }

// A template's JSON carries its pictures as base64; parsing takes a few times the file's size.
constexpr qint64 kMaxTemplateJsonBytes = 256LL * 1024 * 1024;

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
        const QString target = cl.positional.at(2);
        if (!target.endsWith(QLatin1String(".tml"), Qt::CaseInsensitive))
            throw UsageError(tr("模板文件名应以 .tml 结尾"));
        // A template file is replaced by renaming over it, which would replace a device node too.
        const QString notRegular = NotRegularFileReason(target, true);
        if (!notRegular.isEmpty())
            throw KartovoError(tr("无法写入文件 \"%1\"：%2").arg(target, notRegular));
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(ReadRegularFileOrThrow(jsonPath, kMaxTemplateJsonBytes), &err);
        if (err.error != QJsonParseError::NoError || !doc.isObject())
            throw KartovoError(tr("无法读取 JSON 文件 \"%1\"：%2").arg(jsonPath, err.errorString()));
        TemplateFile tpl;
        try {
            tpl = TemplateFromJson(doc.object());
        } catch (const KartovoError &e) {
            throw KartovoError(tr("JSON 文件 \"%1\" 不是可用的模板：%2").arg(jsonPath, e.message()));
        }
        // A designer that has the template open holds its lock: its work would be lost.
        FileWriteLock lock(target);
        if (!lock.tryAcquire(FileWriteLock::kDefaultWaitMs) && !FileWriteLock::holderOf(target).isEmpty())
            lock.acquire(0);   // throws, naming the holder
        WriteTemplateFile(target, tpl);
        return 0;
    }
    throw UsageError(tr("template 后应为 export 或 import"));
}
