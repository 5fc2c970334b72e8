// Kartovo, the card designer.
#include "app/Main_U.h"
#include "widgets/QtTranslations.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kartovo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kartovo"));
    InstallQtTranslations(app);

    // The main window makes the program's folders and the inspector; it opens the newest
    // recent template (or a blank one) when it is first shown.
    TMain_F mainWindow;
    mainWindow.show();
    return app.exec();
}
