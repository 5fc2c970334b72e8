/*
 * Validator that marks a text Invalid when its CodePageLength exceeds the construction limit, and
 * Acceptable otherwise.
 */
#include "PageNameValidator.h"

#include "common/Paths.h"

CodePageLengthValidator::CodePageLengthValidator(int limit, QObject *parent)
    : QValidator(parent), m_limit(limit)
{
}

QValidator::State CodePageLengthValidator::validate(QString &input, int &) const
{
    return CodePageLength(input) <= m_limit ? Acceptable : Invalid;
}
