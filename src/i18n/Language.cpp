/*
 * Turns language names, the locale and a "--lang" option into a Language and installs at most one
 * English QTranslator. The chosen language and whether "--lang" named it are kept in file-level
 * state. install(choice) sets that flag after install(language) has cleared it, so
 * languageArguments() forwards "--lang" only for a choice made on the command line.
 */
#include "i18n/Language.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

// The translations are built into the program (qrc_translations.cpp); a static library's
// resources must be registered by name.
static void registerTranslations()
{
    Q_INIT_RESOURCE(translations);
}

namespace i18n {

namespace {

Language g_current = Language::Chinese;
bool g_fromOption = false;

QString tr(const char *text)
{
    return QCoreApplication::translate("Language", text);
}

} // namespace

std::optional<Language> languageNamed(const QString &name)
{
    // Names are compared in one spelling, so " EN-us " becomes "en_us" and matches the "en_"
    // prefix; "english" matches neither and gives nothing.
    const QString n = name.trimmed().toLower().replace(QLatin1Char('-'), QLatin1Char('_'));
    if (n == QLatin1String("en") || n.startsWith(QLatin1String("en_")))
        return Language::English;
    if (n == QLatin1String("zh") || n.startsWith(QLatin1String("zh_")))
        return Language::Chinese;
    return std::nullopt;
}

QString languageCode(Language language)
{
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("zh_CN");
}

Language languageForLocale(const QLocale &locale)
{
    // uiLanguages() lists languages in order of preference, and the first one with a translation
    // wins: ["fr-FR", "en-US", "zh-CN"] gives English.
    for (const QString &name : locale.uiLanguages()) {
        if (const std::optional<Language> language = languageNamed(name))
            return *language;
    }
    return Language::Chinese;
}

LanguageChoice takeLanguageOption(QStringList &args, const QLocale &locale)
{
    LanguageChoice choice;
    choice.language = languageForLocale(locale);
    const QString option = QStringLiteral("--lang");
    for (int i = 0; i < args.size(); ++i) {
        QString value;
        if (args.at(i) == option) {
            // When "--lang" is the last argument, value() gives a null string, which names no
            // language, and only the option itself is removed.
            value = args.value(i + 1);
            args.remove(i, std::min<qsizetype>(2, args.size() - i));
        } else if (args.at(i).startsWith(option + QLatin1Char('='))) {
            value = args.at(i).mid(option.size() + 1);
            args.remove(i);
        } else {
            continue;
        }
        if (const std::optional<Language> language = languageNamed(value)) {
            choice.language = *language;
            choice.bad = false;
            choice.fromOption = true;
        } else {
            choice.bad = true;
            choice.badValue = value;
        }
        // The option was taken out, so the next argument now sits at i. Of several options the
        // last valid one sets the language, and a later bad one only sets bad.
        --i;
    }
    return choice;
}

bool install(Language language)
{
    // One translator for the life of the process; a second call replaces the first.
    static std::unique_ptr<QTranslator> installed;
    // The old translator goes before the Chinese check, so switching back to Chinese shows the
    // source texts again.
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    g_current = language;
    g_fromOption = false;
    if (language == Language::Chinese)
        return true;
    registerTranslations();
    auto translator = std::make_unique<QTranslator>();
    // If loading fails, current() already reports English while no translator is installed.
    if (!translator->load(QStringLiteral(":/i18n/kartovo_en.qm")))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

bool install(const LanguageChoice &choice)
{
    const bool loaded = install(choice.language);
    // This must follow install(language), which resets the flag.
    g_fromOption = choice.fromOption;
    return loaded;
}

QStringList languageArguments()
{
    if (!g_fromOption)
        return {};
    return {QStringLiteral("--lang"), languageCode(g_current)};
}

Language current()
{
    return g_current;
}

QString localizedFileName(const QString &fileName, Language language)
{
    if (language == Language::Chinese)
        return fileName;
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    // "Kartovo.html" becomes "Kartovo_en.html", "README" becomes "README_en", and "a.tar.gz"
    // becomes "a.tar_en.gz", since only the last suffix counts.
    const QString base = suffix.isEmpty() ? fileName : fileName.chopped(suffix.size() + 1);
    return base + QStringLiteral("_en") + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

QString badLanguageMessage(const QString &value)
{
    return tr("未知的界面语言“%1”：可用 en（英文）或 zh_CN（中文）。").arg(value);
}

} // namespace i18n
