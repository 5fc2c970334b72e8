#include "ContentStream.h"

#include "Editor_U.h"

#include "common/Error.h"

namespace content {

QByteArray writePage(const TEditor_F &)
{
    return QByteArray();
}

void readPage(const QByteArray &, TEditor_F &)
{
    throw KartovoError(QStringLiteral("not implemented yet"));
}

QByteArray writeObjects(const std::vector<const CardObject *> &)
{
    return QByteArray();
}

std::vector<std::unique_ptr<CardObject>> readObjects(const QByteArray &)
{
    throw KartovoError(QStringLiteral("not implemented yet"));
}

} // namespace content
