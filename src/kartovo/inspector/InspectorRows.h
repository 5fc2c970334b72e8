// What the inspector's grids share between their showing and their applying: the row numbers
// of each grid, the choice lists of the pick-list rows and the conversions of cell texts.
#pragma once

#include "barcode/Barcode.h"
#include "document/CardObjects.h"

#include <QCoreApplication>
#include <QFont>
#include <QString>
#include <QStringList>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace inspector {

// Row numbers count from 1, as the grids' rows are named everywhere else.
namespace PageRow { enum { Name = 1, Width, Height, Color, Resolution }; }
namespace ImageRow {
enum { Angle = 1, Picture, Transparent, AutoSize, Left, Top, Height, Width, Color, Stretch, Binding, Hidden, Lock,
       FitMode, ShowField, ShowOp, ShowValue, MapField, Map, Last = Map };
}
namespace BarRow {
enum {
    Type = 1, Value, BarHeight, CheckSum, ColorBar, ColorSpc, Modul, Ratio, TextShow, TextPosition, Font,
    TextColor, Orientation, Alignment, AutoWidth, Color, Left, Top, Height, Width, Binding, Hidden, Lock,
    Pattern, ECLevel, Encoding, ShowField, ShowOp, ShowValue, Last = ShowValue
};
}
namespace TextRow {
enum {
    Caption = 1, Angle, BackColor, AutoSize, Left, Top, Height, Width, Font, Alpha, Transparent, HorzMirror,
    VertMirror, Binding, Hidden, Lock, Pattern, ShowField, ShowOp, ShowValue, MapField, Map, ShrinkToFit,
    MinFontSize, MaxLines, Last = MaxLines
};
}
namespace ShapeRow {
enum { Height = 1, Width, Left, Top, BrushColor, Clear, PenColor, PenWidth, Hidden, Lock, ShowField, ShowOp, ShowValue,
       MapField, Map, Last = Map };
}
namespace LineRow {
enum { Height = 1, Width, Left, Top, Type, Color, Size, Hidden, Lock, ShowField, ShowOp, ShowValue, MapField, Map,
       Last = Map };
}

// The rows by which a record decides about an object, where a grid has them (0: it has not).
struct DataRowNumbers
{
    int showField = 0, showOp = 0, showValue = 0;  // ShowWhen
    int mapField = 0, map = 0;                     // ColorMap, or an image's PictureMap
    int shrink = 0, minSize = 0, maxLines = 0;     // text that fits its box
};

// The error-correction row: the library's default, then the levels the type offers.
inline QStringList ecLevelTexts(int type)
{
    QStringList list{QCoreApplication::translate("TInspector_F", "默认")};
    for (const barcode::EcLevelChoice &c : barcode::ecLevelChoices(type))
        list << c.label;
    return list;
}

inline QString ecLevelText(int type, int level)
{
    for (const barcode::EcLevelChoice &c : barcode::ecLevelChoices(type))
        if (c.value == level)
            return c.label;
    return level == barcode::kEcDefault ? QCoreApplication::translate("TInspector_F", "默认") : QString::number(level);
}

// A level picked or typed: a label of the type's list, a number, or the default.
inline int ecLevelFrom(int type, const QString &text)
{
    for (const barcode::EcLevelChoice &c : barcode::ecLevelChoices(type))
        if (c.label == text)
            return c.value;
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : barcode::kEcDefault;
}

inline QStringList encodingTexts() { return {QStringLiteral("UTF-8"), QStringLiteral("GB18030")}; }

// The type of a name of the type list (readable names; the stored identifiers are accepted).
inline int barTypeFrom(const QString &text)
{
    for (int t = 0; t < barcode::kBarTypeCount; ++t)
        if (barcode::displayName(t) == text)
            return t;
    return barcode::typeFromName(text);
}

// A choice text and the value it stands for.
struct Choice
{
    const char *text;
    int value;
};

// Shown through QCoreApplication::translate("TInspector_F", ...); the marks let lupdate find them.
inline const std::array<Choice, 2> kCheckSums{{{QT_TRANSLATE_NOOP("TInspector_F", "无"), barcode::csNone},
                                        {"Modulo10", barcode::csModulo10}}};
inline const std::array<Choice, 4> kTextShows{{{QT_TRANSLATE_NOOP("TInspector_F", "无"), tsNone},
                                        {QT_TRANSLATE_NOOP("TInspector_F", "条码值"), tsBarCode},
                                        {QT_TRANSLATE_NOOP("TInspector_F", "条码类型"), tsBarType},
                                        {QT_TRANSLATE_NOOP("TInspector_F", "值和类型"), tsBoth}}};
inline const std::array<Choice, 6> kTextPositions{{{QT_TRANSLATE_NOOP("TInspector_F", "左上角"), tpTopLeft},
                                            {QT_TRANSLATE_NOOP("TInspector_F", "右上角"), tpTopRight},
                                            {QT_TRANSLATE_NOOP("TInspector_F", "顶部中央"), tpTopCenter},
                                            {QT_TRANSLATE_NOOP("TInspector_F", "左下角"), tpBottomLeft},
                                            {QT_TRANSLATE_NOOP("TInspector_F", "右下角"), tpBottomRight},
                                            {QT_TRANSLATE_NOOP("TInspector_F", "底部中央"), tpBottomCenter}}};
inline const std::array<Choice, 4> kOrientations{{{QT_TRANSLATE_NOOP("TInspector_F", "自左向右"), toLeftRight},
                                           {QT_TRANSLATE_NOOP("TInspector_F", "自右向左"), toRightLeft},
                                           {QT_TRANSLATE_NOOP("TInspector_F", "自上向下"), toTopBottom},
                                           {QT_TRANSLATE_NOOP("TInspector_F", "自下向上"), toBottomTop}}};
inline const std::array<Choice, 3> kAlignments{{{QT_TRANSLATE_NOOP("TInspector_F", "居中"), taCenter},
                                         {QT_TRANSLATE_NOOP("TInspector_F", "左对齐"), taLeftJustify},
                                         {QT_TRANSLATE_NOOP("TInspector_F", "右对齐"), taRightJustify}}};
inline const std::array<Choice, 4> kLineTypes{{{QT_TRANSLATE_NOOP("TInspector_F", "从左到右"), lsStraightLeftToRight},
                                        {QT_TRANSLATE_NOOP("TInspector_F", "从上到下"), lsStraightTopToBottom},
                                        {QT_TRANSLATE_NOOP("TInspector_F", "从左下到右上"), lsBottomLeftToTopRight},
                                        {QT_TRANSLATE_NOOP("TInspector_F", "从左上到右下"), lsTopLeftToBottomRight}}};
// The comparisons of "显示条件", by the values of ShowOp.
inline const std::array<Choice, 6> kShowOps{{{QT_TRANSLATE_NOOP("TInspector_F", "等于"), int(ShowOp::Equal)},
                                      {QT_TRANSLATE_NOOP("TInspector_F", "不等于"), int(ShowOp::NotEqual)},
                                      {QT_TRANSLATE_NOOP("TInspector_F", "包含"), int(ShowOp::Contains)},
                                      {QT_TRANSLATE_NOOP("TInspector_F", "为空"), int(ShowOp::Empty)},
                                      {QT_TRANSLATE_NOOP("TInspector_F", "不为空"), int(ShowOp::NotEmpty)},
                                      {QT_TRANSLATE_NOOP("TInspector_F", "属于其中之一"), int(ShowOp::In)}}};
inline const std::array<Choice, 4> kFitModes{{{QT_TRANSLATE_NOOP("TInspector_F", "拉伸"), fmStretch},
                                       {QT_TRANSLATE_NOOP("TInspector_F", "完整显示"), fmFitInside},
                                       {QT_TRANSLATE_NOOP("TInspector_F", "填满（居中裁剪）"), fmFillCentre},
                                       {QT_TRANSLATE_NOOP("TInspector_F", "填满（按人脸裁剪）"), fmFillFace}}};

template<size_t N>
QStringList choiceTexts(const std::array<Choice, N> &choices)
{
    QStringList list;
    for (const Choice &c : choices)
        list << QCoreApplication::translate("TInspector_F", c.text);
    return list;
}

// The text of a value; empty when the value is none of the choices (the row keeps its text).
template<size_t N>
std::optional<QString> choiceText(const std::array<Choice, N> &choices, int value)
{
    for (const Choice &c : choices)
        if (c.value == value)
            return QCoreApplication::translate("TInspector_F", c.text);
    return std::nullopt;
}

// A text that matches no choice leaves the property as it was.
template<size_t N>
void applyChoice(const std::array<Choice, N> &choices, const QString &text, int &property)
{
    for (const Choice &c : choices)
        if (QCoreApplication::translate("TInspector_F", c.text) == text) {
            property = c.value;
            return;
        }
}

inline QString yesText() { return QCoreApplication::translate("TInspector_F", "是"); }
inline QString noText() { return QCoreApplication::translate("TInspector_F", "否"); }
inline QString yesNo(bool b) { return b ? yesText() : noText(); }
inline bool isYes(const QString &text) { return text == yesText(); }

inline int intOr(const QString &text, int fallback)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        return v;
    const double d = text.trimmed().toDouble(&ok);
    if (ok && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())
        return int(d);
    return fallback;
}

inline double doubleOr(const QString &text, double fallback)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : fallback;
}

inline QFont toQFont(const CardFont &f)
{
    QFont font(f.Name, f.Size > 0 ? f.Size : 8);
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    font.setStrikeOut(f.StrikeOut);
    return font;
}

inline void fromQFont(const QFont &font, CardFont &f)
{
    f.Name = font.family();
    if (font.pointSize() > 0)
        f.Size = font.pointSize();
    f.Bold = font.bold();
    f.Italic = font.italic();
    f.Underline = font.underline();
    f.StrikeOut = font.strikeOut();
}

} // namespace inspector
