// The common part of every card object on a page: kind, name, geometry, visibility, lock
// flag and data binding. Objects are plain values owned by their page (std::unique_ptr);
// the painter and the serializer switch over kind() instead of asking virtual getters.
#pragma once

#include "Color.h"
#include "ObjectConditions.h"

#include <QRect>
#include <QString>

#include <memory>

enum class ObjectKind { Text, Image, BarCode, Shape, Line };

// The stored class name of a kind ("TAALabel", "TRotateImage", "TBarCode", "TShape",
// "TLMDTechnicalLine") and back; ClassNameToKind returns false for an unknown name.
QString KindClassName(ObjectKind kind);
bool ClassNameToKind(const QString &className, ObjectKind *kind);

// A font as objects keep it. Size is in whole points; a point is physical at the page's
// resolution (pixels = points x dpi / 72).
struct CardFont
{
    QString Name = QStringLiteral("Tahoma");
    int Size = 8;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    TColor Color = clWindowText;
    int Charset = 1; // DEFAULT_CHARSET; kept for the stored format, not used for drawing

    bool operator==(const CardFont &) const = default;
};

class CardObject
{
public:
    virtual ~CardObject() = default;

    ObjectKind kind() const { return m_kind; }
    QString className() const { return KindClassName(m_kind); }
    virtual std::unique_ptr<CardObject> clone() const = 0;

    QRect bounds() const { return QRect(Left, Top, Width, Height); }
    void setBounds(const QRect &r) { Left = r.x(); Top = r.y(); Width = r.width(); Height = r.height(); }
    bool isLocked() const { return Tag == 1; }

    QString Name;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Visible = true;
    int Tag = 0;     // lock flag: 1 = locked
    QString Hint;    // name of the bound data field; empty = not bound
    // Text and barcode objects: a value composed from several fields, "{姓名}（{部门}）"
    // (see document/ValuePattern.h); empty = none. A binding in Hint wins over it.
    QString Pattern;
    // Drawn only for records that match; unset: always.
    ShowCondition ShowWhen;
    // Text, shape and line objects: the main colour (the text's, the fill, the line's) chosen
    // by a field's value; unset or a value not in the map: the designed colour.
    ColorValueMap ColorMap;

protected:
    CardObject(ObjectKind kind, int width, int height) : Width(width), Height(height), m_kind(kind) {}
    CardObject(const CardObject &) = default;
    CardObject &operator=(const CardObject &) = default;

private:
    ObjectKind m_kind;
};

// A new object of a kind with the class defaults (no insertion defaults).
std::unique_ptr<CardObject> CreateCardObject(ObjectKind kind);
