// Kartovo, the card designer.
#include "app/Main_U.h"
#include "i18n/Language.h"
#include "widgets/QtTranslations.h"

#include <QApplication>
#include <QLocale>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kartovo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kartovo"));

    // The interface language: "--lang en|zh_CN", else the desktop's locale.
    QStringList args = QApplication::arguments().mid(1);
    const i18n::LanguageChoice language = i18n::takeLanguageOption(args, QLocale::system());
    i18n::install(language);
    InstallQtTranslations(app, language.language);
    if (language.bad) {
        std::fprintf(stderr, "kartovo: %s\n", i18n::badLanguageMessage(language.badValue).toLocal8Bit().constData());
        return 2;
    }

    // The main window makes the program's folders and the inspector; it opens the newest
    // recent template (or a blank one) when it is first shown.
    TMain_F mainWindow;
    mainWindow.show();
    return app.exec();
}
