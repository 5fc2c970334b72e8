// Qt's own texts (the buttons of message boxes, the colour, font, file and print dialogs) in
// the interface's language, whatever the desktop's locale.
#pragma once

#include "i18n/Language.h"

class QCoreApplication;

// Installs Qt's translations for the language: Chinese from Debian's qt6-translations-l10n
// (without them Qt's texts stay English); English is Qt's own and needs none. A second call
// replaces the first. Returns whether the language's texts are in place.
bool InstallQtTranslations(QCoreApplication &app, i18n::Language language = i18n::Language::Chinese);
