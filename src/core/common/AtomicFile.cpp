#include "AtomicFile.h"

#include "Error.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

void WriteFileAtomic(const QString &path, const QByteArray &data)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw KartovoError(QCoreApplication::translate("files", "无法写入文件 \"%1\"：%2").arg(path, f.errorString()));
    if (f.write(data) != data.size() || !f.commit())
        throw KartovoError(QCoreApplication::translate("files", "无法写入文件 \"%1\"：%2").arg(path, f.errorString()));
}

QByteArray ReadWholeFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw KartovoError(QCoreApplication::translate("files", "无法打开文件 \"%1\"：%2").arg(path, f.errorString()));
    return f.readAll();
}
