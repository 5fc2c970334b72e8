// What the inspector tests share.
#pragma once

#include "support/TestSupport.h"

// Error boxes, and the notes that refuse a typed value.
struct ErrorLog : MessageRecorder
{
    QStringList errors() const { return of(Dialogs::Kind::Error); }
    QStringList notes() const { return of(Dialogs::Kind::Information); }

private:
    QStringList of(Dialogs::Kind kind) const
    {
        QStringList list;
        for (const Dialogs::Message &m : messages)
            if (m.kind == kind)
                list << m.text;
        return list;
    }
};
