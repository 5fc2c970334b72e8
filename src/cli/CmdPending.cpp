// Commands whose engine is not wired yet.
#include "Cli.h"

#include "common/Error.h"

#include <QCoreApplication>


int RunPrint(const QStringList &) { throw KartovoError(QCoreApplication::translate("kartovo-cli", "print 尚未实现")); }

