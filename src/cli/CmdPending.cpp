// Commands whose engine is not wired yet.
#include "Cli.h"

#include "common/Error.h"

#include <QCoreApplication>

int RunExport(const QStringList &) { throw KartovoError(QCoreApplication::translate("kartovo-cli", "export 尚未实现")); }
int RunPrint(const QStringList &) { throw KartovoError(QCoreApplication::translate("kartovo-cli", "print 尚未实现")); }
int RunImport(const QStringList &) { throw KartovoError(QCoreApplication::translate("kartovo-cli", "import 尚未实现")); }
