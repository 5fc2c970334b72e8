// What tests of every layer share without a window: a program folder of a test's own, whole
// files read and written, a file-size limit as on a full disk, and the name/photo badge
// template that the command-line, output and reliability tests print.
#pragma once

#include "document/TemplateFile.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A fresh, empty program folder, the one the programs use, for the lifetime of the object.
class ProgramFolder
{
public:
    ProgramFolder();
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder &) = delete;
    ProgramFolder &operator=(const ProgramFolder &) = delete;
    QString path() const;                 // with a trailing separator
    QString file(const QString &rel) const;
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};

// Whole files, for fixtures and for checking that a file stayed as it was. writeBytes makes
// the folders on the way.
QByteArray readBytes(const QString &path);
bool writeBytes(const QString &path, const QByteArray &bytes);

// Files that grow past limit bytes fail to be written, as on a full disk, while it lives.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    quint64 m_oldSoft = 0;
    quint64 m_oldHard = 0;
};

// The files of a folder (hidden ones too), by name; lock files, which come and go with the
// windows, left out.
QStringList fileEntries(const QString &folder);

// One page of the badge: a text bound to 姓名 (when label is set) and a stretched picture
// bound to 照片, laid out rows x columns on a sheet of cards reportWidth x reportHeight mm.
struct BadgePage
{
    QString name = QStringLiteral("正面");
    int width = 200;
    int height = 120;
    bool label = true;
    QRect photo = QRect(100, 0, 60, 80);
    int rows = 0;
    int columns = 0;
    double reportWidth = 0;
    double reportHeight = 0;
};

// A 150 dpi template of those pages with the fields 姓名 and 照片 (or the ones given).
TemplateFile badgeTemplate(const QString &name, const QList<BadgePage> &pages = {BadgePage()},
                           const FieldList &fields = {});
// Writes it at path, folders included.
void writeTemplate(const QString &path, const TemplateFile &tpl);
