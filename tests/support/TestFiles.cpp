/*
 * Test helpers for files. ProgramFolder points the program folder and user QSettings at a
 * temporary folder for its lifetime. readBytes and writeBytes move whole files. FileSizeLimit
 * lowers the process's file-size limit for its scope and then restores it. badgeTemplate builds a
 * TemplateFile in memory from page descriptions, and writeTemplate stores it.
 */
#include "support/TestFiles.h"

#include "common/Paths.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <csignal>
#include <memory>
#include <sys/resource.h>

ProgramFolder::ProgramFolder()
{
    paths::setProgramFolder(m_dir.path());
    // What the programs keep per user (window places) stays in this folder too.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral(".user-config")));
}

ProgramFolder::~ProgramFolder()
{
    // Clears the program folder again, so it does not point at the deleted temporary folder.
    paths::setProgramFolder(QString());
}

QString ProgramFolder::path() const
{
    return paths::withSeparator(m_dir.path());
}

QString ProgramFolder::file(const QString &rel) const
{
    // path() ends with a separator, so "证件/卡.tml" gives "<folder>/证件/卡.tml". rel must not start
    // with one.
    return path() + rel;
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    // Creates missing parent folders first. The result is true only when every byte was written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

FileSizeLimit::FileSizeLimit(qint64 limit)
{
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the test
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    m_oldSoft = old.rlim_cur;
    m_oldHard = old.rlim_max;
    rlimit l = old;
    // Only the soft limit is lowered and the hard limit is left as it was, which lets the
    // destructor raise the soft limit back.
    l.rlim_cur = rlim_t(limit);
    setrlimit(RLIMIT_FSIZE, &l);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit old{};
    old.rlim_cur = rlim_t(m_oldSoft);
    old.rlim_max = rlim_t(m_oldHard);
    setrlimit(RLIMIT_FSIZE, &old);
}

QStringList fileEntries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // Lock files are dropped, so tests compare only the data files.
    names.removeIf([](const QString &n) { return n.endsWith(QLatin1String(".lock")); });
    return names;
}

TemplateFile badgeTemplate(const QString &name, const QList<BadgePage> &pages, const FieldList &fields)
{
    TemplateFile tpl;
    tpl.sName = name;
    tpl.iResolution = 150;
    tpl.hasFieldList = true;
    // When no fields are given, the template gets the fields 姓名 (20, 0) and 照片 (255, 1).
    tpl.fields = fields.empty() ? FieldList{{QStringLiteral("姓名"), 20, 0}, {QStringLiteral("照片"), 255, 1}} : fields;
    tpl.hasPageList = true;
    for (const BadgePage &p : pages) {
        TEditor_F page(p.name, p.width, p.height, 150);
        // The label is optional. Its Hint ties it to the 姓名 field, and the image's Hint ties it to
        // 照片.
        if (p.label) {
            auto label = std::make_unique<TAALabel>();
            label->Caption = QStringLiteral("x");
            label->Hint = QStringLiteral("姓名");
            page.addObject(std::move(label));
        }
        auto image = std::make_unique<TRotateImage>();
        image->setBounds(p.photo);
        image->Stretch = true;
        image->Hint = QStringLiteral("照片");
        page.addObject(std::move(image));
        PageRecord rec;
        rec.sName = page.Caption;
        rec.bContext = page.SaveContent();
        rec.iWidth = p.width;
        rec.iHeight = p.height;
        // The grid values are set only when p.rows > 0; otherwise they keep PageRecord's defaults.
        if (p.rows > 0) {
            rec.iRowCount = p.rows;
            rec.iColCount = p.columns;
            rec.fReportWidth = p.reportWidth;
            rec.fReportHeight = p.reportHeight;
        }
        tpl.pages.push_back(rec);
    }
    return tpl;
}

void writeTemplate(const QString &path, const TemplateFile &tpl)
{
    // Parent folders are created before WriteTemplateFile writes the file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteTemplateFile(path, tpl);
}
