// Kartovo, the card designer.
#include "app/Main_U.h"
#include "app/PrintHandOver.h"
#include "app/StartPrint.h"
#include "i18n/Language.h"
#include "widgets/Dialogs.h"
#include "widgets/GuardedApplication.h"
#include "widgets/QtTranslations.h"

#include "common/Error.h"
#include "common/Paths.h"
#include "common/ProgramFolder.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>

#include <cstdio>

int main(int argc, char *argv[])
{
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kartovo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kartovo"));
    QApplication::setDesktopFileName(QStringLiteral("org.kartovo.Kartovo"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.kartovo.Kartovo")));

    // The interface language: "--lang en|zh_CN", else the desktop's locale.
    QStringList args = QApplication::arguments().mid(1);
    const i18n::LanguageChoice language = i18n::takeLanguageOption(args, QLocale::system());
    i18n::install(language);
    InstallQtTranslations(app, language.language);
    if (language.bad) {
        std::fprintf(stderr, "kartovo: %s\n", i18n::badLanguageMessage(language.badValue).toLocal8Bit().constData());
        return 2;
    }
    args.prepend(QApplication::arguments().value(0));

    // kartovo [--lang L] [--program-folder DIR] [FILE.tml]
    try {
        paths::setUpProgramFolder(args);
    } catch (const KartovoError &e) {
        Dialogs::error(nullptr, e.message());
        return 1;
    }
    // Tabulix, started from here, works on the same program folder.
    qputenv("KARTOVO_HOME", QFile::encodeName(paths::programFolder()));

    // kartovo ... --print TABLE [--records 3,5-7] FILE.tml: the data editor's "打印选中的记录...".
    // Every part of it is checked before any window opens.
    const QStringList arguments = paths::withoutProgramFolderOption(args).mid(1);
    std::optional<StartPrintRequest> startPrint;
    try {
        startPrint = ParseStartPrint(arguments, paths::programFolder());
    } catch (const KartovoError &e) {
        std::fprintf(stderr, "kartovo: %s\n", e.message().toLocal8Bit().constData());
        Dialogs::error(nullptr, e.message());
        return 1;
    }

    // A designer of this user and program folder that runs already takes the print; then
    // this one has nothing more to do.
    if (startPrint && HandOverPrint(*startPrint, paths::programFolder()))
        return 0;

    // The main window makes the program's folders and the inspector; it opens the template
    // named on the command line, or else the newest recent one (or a blank one), when it is
    // first shown.
    TMain_F mainWindow;
    if (startPrint) {
        mainWindow.setStartPrint(*startPrint);
    } else {
        for (const QString &a : arguments) {
            if (a.endsWith(QStringLiteral(".tml"), Qt::CaseInsensitive)) {
                mainWindow.setStartTemplate(QFileInfo(a).absoluteFilePath());
                break;
            }
        }
    }
    mainWindow.show();
    // This designer takes the data editor's prints, unless another one of the same program
    // folder does already (or it only came up to print).
    if (!startPrint)
        mainWindow.listenForPrintRequests();
    return app.exec();
}
