// CBOR layout: a map {"format", "version", surface properties..., "objects": [object maps]}.
// Each object map starts with "class" and "Name"; property keys are the stored property
// names, nested ones dotted ("Effect.FontEffect.Alpha"); fonts are maps of their own.
// Keys are written in a fixed order so that equal content gives equal bytes. A reader takes
// the class default for a missing key and refuses a key of the wrong type or range.
// Keys added after the first version ("Pattern", "ECLevel", "Encoding", "FitMode", "ShrinkToFit",
// "MinFontSize", "MaxLines", "ShowWhen", "PictureMap", "ColorMap") are written only when they
// differ from their default, so content that does not use them keeps its old bytes; a missing
// one means the old behaviour. The record-dependent ones are small maps of their own:
// ShowWhen {Field, Op, Value}, PictureMap {Field, Map: value -> file}, ColorMap {Field, Map:
// value -> colour}.
#include "ContentStream.h"

#include "CardObjects.h"
#include "Editor_U.h"

#include "common/Error.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamReader>
#include <QCborValue>
#include <QCoreApplication>

#include <limits>

namespace content {
namespace {

// The value of the "format" key for a whole page. parseTop refuses a stream whose format differs,
// so an object list cannot be read as a page or the other way round.
const QString kPageFormat = QStringLiteral("kartovo-page");
// The format of a stream holding only objects (writeObjects / readObjects). It is kept apart from
// page streams by the same check.
const QString kObjectsFormat = QStringLiteral("kartovo-objects");

QString tr(const char *text)
{
    return QCoreApplication::translate("ContentStream", text);
}

// Every structural fault in a stream ends here, with the detail wrapped in one translated message;
// the function never returns.
[[noreturn]] void damaged(const QString &detail)
{
    throw KartovoError(tr("页面内容已损坏，无法读取（%1）。").arg(detail));
}

// ---- writing -------------------------------------------------------------------------------

QCborMap fontMap(const CardFont &f)
{
    // The keys match those that MapReader::get(CardFont) reads. A missing key on reading keeps the
    // object's current font value.
    QCborMap m;
    m.insert(QStringLiteral("Name"), f.Name);
    m.insert(QStringLiteral("Size"), f.Size);
    m.insert(QStringLiteral("Bold"), f.Bold);
    m.insert(QStringLiteral("Italic"), f.Italic);
    m.insert(QStringLiteral("Underline"), f.Underline);
    m.insert(QStringLiteral("StrikeOut"), f.StrikeOut);
    // The colour goes in as a signed 64-bit integer, which holds every 32-bit colour, system
    // colours included, as a non-negative value. That is the range getColor accepts.
    m.insert(QStringLiteral("Color"), qint64(f.Color));
    m.insert(QStringLiteral("Charset"), f.Charset);
    return m;
}

void insertPattern(QCborMap &m, const CardObject &obj)
{
    // An empty pattern writes no key. On reading, a missing key leaves the class default of empty,
    // so the omission round-trips.
    if (!obj.Pattern.isEmpty())
        m.insert(QStringLiteral("Pattern"), obj.Pattern);
}

// The keys that let a record decide about the object, after the kind's own keys.
void insertDataKeys(QCborMap &m, const CardObject &obj)
{
    // Only image objects have a picture map, and the static_cast relies on kind() matching the
    // object's class.
    if (obj.kind() == ObjectKind::Image) {
        const PictureValueMap &pictures = static_cast<const TRotateImage &>(obj).PictureMap;
        // The map is written when its field is set or when it still holds entries. A map with
        // entries but no field is therefore kept too.
        if (pictures.isSet() || !pictures.Map.isEmpty()) {
            QCborMap entries;
            for (auto it = pictures.Map.constBegin(); it != pictures.Map.constEnd(); ++it)
                entries.insert(it.key(), it.value());
            m.insert(QStringLiteral("PictureMap"), QCborMap{{QStringLiteral("Field"), pictures.Field},
                                                            {QStringLiteral("Map"), entries}});
        }
    }
    // Colour maps are written only for the kinds whose reader takes them back (text, shape, line).
    // A colour map on an image or barcode object is not stored.
    const bool colored = obj.kind() == ObjectKind::Text || obj.kind() == ObjectKind::Shape
        || obj.kind() == ObjectKind::Line;
    if (colored && (obj.ColorMap.isSet() || !obj.ColorMap.Map.isEmpty())) {
        QCborMap entries;
        for (auto it = obj.ColorMap.Map.constBegin(); it != obj.ColorMap.Map.constEnd(); ++it)
            entries.insert(it.key(), qint64(it.value()));
        m.insert(QStringLiteral("ColorMap"), QCborMap{{QStringLiteral("Field"), obj.ColorMap.Field},
                                                      {QStringLiteral("Map"), entries}});
    }
    // The comparison is stored as text through ShowOpText and read back with ShowOpFromText. The
    // condition is written when it is set or when only its value is non-empty.
    if (obj.ShowWhen.isSet() || !obj.ShowWhen.Value.isEmpty())
        m.insert(QStringLiteral("ShowWhen"), QCborMap{{QStringLiteral("Field"), obj.ShowWhen.Field},
                                                      {QStringLiteral("Op"), ShowOpText(obj.ShowWhen.Op)},
                                                      {QStringLiteral("Value"), obj.ShowWhen.Value}});
}

// Writes the common keys first, then the kind's own keys, then the data keys, in a fixed order, so
// equal objects give equal bytes.
QCborMap objectMap(const CardObject &obj)
{
    QCborMap m;
    m.insert(QStringLiteral("class"), obj.className());
    m.insert(QStringLiteral("Name"), obj.Name);
    m.insert(QStringLiteral("Left"), obj.Left);
    m.insert(QStringLiteral("Top"), obj.Top);
    m.insert(QStringLiteral("Width"), obj.Width);
    m.insert(QStringLiteral("Height"), obj.Height);
    m.insert(QStringLiteral("Visible"), obj.Visible);
    m.insert(QStringLiteral("Tag"), obj.Tag);
    m.insert(QStringLiteral("Hint"), obj.Hint);
    switch (obj.kind()) {
    case ObjectKind::Text: {
        const auto &o = static_cast<const TAALabel &>(obj);
        m.insert(QStringLiteral("Caption"), o.Caption);
        m.insert(QStringLiteral("Font"), fontMap(o.Font));
        m.insert(QStringLiteral("AutoSize"), o.AutoSize);
        m.insert(QStringLiteral("Effect.Transparent"), o.Effect.Transparent);
        m.insert(QStringLiteral("Effect.BackColor"), qint64(o.Effect.BackColor));
        m.insert(QStringLiteral("Effect.FontEffect.Alpha"), o.Effect.FontEffect.Alpha);
        m.insert(QStringLiteral("Effect.FontEffect.Angle"), o.Effect.FontEffect.Angle);
        m.insert(QStringLiteral("Effect.FontEffect.HorzMirror"), o.Effect.FontEffect.HorzMirror);
        m.insert(QStringLiteral("Effect.FontEffect.VertMirror"), o.Effect.FontEffect.VertMirror);
        insertPattern(m, o);
        if (o.ShrinkToFit)
            m.insert(QStringLiteral("ShrinkToFit"), true);
        if (o.MinFontSize != 0)
            m.insert(QStringLiteral("MinFontSize"), o.MinFontSize);
        if (o.MaxLines != 0)
            m.insert(QStringLiteral("MaxLines"), o.MaxLines);
        break;
    }
    case ObjectKind::Image: {
        const auto &o = static_cast<const TRotateImage &>(obj);
        // The picture is stored as the original file bytes, not the decoded image. Reading decodes
        // them again.
        m.insert(QStringLiteral("Picture"), o.Picture.bytes());
        m.insert(QStringLiteral("Angle"), o.Angle);
        m.insert(QStringLiteral("Stretch"), o.Stretch);
        m.insert(QStringLiteral("Transparent"), o.Transparent);
        m.insert(QStringLiteral("AutoSize"), o.AutoSize);
        m.insert(QStringLiteral("Color"), qint64(o.Color));
        m.insert(QStringLiteral("UniqueSize"), o.UniqueSize);
        m.insert(QStringLiteral("Center"), o.Center);
        if (o.FitMode != fmStretch)
            m.insert(QStringLiteral("FitMode"), o.FitMode);
        break;
    }
    case ObjectKind::BarCode: {
        const auto &o = static_cast<const TBarCode &>(obj);
        m.insert(QStringLiteral("BarType"), o.BarType);
        // The value is written as held. The reader restores it without the type check that
        // SetBarCode makes.
        m.insert(QStringLiteral("BarCode"), o.BarCode());
        m.insert(QStringLiteral("BarHeight"), o.BarHeight());
        m.insert(QStringLiteral("CheckSum"), o.CheckSum);
        m.insert(QStringLiteral("ColorBar"), qint64(o.ColorBar));
        m.insert(QStringLiteral("ColorSpc"), qint64(o.ColorSpc));
        m.insert(QStringLiteral("Modul"), o.Modul);
        m.insert(QStringLiteral("Ratio"), o.Ratio);
        m.insert(QStringLiteral("TextShow"), o.TextShow);
        m.insert(QStringLiteral("TextPosition"), o.TextPosition);
        m.insert(QStringLiteral("TextColor"), qint64(o.TextColor));
        m.insert(QStringLiteral("Font"), fontMap(o.Font));
        m.insert(QStringLiteral("Orientation"), o.Orientation);
        m.insert(QStringLiteral("Alignment"), o.Alignment);
        m.insert(QStringLiteral("AutoWidth"), o.AutoWidth);
        m.insert(QStringLiteral("Color"), qint64(o.Color));
        m.insert(QStringLiteral("BevelOuter"), o.BevelOuter);
        if (o.ECLevel != barcode::kEcDefault)
            m.insert(QStringLiteral("ECLevel"), o.ECLevel);
        if (o.Encoding != barcode::veUtf8)
            m.insert(QStringLiteral("Encoding"), o.Encoding);
        insertPattern(m, o);
        break;
    }
    case ObjectKind::Shape: {
        const auto &o = static_cast<const TShape &>(obj);
        m.insert(QStringLiteral("Shape"), o.Shape);
        m.insert(QStringLiteral("Brush.Color"), qint64(o.Brush.Color));
        m.insert(QStringLiteral("Brush.Style"), o.Brush.Style);
        m.insert(QStringLiteral("Pen.Color"), qint64(o.Pen.Color));
        m.insert(QStringLiteral("Pen.Width"), o.Pen.Width);
        break;
    }
    case ObjectKind::Line: {
        const auto &o = static_cast<const TLMDTechnicalLine &>(obj);
        m.insert(QStringLiteral("LineType"), o.LineType);
        m.insert(QStringLiteral("LineSettings.Color"), qint64(o.LineSettings.Color));
        m.insert(QStringLiteral("LineSettings.Width"), o.LineSettings.Width);
        m.insert(QStringLiteral("SignPlaces"), o.SignPlaces);
        break;
    }
    }
    // The data keys always come last, after each kind's own keys.
    insertDataKeys(m, obj);
    return m;
}

QCborArray objectArray(const std::vector<const CardObject *> &objects)
{
    QCborArray a;
    // Every pointer in objects is dereferenced, so none may be null.
    for (const CardObject *o : objects)
        a.append(objectMap(*o));
    return a;
}

// ---- reading -------------------------------------------------------------------------------

// Typed access to one map; missing keys leave the target alone.
class MapReader
{
public:
    // Each get leaves its target untouched when the key is missing, so the caller's defaults
    // (class defaults or current values) stand. A key that is present but of the wrong type or out
    // of range throws through damaged.
    explicit MapReader(const QCborMap &map) : m_map(map) {}

    bool has(const char *key) const { return m_map.contains(QLatin1String(key)); }

    void get(const char *key, QString &out) const
    {
        const QCborValue v = value(key);
        if (v.isUndefined())
            return;
        if (!v.isString())
            damaged(wrongType(key));
        out = v.toString();
    }
    void get(const char *key, bool &out) const
    {
        const QCborValue v = value(key);
        if (v.isUndefined())
            return;
        if (!v.isBool())
            damaged(wrongType(key));
        out = v.toBool();
    }
    // The range defaults to the whole int range. Callers narrow it to an enum's values, so, for
    // example, an Orientation of 4 throws instead of storing an unknown value.
    void get(const char *key, int &out, qint64 min = std::numeric_limits<int>::min(),
             qint64 max = std::numeric_limits<int>::max()) const
    {
        const QCborValue v = value(key);
        if (v.isUndefined())
            return;
        // A non-integer, such as the double 2.0, is refused. The bounds are compared on the 64-bit
        // value, so a number beyond int range is caught before the cast.
        if (!v.isInteger() || v.toInteger() < min || v.toInteger() > max)
            damaged(wrongType(key));
        out = int(v.toInteger());
    }
    void getColor(const char *key, TColor &out) const
    {
        const QCborValue v = value(key);
        if (v.isUndefined())
            return;
        // A colour must fit in an unsigned 32-bit value, 0 to 0xFFFFFFFF; a negative number is
        // refused.
        if (!v.isInteger() || v.toInteger() < 0 || v.toInteger() > 0xFFFFFFFFll)
            damaged(wrongType(key));
        out = TColor(v.toInteger());
    }
    void get(const char *key, double &out) const
    {
        const QCborValue v = value(key);
        if (v.isUndefined())
            return;
        // An integer is accepted as well as a double, so a Ratio stored as 2 reads as 2.0.
        if (!v.isDouble() && !v.isInteger())
            damaged(wrongType(key));
        out = v.toDouble();
    }
    void get(const char *key, QByteArray &out) const
    {
        const QCborValue v = value(key);
        if (v.isUndefined())
            return;
        if (!v.isByteArray())
            damaged(wrongType(key));
        out = v.toByteArray();
    }
    void get(const char *key, CardFont &out) const
    {
        const QCborValue v = value(key);
        if (v.isUndefined())
            return;
        if (!v.isMap())
            damaged(wrongType(key));
        // A nested reader over the font's own map. Charset is limited to 0..255, and the other
        // keys take their full type range.
        const MapReader f(v.toMap());
        f.get("Name", out.Name);
        f.get("Size", out.Size);
        f.get("Bold", out.Bold);
        f.get("Italic", out.Italic);
        f.get("Underline", out.Underline);
        f.get("StrikeOut", out.StrikeOut);
        f.getColor("Color", out.Color);
        f.get("Charset", out.Charset, 0, 255);
    }

    void get(const char *key, ShowCondition &out) const
    {
        const QCborValue v = value(key);
        if (v.isUndefined())
            return;
        if (!v.isMap())
            damaged(wrongType(key));
        const MapReader c(v.toMap());
        c.get("Field", out.Field);
        c.get("Value", out.Value);
        // A missing Op means Equal. An unknown comparison text throws with that text in the
        // message.
        QString op = ShowOpText(ShowOp::Equal);
        c.get("Op", op);
        const std::optional<ShowOp> known = ShowOpFromText(op);
        if (!known)
            damaged(tr("属性 %1 的比较方式“%2”无效").arg(QLatin1String(key), op));
        out.Op = *known;
    }
    // Map is cleared before filling, so it holds exactly the stored entries. Any key or value that
    // is not a string throws.
    void get(const char *key, PictureValueMap &out) const
    {
        QCborMap entries;
        if (!fieldMap(key, out.Field, entries))
            return;
        out.Map.clear();
        for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
            if (!it.key().isString() || !it.value().isString())
                damaged(wrongType(key));
            out.Map.insert(it.key().toString(), it.value().toString());
        }
    }
    void get(const char *key, ColorValueMap &out) const
    {
        QCborMap entries;
        if (!fieldMap(key, out.Field, entries))
            return;
        out.Map.clear();
        for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
            const QCborValue c = it.value();
            // Each colour in the map takes the same 0..0xFFFFFFFF range as getColor.
            if (!it.key().isString() || !c.isInteger() || c.toInteger() < 0 || c.toInteger() > 0xFFFFFFFFll)
                damaged(wrongType(key));
            out.Map.insert(it.key().toString(), TColor(c.toInteger()));
        }
    }

private:
    // {Field, Map} of a value map; false when the key is missing.
    bool fieldMap(const char *key, QString &field, QCborMap &entries) const
    {
        // A missing "Map" becomes an empty entries map, because toMap() of an undefined value is
        // empty. So {Field} alone reads as a field with no values. A "Map" of any type other than
        // a map throws.
        const QCborValue v = value(key);
        if (v.isUndefined())
            return false;
        if (!v.isMap())
            damaged(wrongType(key));
        const MapReader r(v.toMap());
        r.get("Field", field);
        const QCborValue map = v.toMap().value(QStringLiteral("Map"));
        if (!map.isUndefined() && !map.isMap())
            damaged(wrongType(key));
        entries = map.toMap();
        return true;
    }

    // The Undefined return marks a missing key for every getter. A key whose stored value is CBOR
    // undefined is therefore treated as missing too.
    QCborValue value(const char *key) const
    {
        const auto it = m_map.constFind(QLatin1String(key));
        return it == m_map.constEnd() ? QCborValue(QCborValue::Undefined) : it.value();
    }
    static QString wrongType(const char *key)
    {
        return tr("属性 %1 的值无效").arg(QLatin1String(key));
    }

    QCborMap m_map;
};

// Builds one object from its map. "class" is read first because it decides which object is
// created. A missing class leaves the name empty, which ClassNameToKind rejects. An unknown class
// throws KartovoError directly rather than through damaged, so the message names the class.
std::unique_ptr<CardObject> readObject(const QCborValue &value)
{
    if (!value.isMap())
        damaged(tr("对象不是映射"));
    const MapReader r(value.toMap());
    QString className;
    r.get("class", className);
    ObjectKind kind;
    if (!ClassNameToKind(className, &kind))
        throw KartovoError(tr("页面内容含有未知的对象类型“%1”。").arg(className));
    // The object starts with its class defaults, and each key present in the map then overwrites
    // one property.
    std::unique_ptr<CardObject> obj = CreateCardObject(kind);
    r.get("Name", obj->Name);
    r.get("Left", obj->Left);
    r.get("Top", obj->Top);
    r.get("Width", obj->Width);
    r.get("Height", obj->Height);
    r.get("Visible", obj->Visible);
    r.get("Tag", obj->Tag);
    r.get("Hint", obj->Hint);
    switch (kind) {
    case ObjectKind::Text: {
        auto &o = static_cast<TAALabel &>(*obj);
        r.get("Caption", o.Caption);
        r.get("Font", o.Font);
        r.get("AutoSize", o.AutoSize);
        r.get("Effect.Transparent", o.Effect.Transparent);
        r.getColor("Effect.BackColor", o.Effect.BackColor);
        r.get("Effect.FontEffect.Alpha", o.Effect.FontEffect.Alpha);
        r.get("Effect.FontEffect.Angle", o.Effect.FontEffect.Angle);
        r.get("Effect.FontEffect.HorzMirror", o.Effect.FontEffect.HorzMirror);
        r.get("Effect.FontEffect.VertMirror", o.Effect.FontEffect.VertMirror);
        r.get("Pattern", o.Pattern);
        r.get("ShrinkToFit", o.ShrinkToFit);
        r.get("MinFontSize", o.MinFontSize, 0, 1000);
        r.get("MaxLines", o.MaxLines, 0, 1000);
        r.get("ColorMap", o.ColorMap);
        break;
    }
    case ObjectKind::Image: {
        auto &o = static_cast<TRotateImage &>(*obj);
        QByteArray picture;
        r.get("Picture", picture);
        // A missing or empty picture leaves the picture empty. Bytes that fail to decode become a
        // damaged-content error carrying the decoder's message. The default request decodes the
        // whole picture without a face search.
        if (!picture.isEmpty()) {
            try {
                o.Picture.loadFromBytes(picture);
            } catch (const KartovoError &e) {
                damaged(e.message());
            }
        }
        r.get("Angle", o.Angle);
        r.get("Stretch", o.Stretch);
        r.get("Transparent", o.Transparent);
        r.get("AutoSize", o.AutoSize);
        r.getColor("Color", o.Color);
        r.get("UniqueSize", o.UniqueSize);
        r.get("Center", o.Center);
        r.get("FitMode", o.FitMode, fmStretch, fmFillFace);
        r.get("PictureMap", o.PictureMap);
        break;
    }
    case ObjectKind::BarCode: {
        auto &o = static_cast<TBarCode &>(*obj);
        // The type's range (0 to kBarTypeCount - 1) is checked as it is read.
        r.get("BarType", o.BarType, 0, barcode::kBarTypeCount - 1);
        QString value;
        r.get("BarCode", value);
        // The stored value and bar height are restored as they are. SetBarCode could throw for a
        // value its type refuses. SetBarHeight depends on Width, Height, Orientation and
        // BevelOuter, and the last two are read only later.
        o.SetBarCodeUnchecked(value);
        int barHeight = 0;
        // A missing BarHeight gives 0.
        r.get("BarHeight", barHeight);
        o.SetBarHeightUnchecked(barHeight);
        r.get("CheckSum", o.CheckSum, barcode::csNone, barcode::csModulo10);
        r.getColor("ColorBar", o.ColorBar);
        r.getColor("ColorSpc", o.ColorSpc);
        r.get("Modul", o.Modul);
        r.get("Ratio", o.Ratio);
        r.get("TextShow", o.TextShow, tsNone, tsBoth);
        r.get("TextPosition", o.TextPosition, tpTopLeft, tpBottomCenter);
        r.getColor("TextColor", o.TextColor);
        r.get("Font", o.Font);
        r.get("Orientation", o.Orientation, toLeftRight, toBottomTop);
        r.get("Alignment", o.Alignment, taLeftJustify, taCenter);
        r.get("AutoWidth", o.AutoWidth);
        r.getColor("Color", o.Color);
        r.get("BevelOuter", o.BevelOuter, bvNone, bvSpace);
        // The error-correction level takes kEcDefault to 100, and the encoding takes veUtf8 to
        // veGb18030.
        r.get("ECLevel", o.ECLevel, barcode::kEcDefault, 100);
        r.get("Encoding", o.Encoding, barcode::veUtf8, barcode::veGb18030);
        r.get("Pattern", o.Pattern);
        break;
    }
    case ObjectKind::Shape: {
        auto &o = static_cast<TShape &>(*obj);
        r.get("Shape", o.Shape, stRectangle, stCircle);
        r.getColor("Brush.Color", o.Brush.Color);
        r.get("Brush.Style", o.Brush.Style, bsSolid, bsClear);
        r.getColor("Pen.Color", o.Pen.Color);
        r.get("Pen.Width", o.Pen.Width, 0, std::numeric_limits<int>::max());
        r.get("ColorMap", o.ColorMap);
        break;
    }
    case ObjectKind::Line: {
        auto &o = static_cast<TLMDTechnicalLine &>(*obj);
        // LineType accepts 0..11, a wider range than the four named TLineType values.
        r.get("LineType", o.LineType, 0, 11);
        r.getColor("LineSettings.Color", o.LineSettings.Color);
        r.get("LineSettings.Width", o.LineSettings.Width, 0, std::numeric_limits<int>::max());
        r.get("SignPlaces", o.SignPlaces, spEnd, spNoWhere);
        r.get("ColorMap", o.ColorMap);
        break;
    }
    }
    // The show condition is read for every kind, last, as the writer places it.
    r.get("ShowWhen", obj->ShowWhen);
    return obj;
}

// Parses the whole stream as one CBOR map of the expected format and a known version.
QCborMap parseTop(const QByteArray &stream, const QString &format)
{
    // The checks run in this order: empty stream, CBOR error, trailing bytes, top value not a map,
    // wrong format, version missing or below 1, version newer than kFormatVersion.
    if (stream.isEmpty())
        damaged(tr("数据为空"));
    QCborStreamReader reader(stream);
    const QCborValue top = QCborValue::fromCbor(reader);
    if (reader.lastError() != QCborError::NoError)
        damaged(reader.lastError().toString());
    // Exactly one CBOR value must fill the stream. Two maps written back to back are refused here.
    if (reader.currentOffset() != stream.size())
        damaged(tr("数据末尾有多余内容"));
    if (!top.isMap())
        damaged(tr("不是页面内容数据"));
    const QCborMap map = top.toMap();
    // A missing or non-string format gives an empty string, which never equals the expected
    // format.
    if (map.value(QStringLiteral("format")).toString() != format)
        damaged(tr("不是页面内容数据"));
    const QCborValue version = map.value(QStringLiteral("version"));
    if (!version.isInteger() || version.toInteger() < 1)
        damaged(tr("缺少格式版本"));
    // A newer version is not reported as damage. It throws its own message naming the version.
    if (version.toInteger() > kFormatVersion)
        throw KartovoError(tr("页面内容的格式版本 %1 较新，本程序无法读取。").arg(version.toInteger()));
    return map;
}

std::vector<std::unique_ptr<CardObject>> readObjectArray(const QCborMap &map)
{
    // A missing "objects" key is valid and gives an empty list.
    const QCborValue list = map.value(QStringLiteral("objects"));
    if (list.isUndefined())
        return {};
    if (!list.isArray())
        damaged(tr("对象列表无效"));
    std::vector<std::unique_ptr<CardObject>> objects;
    const QCborArray array = list.toArray();
    objects.reserve(size_t(array.size()));
    // A bad object throws from here, so the whole list is abandoned and no partial list is
    // returned.
    for (const QCborValue &v : array)
        objects.push_back(readObject(v));
    return objects;
}

} // namespace

// Writes the page's surface properties, then its objects in the page's order, under the page
// format and the current version.
QByteArray writePage(const TEditor_F &page)
{
    QCborMap m;
    m.insert(QStringLiteral("format"), kPageFormat);
    m.insert(QStringLiteral("version"), kFormatVersion);
    m.insert(QStringLiteral("Caption"), page.Caption);
    m.insert(QStringLiteral("Width"), page.Width);
    m.insert(QStringLiteral("Height"), page.Height);
    m.insert(QStringLiteral("Left"), page.Left);
    m.insert(QStringLiteral("Top"), page.Top);
    m.insert(QStringLiteral("Color"), qint64(page.Color));
    m.insert(QStringLiteral("Tag"), page.Tag);
    std::vector<const CardObject *> objects;
    objects.reserve(page.objects().size());
    for (const auto &o : page.objects())
        objects.push_back(o.get());
    m.insert(QStringLiteral("objects"), objectArray(objects));
    // The keys are inserted in a fixed order, so the same page gives the same bytes.
    return QCborValue(m).toCbor();
}

void readPage(const QByteArray &stream, TEditor_F &page)
{
    const QCborMap map = parseTop(stream, kPageFormat);
    const MapReader r(map);
    // Read into locals first: the page changes only once the whole stream has been read.
    QString caption = page.Caption;
    // The page's current values are the defaults, so a stream that lacks a key keeps what the page
    // already had.
    int width = page.Width, height = page.Height, left = page.Left, top = page.Top, tag = page.Tag;
    TColor color = page.Color;
    r.get("Caption", caption);
    r.get("Width", width);
    r.get("Height", height);
    r.get("Left", left);
    r.get("Top", top);
    r.getColor("Color", color);
    r.get("Tag", tag);
    // Objects are read before anything is assigned. A throw from any object therefore leaves the
    // page untouched.
    std::vector<std::unique_ptr<CardObject>> objects = readObjectArray(map);

    page.clearObjects();
    page.Caption = caption;
    page.Width = width;
    page.Height = height;
    page.Left = left;
    page.Top = top;
    page.Color = color;
    page.Tag = tag;
    // Objects are added in stream order, and the page takes ownership of each.
    for (auto &o : objects)
        page.addObject(std::move(o));
}

// Uses the same layout as writePage but without surface keys, for a bare list of objects.
QByteArray writeObjects(const std::vector<const CardObject *> &objects)
{
    QCborMap m;
    m.insert(QStringLiteral("format"), kObjectsFormat);
    m.insert(QStringLiteral("version"), kFormatVersion);
    m.insert(QStringLiteral("objects"), objectArray(objects));
    return QCborValue(m).toCbor();
}

// A page stream is refused here because its format differs.
std::vector<std::unique_ptr<CardObject>> readObjects(const QByteArray &stream)
{
    return readObjectArray(parseTop(stream, kObjectsFormat));
}

} // namespace content
