// Qt's own texts (the buttons of message boxes, the colour, font, file and print dialogs) in
// the interface's language, Chinese, whatever the desktop's locale.
#pragma once

class QCoreApplication;

// Installs Qt's Chinese translations when they are present (Debian's qt6-translations-l10n);
// without them Qt's texts stay English. Returns whether they were found.
bool InstallQtTranslations(QCoreApplication &app);
