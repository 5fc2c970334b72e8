// Kartovo, the card designer.
#include "app/Main_U.h"
#include "widgets/Dialogs.h"
#include "widgets/QtTranslations.h"

#include "common/Error.h"
#include "common/Paths.h"
#include "common/ProgramFolder.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kartovo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kartovo"));
    QApplication::setDesktopFileName(QStringLiteral("org.kartovo.Kartovo"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.kartovo.Kartovo")));
    InstallQtTranslations(app);

    // kartovo [--program-folder DIR] [FILE.tml]
    try {
        paths::setUpProgramFolder(QApplication::arguments());
    } catch (const KartovoError &e) {
        Dialogs::error(nullptr, e.message());
        return 1;
    }
    // Tabulix, started from here, works on the same program folder.
    qputenv("KARTOVO_HOME", QFile::encodeName(paths::programFolder()));

    // The main window makes the program's folders and the inspector; it opens the template
    // named on the command line, or else the newest recent one (or a blank one), when it is
    // first shown.
    TMain_F mainWindow;
    const QStringList arguments = paths::withoutProgramFolderOption(QApplication::arguments()).mid(1);
    for (const QString &a : arguments) {
        if (a.endsWith(QStringLiteral(".tml"), Qt::CaseInsensitive)) {
            mainWindow.setStartTemplate(QFileInfo(a).absoluteFilePath());
            break;
        }
    }
    mainWindow.show();
    return app.exec();
}
