// What the inspector tests share.
#pragma once

#include "widgets/Dialogs.h"

#include <QStringList>

// Error boxes, and the notes that refuse a typed value.
struct ErrorLog
{
    ErrorLog()
    {
        Dialogs::setHandler([this](const Dialogs::Message &m) {
            if (m.kind == Dialogs::Kind::Error)
                errors << m.text;
            else if (m.kind == Dialogs::Kind::Information)
                notes << m.text;
            return true;
        });
    }
    ~ErrorLog() { Dialogs::setHandler({}); }
    QStringList errors;
    QStringList notes;
};
