/*
 * Shared command-line helpers: ParseCommandLine sorts the arguments into positional ones and named
 * options, CommandLine::required and integer read those options back and raise UsageError on bad
 * values, ProgramFolderOfTemplate walks up from a template to its program folder, and Progress
 * rewrites one status line on standard error.
 */
#include "Cli.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace {
QString tr(const char *s) { return QCoreApplication::translate("kartovo-cli", s); }
}

void PrintLine(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // The text is written as UTF-8 bytes whatever the locale, then a newline.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fputc('\n', stream);
}

QString CommandLine::required(const QString &name) const
{
    // An empty value counts as missing, so a flag, which has no value, never satisfies required.
    const QString v = value(name);
    if (v.isEmpty())
        throw UsageError(tr("缺少选项 %1").arg(name));
    return v;
}

int CommandLine::integer(const QString &name, int fallback, int min) const
{
    // An absent option returns fallback without checking it against min; when present, "--n=0"
    // with min 1 or "--n=x" throws.
    if (!has(name))
        return fallback;
    bool ok = false;
    const int v = value(name).toInt(&ok);
    if (!ok || v < min)
        throw UsageError(tr("选项 %1 需要不小于 %2 的整数").arg(name).arg(min));
    return v;
}

CommandLine ParseCommandLine(const QStringList &args, const QStringList &valueOptions, const QStringList &flags)
{
    CommandLine cl;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // Help is noted wherever it appears and parsing goes on, so an unknown option still raises
        // UsageError.
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            cl.help = true;
            continue;
        }
        if (a == QLatin1String("--")) {
            cl.positional += args.mid(i + 1);
            break;
        }
        // Single-dash words other than -h are positional.
        if (!a.startsWith(QLatin1String("--"))) {
            cl.positional.append(a);
            continue;
        }
        QString name = a;
        QString value;
        bool inlineValue = false;
        const int eq = a.indexOf(QLatin1Char('='));
        // eq > 0 skips a leading "="; "--x=" gives an empty inline value.
        if (eq > 0) {
            name = a.left(eq);
            value = a.mid(eq + 1);
            inlineValue = true;
        }
        if (flags.contains(name)) {
            if (inlineValue)
                throw UsageError(tr("选项 %1 不带值").arg(name));
            // An empty entry is enough for has() to report the flag.
            cl.options[name];
            continue;
        }
        if (!valueOptions.contains(name))
            throw UsageError(tr("未知选项 %1").arg(name));
        if (!inlineValue) {
            if (i + 1 >= args.size())
                throw UsageError(tr("选项 %1 缺少值").arg(name));
            // The next argument is taken as the value even if it starts with "--".
            value = args.at(++i);
        }
        // Repeats add values in order; value() returns the last, values() returns all.
        cl.options[name].append(value);
    }
    return cl;
}

QString ProgramFolderOfTemplate(const QString &templatePath)
{
    QDir dir = QFileInfo(templatePath).absoluteDir();
    while (true) {
        // For /opt/k/Template/a/b.tml the walk goes from a up to Template and returns /opt/k;
        // reaching the root first gives an empty string.
        if (dir.dirName().compare(QLatin1String("template"), Qt::CaseInsensitive) == 0) {
            QDir parent = dir;
            if (!parent.cdUp())
                return QString();
            return parent.absolutePath();
        }
        if (!dir.cdUp())
            return QString();
    }
}

Progress::Progress(const QString &label) : m_label(label), m_enabled(isatty(fileno(stderr)) != 0) {}

Progress::~Progress()
{
    // A newline only if update ever drew, leaving the cursor after the last count.
    if (m_enabled && m_lastShown >= 0)
        std::fputc('\n', stderr);
}

void Progress::update(qint64 done, qint64 total)
{
    // The -1 start means the first update always draws; a repeated done is skipped.
    if (!m_enabled || done == m_lastShown)
        return;
    m_lastShown = done;
    const QByteArray line = QStringLiteral("\r%1  %2/%3").arg(m_label).arg(done).arg(total).toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}
