// kartovo-cli: batch export, printing, import and inspection of templates and tables, on
// the same engine as the designer and the data editor, without a window.
#include "Cli.h"

#include "common/Error.h"
#include "i18n/Language.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

QString tr(const char *s) { return QCoreApplication::translate("kartovo-cli", s); }

void usage(FILE *stream)
{
    PrintLine(stream, tr(
        "用法: kartovo-cli <命令> [选项]\n"
        "\n"
        "命令:\n"
        "  export    按模板把数据表的每条记录输出为图片 (jpg/bmp)\n"
        "  print     按页面的打印样式把证件打印到 PDF 文件或打印机（可选记录、起始位置、校准、双面、矢量）\n"
        "  check     打印或输出前检查每条记录，把问题按 CSV 列出（有问题时退出码为 3）\n"
        "  log       把打印记录（每张送出的证件一条）按 CSV 写到标准输出，可按日期、模板、数据表和文字筛选\n"
        "  import    从图片文件夹、Excel/OpenDocument/CSV 工作簿或数据库导入记录到数据表\n"
        "  dump      把数据表的记录输出为 CSV 或 JSON\n"
        "  template  模板与 JSON 互相转换 (export / import)\n"
        "\n"
        "每个命令的选项: kartovo-cli <命令> --help\n"
        "界面语言: --lang en|zh_CN (默认随系统区域设置)\n"
        "成功时退出码为 0；出错时在标准错误输出一行说明，退出码非 0 (用法错误为 2，\n"
        "check 或 --strict 发现问题为 3)。"));
}

// Standard error carries one clear message per failure; Qt's own chatter (platform notes,
// font warnings) only when asked for.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg || type == QtCriticalMsg || qEnvironmentVariableIsSet("KARTOVO_CLI_VERBOSE"))
        PrintLine(stderr, message);
}

} // namespace

int main(int argc, char *argv[])
{
    // Painting text needs a GUI application; no window is ever shown.
    qInstallMessageHandler(quietMessages);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kartovo-cli"));

    // Messages and help in the language of "--lang en|zh_CN" (anywhere on the line), else the
    // locale's.
    QStringList args = app.arguments().mid(1);
    const i18n::LanguageChoice language = i18n::takeLanguageOption(args, QLocale::system());
    i18n::install(language);
    if (language.bad) {
        PrintLine(stderr, QStringLiteral("kartovo-cli: ") + i18n::badLanguageMessage(language.badValue));
        return 2;
    }
    if (args.isEmpty()) {
        usage(stderr);
        return 2;
    }
    const QString command = args.takeFirst();
    try {
        if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
            usage(stdout);
            return 0;
        }
        if (command == QLatin1String("dump"))
            return RunDump(args);
        if (command == QLatin1String("template"))
            return RunTemplate(args);
        if (command == QLatin1String("export"))
            return RunExport(args);
        if (command == QLatin1String("print"))
            return RunPrint(args);
        if (command == QLatin1String("check"))
            return RunCheck(args);
        if (command == QLatin1String("import"))
            return RunImport(args);
        if (command == QLatin1String("log"))
            return RunLog(args);
        throw UsageError(tr("未知命令 %1").arg(command));
    } catch (const UsageError &e) {
        PrintLine(stderr, QStringLiteral("kartovo-cli: ") + e.message + tr("（见 kartovo-cli --help）"));
        return 2;
    } catch (const KartovoError &e) {
        PrintLine(stderr, QStringLiteral("kartovo-cli: ") + e.message());
        return 1;
    } catch (const std::exception &e) {
        PrintLine(stderr, QStringLiteral("kartovo-cli: ") + QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
