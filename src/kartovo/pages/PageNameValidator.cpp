/*
 * The validator measures input with CodePageLength and returns Invalid past the limit, so the edit
 * refuses the keystroke. PageNameGiven reports an empty name.
 */
#include "PageNameValidator.h"

#include "widgets/Dialogs.h"
#include "common/Paths.h"

#include <QCoreApplication>

CodePageLengthValidator::CodePageLengthValidator(int limit, QObject *parent)
    : QValidator(parent), m_limit(limit)
{
}

QValidator::State CodePageLengthValidator::validate(QString &input, int &) const
{
    return CodePageLength(input) <= m_limit ? Acceptable : Invalid;
}

bool PageNameGiven(QWidget *dialog, const QString &name)
{
    if (!name.isEmpty())
        return true;
    Dialogs::information(dialog, QCoreApplication::translate("TAddPage_F", "页面名称不能为空！"));
    return false;
}
