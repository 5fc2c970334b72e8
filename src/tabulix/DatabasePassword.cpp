/*
 * Gets a connection's password when one must be typed, from the test hook if one is set and
 * otherwise from a masked input box; the hook lives in a single function-local static.
 */
#include "DatabasePassword.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QLineEdit>

namespace {

PasswordHook &hook()
{
    static PasswordHook h;
    return h;
}

QString tr(const char *s) { return QCoreApplication::translate("TLoadData_F", s); }

} // namespace

void setPasswordHook(PasswordHook h)
{
    hook() = std::move(h);
}

std::optional<QString> AskPasswordFor(QWidget *parent, const DatabaseConnection &connection)
{
    const DatabaseDriverInfo *driver = FindDatabaseDriver(connection.driver);
    // Returns an empty string, not nullopt, when the connection is not set to Ask or its driver
    // uses a file database.
    if (connection.password != PasswordSource::Ask || (driver && driver->fileDatabase))
        return QString();
    if (hook())
        return hook()(connection.name);
    bool ok = false;
    const QString password = QInputDialog::getText(parent, tr("数据库密码"),
                                                   tr("连接“%1”（用户 %2）的密码，不会被保存：").arg(connection.name, connection.user),
                                                   QLineEdit::Password, QString(), &ok);
    if (!ok)
        return std::nullopt;
    return password;
}
