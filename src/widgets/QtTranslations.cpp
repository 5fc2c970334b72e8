#include "widgets/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

// The translations built into the program (kartovo_i18n's qrc_translations.cpp); a static
// library's resources must be registered by name.
static void registerTranslations()
{
    Q_INIT_RESOURCE(translations);
}

bool InstallQtTranslations(QCoreApplication &, i18n::Language language)
{
    static std::unique_ptr<QTranslator> installed;
    static std::unique_ptr<QTranslator> extra;
    for (std::unique_ptr<QTranslator> *t : {&installed, &extra})
        if (*t) {
            QCoreApplication::removeTranslator(t->get());
            t->reset();
        }
    // Dates, sizes and file kinds in Qt's dialogs (the file dialog's columns) follow the
    // interface's language too: the desktop's locale when it is of that language.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale wanted = language == i18n::Language::English ? english : chinese;
    const QLocale system = QLocale::system();
    QLocale::setDefault(system.language() == wanted.language() ? system : wanted);
    if (language == i18n::Language::English)
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(chinese, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    // Qt's texts that Debian's translation lacks ("Folder" in the file dialog's type column).
    registerTranslations();
    auto own = std::make_unique<QTranslator>();
    if (own->load(QStringLiteral(":/i18n/qt_extra_zh_CN.qm"))) {
        QCoreApplication::installTranslator(own.get());
        extra = std::move(own);
    }
    return true;
}
