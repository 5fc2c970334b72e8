/*
 * Turns a command's --template, --program-folder and --paper options into the objects commands
 * work with, and holds helpers the commands share. OpenTemplateFromCommandLine resolves the
 * template path and settles the program folder through its fallbacks. It then reads the template
 * file and derives and recovers the table folder. existingTablePath and savedPage look things up
 * in that result and throw messages that name what does exist. MergeWarnings gathers merge
 * problems during a run, and its print method writes them to standard error afterwards.
 */
#include "CliTemplate.h"

#include <QPageLayout>
#include <QPageSize>

#include "common/Common_U.h"
#include "common/Error.h"
#include "common/Paths.h"
#include "data/ImportJournal.h"
#include "data/TableFiles.h"
#include "output/PrintCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString tr(const char *s) { return QCoreApplication::translate("kartovo-cli", s); }
}

QString OpenedTemplate::existingTablePath(const QString &tableName) const
{
    // Checked before the file lookup, so an unusable name gets its own message instead of the
    // not-found one with the table list.
    const QString problem = TableNameProblem(tableName);
    if (!problem.isEmpty())
        throw KartovoError(problem);
    if (!TableFileExists(tableFolder, tableName)) {
        QStringList tables;
        // The list is built only on this failure path; an empty list chooses the message saying
        // the folder has no tables yet.
        ListDataTables(tableFolder, tables);
        throw KartovoError(tables.isEmpty()
                               ? tr("没有数据表 \"%1\"（模板的数据文件夹中还没有数据表）").arg(tableName)
                               : tr("没有数据表 \"%1\"（现有数据表：%2）").arg(tableName, tables.join(QStringLiteral("、"))));
    }
    return TableFilePath(tableFolder, tableName);
}

const PageRecord &OpenedTemplate::savedPage(const QString &name) const
{
    if (file.pages.empty())
        throw KartovoError(tr("模板没有已保存的页面"));
    // An empty name picks the first page at once, and the loop then only gathers names for the
    // message; with a name, the first page whose sName matches wins, so duplicate names resolve to
    // the earliest.
    const PageRecord *page = name.isEmpty() ? &file.pages.front() : nullptr;
    QStringList names;
    for (const PageRecord &p : file.pages) {
        names.append(p.sName);
        if (!page && p.sName == name)
            page = &p;
    }
    if (!page)
        throw KartovoError(tr("模板中没有页面 \"%1\"（现有页面：%2）").arg(name, names.join(QStringLiteral("、"))));
    if (page->bContext.isEmpty())
        throw KartovoError(tr("页面 \"%1\" 还没有保存内容").arg(page->sName));
    return *page;
}

void WriteProblemsCsv(FILE *stream, const std::vector<PrintProblem> &problems)
{
    const QByteArray csv = PrintProblemsCsv(problems);
    // Written as raw bytes and flushed at once, so the whole list is out before anything printed
    // later.
    std::fwrite(csv.constData(), 1, size_t(csv.size()), stream);
    std::fflush(stream);
}

OpenedTemplate OpenTemplateFromCommandLine(const CommandLine &cl)
{
    OpenedTemplate t;
    t.path = QFileInfo(cl.required(QStringLiteral("--template"))).absoluteFilePath();
    if (!QFileInfo::exists(t.path))
        throw KartovoError(tr("找不到模板文件 \"%1\"").arg(t.path));
    // Each source is tried only while the folder is still empty, so an empty --program-folder
    // value also falls through to the next one.
    t.programFolder = cl.value(QStringLiteral("--program-folder"));
    if (t.programFolder.isEmpty())
        t.programFolder = ProgramFolderOfTemplate(t.path);
    if (t.programFolder.isEmpty())
        t.programFolder = qEnvironmentVariable("KARTOVO_HOME");
    if (t.programFolder.isEmpty())
        throw KartovoError(tr("模板 \"%1\" 不在某个程序文件夹的 template 文件夹中；请用 --program-folder 指定程序文件夹").arg(t.path));
    t.programFolder = QDir(t.programFolder).absolutePath();
    t.file = ReadTemplateFile(t.path);
    t.tableFolder = TableFolderFor(t.path, t.programFolder);
    // An import killed between its table and its settings is completed or rolled back before
    // anything reads them (a folder that cannot be changed stays as it is).
    RecoverTableFolder(t.tableFolder);
    return t;
}

namespace {
constexpr int kWarningsShown = 20;
}

void MergeWarnings::add(int row, const QString &message)
{
    // Every warning is counted, whether its line is stored or not, so print can report how many
    // were left out.
    ++m_count;
    if (m_lines.size() < kWarningsShown)
        m_lines.append(tr("警告：第 %1 条记录：%2（证件保留设计时的内容）").arg(row + 1).arg(message));
}

void MergeWarnings::print() const
{
    for (const QString &line : m_lines)
        PrintLine(stderr, QStringLiteral("kartovo-cli: ") + line);
    // With 25 warnings, 20 lines are shown and then one line for the other 5.
    if (m_count > m_lines.size())
        PrintLine(stderr, QStringLiteral("kartovo-cli: ") + tr("警告：另有 %1 处无法合并的内容").arg(m_count - m_lines.size()));
}

// --paper KEY (A4, A5, Letter ...; A4 when not given) and --landscape.
QPageLayout PaperFromCommandLine(const CommandLine &cl)
{
    QPageSize size(QPageSize::A4);
    if (cl.has(QStringLiteral("--paper"))) {
        const QString key = cl.value(QStringLiteral("--paper")).trimmed();
        QStringList known;
        bool found = false;
        // Every id up to LastPageSize is tried; Custom and invalid ids are skipped, and keys
        // compare case-insensitively, so "a4" finds A4.
        for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
            const QPageSize candidate{QPageSize::PageSizeId(id)};
            if (id == int(QPageSize::Custom) || !candidate.isValid())
                continue;
            if (candidate.key().compare(key, Qt::CaseInsensitive) == 0) {
                size = candidate;
                found = true;
                break;
            }
        }
        if (!found)
            throw UsageError(tr("--paper 不认识纸张 \"%1\"（例如 A4、A5、B5、Letter）").arg(key));
    }
    return QPageLayout(size, cl.has(QStringLiteral("--landscape")) ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

