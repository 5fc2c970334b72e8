// The five card object classes with their stored properties and class defaults.
// Property names follow the stored format (Caption, Effect.FontEffect.Alpha, Pen.Width ...).
#pragma once

#include "CardObject.h"
#include "CardPicture.h"

#include "barcode/Barcode.h"

// ---- text ----------------------------------------------------------------------------------

struct TAAFontEffect
{
    int Alpha = 100;        // opacity in percent; painted clamped to 0..100
    int Angle = 0;          // degrees, counter-clockwise
    bool HorzMirror = false;
    bool VertMirror = false;
    bool operator==(const TAAFontEffect &) const = default;
};

struct TAAEffect
{
    bool Transparent = false;
    TColor BackColor = clBlack;
    TAAFontEffect FontEffect;
    bool operator==(const TAAEffect &) const = default;
};

class TAALabel : public CardObject
{
public:
    TAALabel() : CardObject(ObjectKind::Text, 46, 12) {}
    std::unique_ptr<CardObject> clone() const override { return std::make_unique<TAALabel>(*this); }

    QString Caption;
    CardFont Font;
    bool AutoSize = true;
    TAAEffect Effect;
    // Text that fits its box ("缩小以适应"): the font is made smaller, down to MinFontSize
    // points (0: no lower limit but a readable one), until the text fits the object's size.
    bool ShrinkToFit = false;
    int MinFontSize = 0;
    // 0: lines only where the text breaks them; 1: one line; more: wrapped at CJK characters
    // and at blanks into at most that many lines. Either fitting key keeps the object's size.
    int MaxLines = 0;

    bool fitsToBox() const { return ShrinkToFit || MaxLines > 0; }
};

// ---- image ---------------------------------------------------------------------------------

// How the picture meets the object's bounds. fmStretch is the classic behaviour (Stretch and
// the picture's own size decide); the others keep the picture's proportions.
enum TFitMode {
    fmStretch = 0,    // as Stretch says: stretched to the bounds, or at the picture's own size
    fmFitInside = 1,  // the whole picture, as large as fits, centred
    fmFillCentre = 2, // the bounds filled, the picture cropped about its centre
    fmFillFace = 3,   // the bounds filled, cropped around the largest face as an ID photo is
};

class TRotateImage : public CardObject
{
public:
    TRotateImage() : CardObject(ObjectKind::Image, 105, 105) {}
    std::unique_ptr<CardObject> clone() const override { return std::make_unique<TRotateImage>(*this); }

    CardPicture Picture;
    double Angle = 0;        // degrees, counter-clockwise
    bool Stretch = false;
    bool Transparent = false;
    bool AutoSize = false;
    TColor Color = clWindow; // fills the corners a rotation leaves uncovered
    bool UniqueSize = true;
    bool Center = false;     // stored for completeness; the system never sets it
    int FitMode = fmStretch; // TFitMode
    // The picture chosen by a field's value; a value not in the map keeps the designed one.
    PictureValueMap PictureMap;
};

// ---- barcode -------------------------------------------------------------------------------

enum TBarTextShow { tsNone = 0, tsBarCode = 1, tsBarType = 2, tsBoth = 3 };
enum TBarTextPosition {
    tpTopLeft = 0, tpTopRight = 1, tpTopCenter = 2, tpBottomLeft = 3, tpBottomRight = 4, tpBottomCenter = 5
};
enum TBarOrientation { toLeftRight = 0, toRightLeft = 1, toTopBottom = 2, toBottomTop = 3 };
enum TAlignment { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };
enum TBevelCut { bvNone = 0, bvLowered = 1, bvRaised = 2, bvSpace = 3 };

class TBarCode : public CardObject
{
public:
    TBarCode() : CardObject(ObjectKind::BarCode, 185, 41) {}
    std::unique_ptr<CardObject> clone() const override { return std::make_unique<TBarCode>(*this); }

    const QString &BarCode() const { return m_barCode; }
    // Checks the value against BarType (barcode::checkValue) and keeps the old value when the
    // check throws. A value the symbology still cannot encode is taken; layoutBars reports it.
    void SetBarCode(const QString &value);
    // Restores a stored value as it is (loading, clipboard); no check.
    void SetBarCodeUnchecked(const QString &value) { m_barCode = value; }
    // Why value cannot be encoded with this object's type, check sum, ECLevel and Encoding
    // (barcode::valueError); empty when it can.
    QString ValueError(const QString &value) const;
    barcode::EncodeOptions encodeOptions() const { return {CheckSum, ECLevel, Encoding}; }

    int BarHeight() const { return m_barHeight; }
    // A value below 0 or above AvailableBarHeight() stores 0 (bars fill the height).
    void SetBarHeight(int value);
    void SetBarHeightUnchecked(int value) { m_barHeight = value; }

    bool isVertical() const { return Orientation == toTopBottom || Orientation == toBottomTop; }
    // Width of the frame drawn by BevelOuter on each side, pixels.
    int BorderWidth() const { return BevelOuter == bvNone ? 0 : 1; }
    // The object's extent across the bars, inside its frame.
    int AvailableBarHeight() const;

    int BarType = barcode::bcCode39;
    int CheckSum = barcode::csNone;
    TColor ColorBar = clBlack;
    TColor ColorSpc = clWhite;
    int Modul = 1;
    double Ratio = 2.0;
    int TextShow = tsNone;
    int TextPosition = tpBottomCenter;
    TColor TextColor = clWhite;
    CardFont Font;
    int Orientation = toLeftRight;
    int Alignment = taCenter;
    bool AutoWidth = false;
    TColor Color = clBtnFace;
    int BevelOuter = bvRaised;
    int ECLevel = barcode::kEcDefault;  // two-dimensional types; see barcode::kEcDefault
    int Encoding = barcode::veUtf8;     // two-dimensional types: barcode::ValueEncoding

private:
    QString m_barCode;
    int m_barHeight = 0;
};

// ---- shape ---------------------------------------------------------------------------------

enum TShapeType {
    stRectangle = 0, stSquare = 1, stRoundRect = 2, stRoundSquare = 3, stEllipse = 4, stCircle = 5
};
enum TBrushStyle { bsSolid = 0, bsClear = 1 };

struct TShapeBrush
{
    TColor Color = clWhite;
    int Style = bsSolid;
    bool operator==(const TShapeBrush &) const = default;
};

struct TShapePen
{
    TColor Color = clBlack;
    int Width = 1;
    bool operator==(const TShapePen &) const = default;
};

class TShape : public CardObject
{
public:
    TShape() : CardObject(ObjectKind::Shape, 65, 65) {}
    std::unique_ptr<CardObject> clone() const override { return std::make_unique<TShape>(*this); }

    int Shape = stRectangle;
    TShapeBrush Brush;
    TShapePen Pen;
};

// ---- line ----------------------------------------------------------------------------------

enum TLineType {
    lsStraightLeftToRight = 0, lsStraightTopToBottom = 1, lsTopLeftToBottomRight = 2,
    lsBottomLeftToTopRight = 3
};
enum TSignPlaces { spEnd = 0, spStart = 1, spBoth = 2, spNoWhere = 3 };

struct TLineSettings
{
    TColor Color = clBlack;
    int Width = 1;
    bool operator==(const TLineSettings &) const = default;
};

class TLMDTechnicalLine : public CardObject
{
public:
    TLMDTechnicalLine() : CardObject(ObjectKind::Line, 130, 45) {}
    std::unique_ptr<CardObject> clone() const override { return std::make_unique<TLMDTechnicalLine>(*this); }

    int LineType = lsStraightLeftToRight;
    TLineSettings LineSettings;
    int SignPlaces = spEnd;
};
