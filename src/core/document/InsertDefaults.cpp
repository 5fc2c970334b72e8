#include "InsertDefaults.h"

#include "common/Error.h"
#include "common/Paths.h"

#include <QCoreApplication>

void ApplyInsertDefaults(TBarCode &obj)
{
    obj.BevelOuter = bvNone;
    obj.AutoWidth = true;
    obj.SetBarCode(QStringLiteral("12345678"));
    obj.TextShow = tsBarCode;
}

bool ApplyInsertDefaults(TRotateImage &obj, const QString &programFolder, QString *error)
{
    bool loaded = true;
    try {
        obj.Picture.loadFromFile(paths::lookup(programFolder, QStringLiteral("default.jpg")));
    } catch (const KartovoError &e) {
        loaded = false;
        if (error)
            *error = e.message();
    }
    obj.UniqueSize = false;
    obj.Stretch = true;
    return loaded;
}

void ApplyInsertDefaults(TAALabel &obj)
{
    // A default the user types over, in the interface's language.
    obj.Caption = QCoreApplication::translate("InsertDefaults", "新建文本");
    obj.Font.Name = QStringLiteral("宋体");
    obj.Font.Size = 12;
    obj.AutoSize = true;
    obj.Effect.Transparent = true;
}

void ApplyInsertDefaults(TShape &obj, int pendingShape)
{
    obj.Pen.Color = clBlack;
    obj.Shape = pendingShape;
}

void ApplyInsertDefaults(TLMDTechnicalLine &obj)
{
    obj.SignPlaces = spNoWhere;
}
