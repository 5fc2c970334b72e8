// Tabulix, the data editor that Kartovo starts with a table folder and a field-list file.
#include "Dialogs.h"
#include "XLSheet_U.h"
#include "i18n/Language.h"
#include "widgets/GuardedApplication.h"
#include "widgets/QtTranslations.h"

#include "common/Error.h"
#include "common/NameChecks.h"
#include "common/Paths.h"
#include "common/ProgramFolder.h"
#include "data/TableFields.h"
#include "data/TableFiles.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>

#include <cstdio>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Tabulix", text);
}

// A table tree of some program folder: an ancestor "table" beside a "template" folder (any
// letter case), as Kartovo lays out every program folder.
bool inTableTree(const QString &folder)
{
    QString ancestor = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    for (;;) {
        const QFileInfo info(ancestor);
        const QString parent = info.path();
        if (parent == ancestor)
            return false;
        if (info.fileName().compare(QLatin1String("table"), Qt::CaseInsensitive) == 0
            && QFileInfo(paths::lookup(parent, QStringLiteral("template"))).isDir())
            return paths::isInside(folder, ancestor);
        ancestor = parent;
    }
}

// The table folder argument names where the editor creates folders and writes tables: it must
// lie inside the program folder, or in the table tree of one (Kartovo's program folder may be
// the per-user folder, which has another name for each program). No ".." at all: Kartovo
// never writes one.
QString tableFolderProblem(const QString &folder)
{
    const QStringList parts = QDir::fromNativeSeparators(folder).split(QLatin1Char('/'));
    const bool climbs = parts.contains(QStringLiteral(".."));
    if (!folder.isEmpty() && !climbs && (paths::isInside(folder, paths::programFolder()) || inTableTree(folder)))
        return QString();
    return tr("数据表文件夹“%1”不在程序文件夹“%2”之中，数据编辑程序不会在那里创建文件夹或数据表。")
        .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(paths::programFolder()));
}

// The field-list file, when it can be read, must hold names the designer's field dialog
// accepts; a file that cannot be read is reported by the window as before.
QString fieldListProblem(const QString &file)
{
    QStringList names;
    try {
        names = FieldNames(LoadFieldListFile(file));
    } catch (const std::exception &) {
        return QString();
    }
    const QString problem = FieldNamesProblem(names);
    return problem.isEmpty() ? QString() : tr("字段列表“%1”无效：%2").arg(file, problem);
}

} // namespace

int main(int argc, char *argv[])
{
    // Started without arguments there is nothing to edit: end before touching the display.
    if (argc < 2)
        return 0;
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tabulix"));
    QApplication::setDesktopFileName(QStringLiteral("org.kartovo.Tabulix"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.kartovo.Tabulix")));
    // The interface language: "--lang en|zh_CN" anywhere among the arguments, else the
    // desktop's locale; the rest are the table folder and the field-list file.
    QStringList withFolder = QApplication::arguments();
    QStringList options = withFolder.mid(1);
    const i18n::LanguageChoice language = i18n::takeLanguageOption(options, QLocale::system());
    withFolder = QStringList{withFolder.first()} + options;
    i18n::install(language);
    InstallQtTranslations(app, language.language);
    if (language.bad) {
        const QByteArray line = "tabulix: " + i18n::badLanguageMessage(language.badValue).toUtf8() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        return 2;
    }
    // tabulix [--lang L] [--program-folder DIR] TABLE_FOLDER [FIELD_LIST]
    const QStringList args = paths::withoutProgramFolderOption(withFolder);
    if (args.size() < 2)
        return 0;
    QString problem;
    try {
        paths::setUpProgramFolder(withFolder);
    } catch (const KartovoError &e) {
        problem = e.message();
    }
    if (problem.isEmpty())
        problem = tableFolderProblem(DecodeTableFolderArgument(args.at(1)));
    if (problem.isEmpty() && args.size() > 2)
        problem = fieldListProblem(args.at(2));
    if (!problem.isEmpty()) {
        const QByteArray line = problem.toUtf8() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        dialogs::error(nullptr, problem);
        return 1;
    }
    TXLSheetDesigner window;
    window.show();
    window.start(args.at(1), args.value(2));
    return app.exec();
}
