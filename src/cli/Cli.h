// Command-line plumbing shared by the kartovo-cli commands: options, errors, progress.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <stdexcept>

// A wrong command line: printed with a hint to --help, exit code 2.
class UsageError : public std::runtime_error
{
public:
    explicit UsageError(const QString &m) : std::runtime_error(m.toStdString()), message(m) {}
    QString message;
};

struct CommandLine
{
    QStringList positional;
    QMap<QString, QStringList> options; // "--name" -> values in order
    bool help = false;

    bool has(const QString &name) const { return options.contains(name); }
    QString value(const QString &name, const QString &fallback = QString()) const
    {
        const auto it = options.constFind(name);
        return it == options.constEnd() || it->isEmpty() ? fallback : it->last();
    }
    QStringList values(const QString &name) const { return options.value(name); }
    // The option's value; UsageError when it is missing.
    QString required(const QString &name) const;
    // A whole number >= min; UsageError otherwise.
    int integer(const QString &name, int fallback, int min) const;
};

// Parses args against the options a command knows: valueOptions take one value each
// ("--x v" or "--x=v"), flags take none. Unknown options are a UsageError.
CommandLine ParseCommandLine(const QStringList &args, const QStringList &valueOptions,
                             const QStringList &flags = {});

// The program folder that holds a template: the parent of its "template" ancestor (any case).
// Empty when the template is not inside such a tree.
QString ProgramFolderOfTemplate(const QString &templatePath);

// Progress on standard error, only when it is a terminal: "label  n/total".
class Progress
{
public:
    explicit Progress(const QString &label);
    ~Progress();
    void update(qint64 done, qint64 total);

private:
    QString m_label;
    bool m_enabled = false;
    qint64 m_lastShown = -1;
};

void PrintLine(FILE *stream, const QString &text);

int RunDump(const QStringList &args);
int RunTemplate(const QStringList &args);
int RunExport(const QStringList &args);
int RunPrint(const QStringList &args);
int RunImport(const QStringList &args);
int RunCheck(const QStringList &args);
int RunLog(const QStringList &args);
