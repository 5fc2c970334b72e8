/*
 * Fills a newly inserted object of each kind with starting values. The barcode overload picks a
 * known type and a sample value that type accepts, then scales its 72 dpi sizes to the page. The
 * image overload catches a failed load and reports it instead of throwing.
 */
#include "InsertDefaults.h"

#include "common/Error.h"
#include "common/Paths.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

// Returns the first candidate that barcode::valueError accepts. When no candidate passes, it still
// returns "12345678".
QString SampleBarcodeValue(int barType)
{
    // The fixed-length symbologies (EAN, UPC and their add-ons) take one of the others.
    for (const char *value : {"12345678", "123456789012", "12345678901", "1234567", "123456", "12345", "12"}) {
        const QString v = QString::fromLatin1(value);
        if (barcode::valueError(barType, v).isEmpty())
            return v;
    }
    return QStringLiteral("12345678");
}

void ApplyInsertDefaults(TBarCode &obj, int resolution, int barType)
{
    obj.BevelOuter = bvNone;
    obj.AutoWidth = true;
    // A type that typeName gives no name for falls back to Code 39.
    obj.BarType = barcode::typeName(barType).isEmpty() ? int(barcode::bcCode39) : barType;
    obj.SetBarCode(SampleBarcodeValue(obj.BarType));
    obj.TextShow = barcode::isMatrix(obj.BarType) ? tsNone : tsBarCode;
    // Only resolutions above 72 scale. At 300 dpi the scale is 300/72 ≈ 4.17, so a module of 1
    // becomes lround(4.17) = 4. Lower resolutions keep the 72 dpi sizes.
    const double scale = resolution > 72 ? resolution / 72.0 : 1.0;
    obj.Width = int(std::lround(obj.Width * scale));
    obj.Height = int(std::lround(obj.Height * scale));
    // The module never drops below 1 pixel, whatever the rounding gives.
    obj.Modul = std::max(1, int(std::lround(obj.Modul * scale)));
}

bool ApplyInsertDefaults(TRotateImage &obj, const QString &programFolder, QString *error)
{
    bool loaded = true;
    // A KartovoError leaves loaded false and its message in *error. The two flags below are set
    // either way.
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
