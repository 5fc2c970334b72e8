/*
 * Maps each object kind to its stored class name and back, and builds a fresh object of a kind
 * with its class defaults. The one kKindNames table serves both directions of the name mapping. A
 * new kind needs an entry in that table and a case in CreateCardObject's switch.
 */
#include "CardObject.h"
#include "CardObjects.h"

#include <array>

namespace {
struct KindName
{
    ObjectKind kind;
    const char *name;
};
// Each kind appears exactly once, so a lookup in either direction finds at most one entry.
constexpr std::array<KindName, 5> kKindNames = {{
    {ObjectKind::Text, "TAALabel"},
    {ObjectKind::Image, "TRotateImage"},
    {ObjectKind::BarCode, "TBarCode"},
    {ObjectKind::Shape, "TShape"},
    {ObjectKind::Line, "TLMDTechnicalLine"},
}};
} // namespace

QString KindClassName(ObjectKind kind)
{
    for (const KindName &k : kKindNames) {
        if (k.kind == kind)
            return QString::fromLatin1(k.name);
    }
    // A kind missing from the table gives an empty name.
    return QString();
}

bool ClassNameToKind(const QString &className, ObjectKind *kind)
{
    for (const KindName &k : kKindNames) {
        // The match ignores case, so "tbarcode" reads as BarCode. KindClassName still writes the
        // table's spelling back.
        if (className.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) {
            // A null kind only tests whether the name is known.
            if (kind)
                *kind = k.kind;
            return true;
        }
    }
    return false;
}

std::unique_ptr<CardObject> CreateCardObject(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Text:
        return std::make_unique<TAALabel>();
    case ObjectKind::Image:
        return std::make_unique<TRotateImage>();
    case ObjectKind::BarCode:
        return std::make_unique<TBarCode>();
    case ObjectKind::Shape:
        return std::make_unique<TShape>();
    case ObjectKind::Line:
        return std::make_unique<TLMDTechnicalLine>();
    }
    // Reached only for a value outside the declared enumerators.
    return nullptr;
}
