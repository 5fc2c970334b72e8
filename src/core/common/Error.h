// The error type of the whole system: a message a user can read, shown in a message box
// by the programs and on standard error by the command line.
#pragma once

#include <QString>
#include <stdexcept>

class KartovoError : public std::runtime_error
{
public:
    explicit KartovoError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};
