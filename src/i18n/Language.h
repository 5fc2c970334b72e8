// The interface language of Kartovo, Tabulix and kartovo-cli: Chinese, the language of the
// sources, or English from the translation built into the programs.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QLocale;

namespace i18n {

enum class Language { Chinese, English };

// "en" and "zh_CN" (also "en_US", "zh", "zh-CN"); nothing for a language without a translation.
std::optional<Language> languageNamed(const QString &name);

// "en" or "zh_CN", as "--lang" takes it.
QString languageCode(Language language);

// English when English comes before Chinese in the locale's languages (for the system locale:
// LANGUAGE, then LC_ALL, LC_MESSAGES, LANG); Chinese otherwise, also for locales we have no
// translation for.
Language languageForLocale(const QLocale &locale);

struct LanguageChoice
{
    Language language = Language::Chinese;
    QString badValue;   // the value of a "--lang" that names no language we have
    bool bad = false;
    bool fromOption = false;   // "--lang" named the language
};

// Takes "--lang NAME" or "--lang=NAME" out of args (program arguments without the program
// name); without one the locale decides.
LanguageChoice takeLanguageOption(QStringList &args, const QLocale &locale);

// Installs the program's own translation for the language (none for Chinese) into the
// application and remembers the language for current(); false when the translation could not
// be loaded. Qt's own texts are a separate translation (widgets/QtTranslations).
bool install(Language language);
// The same for a choice: a language named by "--lang" is also passed on to the programs this
// one starts (languageArguments()).
bool install(const LanguageChoice &choice);

// {"--lang", code} when the language was named on the command line, else nothing: a program
// started by this one then speaks the same language.
QStringList languageArguments();

// The language install() was last given; Chinese before that.
Language current();

// A document that exists once per language beside the program: "Kartovo.html" is the Chinese
// one, "Kartovo_en.html" the English one.
QString localizedFileName(const QString &fileName, Language language = current());

// The message for a bad "--lang" value, in the current language.
QString badLanguageMessage(const QString &value);

} // namespace i18n
