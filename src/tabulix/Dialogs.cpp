/*
 * Supplies the data editor's default message-box title, translated in the Tabulix context.
 */
#include "Dialogs.h"

#include <QCoreApplication>

namespace dialogs {

QString applicationTitle()
{
    return QCoreApplication::translate("Tabulix", "Kartovo-数据编辑");
}

} // namespace dialogs
