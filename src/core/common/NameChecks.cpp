/*
 * Field-name checks that return the user message for the first problem found, or empty.
 * FieldNamesProblem applies FieldNameProblem to each name in order, then compares that name with
 * the earlier ones.
 */
#include "NameChecks.h"

#include "Paths.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("NameChecks", text);
}

bool couldBePath(const QString &name)
{
    // Any ".." anywhere is refused, such as "a..b", not only a whole ".." part.
    if (name.contains(QLatin1String("..")))
        return true;
    for (QChar c : name) {
        const ushort u = c.unicode();
        if (u < 32 || u == 127 || u == '/' || u == '\\')
            return true;
    }
    return false;
}

} // namespace

QString FieldNameProblem(const QString &name)
{
    if (name.trimmed().isEmpty())
        return tr("字段名不能为空！");
    // Length is counted in code-page bytes: 10 Chinese characters make 20 and pass, while 11 make
    // 22 and fail.
    if (CodePageLength(name) > kFieldNameBytes)
        return tr("字段名“%1”超过%2个字节（一个汉字算两个字节）").arg(name).arg(kFieldNameBytes);
    if (couldBePath(name))
        return tr("字段名“%1”无效：不能含有路径分隔符、“..”或控制字符").arg(name);
    return QString();
}

QString FieldNamesProblem(const QStringList &names)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString problem = FieldNameProblem(names.at(i));
        if (!problem.isEmpty())
            return problem;
        // Each name is compared only with earlier ones, so for "ID" and "id" the message names
        // "ID" first.
        for (qsizetype j = 0; j < i; ++j)
            if (names.at(j).compare(names.at(i), Qt::CaseInsensitive) == 0)
                return tr("已存在相同的字段名称：“%1”与“%2”").arg(names.at(j), names.at(i));
    }
    return QString();
}
