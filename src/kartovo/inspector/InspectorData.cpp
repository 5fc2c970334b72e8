// The inspector's rows that take their choices from the data: the binding rows, and the rows by
// which a record decides about an object ("显示条件", "颜色映射", "图片映射") and a text fits
// its box ("缩小以适应", "最小字号", "最多行数"). Each is checked as it is typed.
#include "Inspector_U.h"
#include "InspectorRows.h"

#include "common/NumberText.h"
#include "common/Paths.h"
#include "common/ProgramFolder.h"
#include "document/CardObjects.h"
#include "document/ObjectConditions.h"
#include "document/TemplateDocument.h"

#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QTableWidget>

#include <algorithm>

using namespace inspector;

namespace {

// "值=目标；值=目标": the entries of a map as a person types them (";" and "；" both separate).
QList<QPair<QString, QString>> mapEntries(const QString &text)
{
    // Splits only at the first "=", so "x=a=b" gives the value "x" and the target "a=b". A part
    // with no "=" becomes a value with an empty target, and blank parts are dropped, so
    // "A=#FF0000；；B" gives ("A", "#FF0000") and ("B", "").
    QList<QPair<QString, QString>> entries;
    static const QRegularExpression separator(QStringLiteral("[;；]"));
    for (const QString &part : text.split(separator)) {
        if (part.trimmed().isEmpty())
            continue;
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        entries.append({eq < 0 ? part.trimmed() : part.left(eq).trimmed(), eq < 0 ? QString() : part.mid(eq + 1).trimmed()});
    }
    return entries;
}

// The reverse of mapEntries: each key and its converted value become "key=target", joined with the
// full-width "；". QMap walks its keys in sorted order, so the cell shows the entries sorted by
// value, not in the order they were typed.
template<class T, class Text>
QString mapText(const QMap<QString, T> &map, Text text)
{
    QStringList parts;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        parts << it.key() + QLatin1Char('=') + text(it.value());
    return parts.join(QStringLiteral("；"));
}

} // namespace

// Returns the choices offered for a row of a grid; an empty list leaves the row to free text. The
// data rows are tested first because their numbers differ from grid to grid and come from
// dataRows.
QStringList TInspector_F::pickList(Grid which, int row) const
{
    auto yesNoList = [] { return QStringList{yesText(), noText()}; };
    // Collects the names of the template's fields whose iControlType is one of the given numbers;
    // with no document open the list is empty.
    auto fields = [this](std::initializer_list<int> types) {
        QStringList names;
        if (!m_document)
            return names;
        for (const FieldEntry &f : m_document->fields())
            if (std::find(types.begin(), types.end(), f.iControlType) != types.end())
                names << f.sName;
        return names;
    };
    const DataRowNumbers data = dataRows(which);
    // A grid without a data row has 0 for it, so the row != 0 guards keep row 0 from matching
    // every absent row.
    if (row != 0 && (row == data.showField || row == data.mapField))
        return fields({0, 1, 2});
    if (row != 0 && row == data.showOp)
        return choiceTexts(kShowOps);
    if (row != 0 && row == data.shrink)
        return yesNoList();
    switch (which) {
    case PageGrid: return {};
    case ImageGrid:
        if (row == ImageRow::Binding) return fields({1});
        if (row == ImageRow::FitMode) return choiceTexts(kFitModes);
        if (row == ImageRow::Transparent || row == ImageRow::AutoSize || row == ImageRow::Stretch
            || row == ImageRow::Hidden || row == ImageRow::Lock)
            return yesNoList();
        return {};
    case BarcodeGrid:
        switch (row) {
        case BarRow::Type: {
            QStringList names;
            for (int t = 0; t < barcode::kBarTypeCount; ++t)
                names << barcode::displayName(t);
            return names;
        }
        case BarRow::CheckSum: return choiceTexts(kCheckSums);
        case BarRow::TextShow: return choiceTexts(kTextShows);
        case BarRow::TextPosition: return choiceTexts(kTextPositions);
        case BarRow::Orientation: return choiceTexts(kOrientations);
        case BarRow::Alignment: return choiceTexts(kAlignments);
        case BarRow::AutoWidth:
        case BarRow::Hidden:
        case BarRow::Lock: return yesNoList();
        case BarRow::ECLevel: {
            // The levels depend on the barcode type of the object being shown. With no object the
            // type 0 is used, and a type that is not a matrix gets no list, leaving the row to
            // free text.
            const int type = m_kindObject[BarcodeGrid] ? static_cast<const TBarCode *>(m_kindObject[BarcodeGrid])->BarType : 0;
            return barcode::isMatrix(type) ? ecLevelTexts(type) : QStringList();
        }
        case BarRow::Encoding: return encodingTexts();
        case BarRow::Binding: return fields({2});
        default: return {};
        }
    case TextGrid:
        if (row == TextRow::Binding) return fields({0, 2});
        if (row == TextRow::AutoSize || row == TextRow::Transparent || row == TextRow::HorzMirror
            || row == TextRow::VertMirror || row == TextRow::Hidden || row == TextRow::Lock)
            return yesNoList();
        return {};
    case ShapeGrid:
        if (row == ShapeRow::Clear || row == ShapeRow::Hidden || row == ShapeRow::Lock)
            return yesNoList();
        return {};
    case LineGrid:
        if (row == LineRow::Type) return choiceTexts(kLineTypes);
        if (row == LineRow::Hidden || row == LineRow::Lock) return yesNoList();
        return {};
    case GridCount: break;
    }
    return {};
}


// Gives the row numbers of the data rows per grid; a row a grid lacks stays 0. Barcodes have only
// the show condition, only text has the shrink rows, and the page has none.
DataRowNumbers TInspector_F::dataRows(Grid which)
{
    switch (which) {
    case ImageGrid:
        return {ImageRow::ShowField, ImageRow::ShowOp, ImageRow::ShowValue, ImageRow::MapField, ImageRow::Map};
    case BarcodeGrid:
        return {BarRow::ShowField, BarRow::ShowOp, BarRow::ShowValue};
    case TextGrid:
        return {TextRow::ShowField, TextRow::ShowOp,   TextRow::ShowValue,   TextRow::MapField,
                TextRow::Map,       TextRow::ShrinkToFit, TextRow::MinFontSize, TextRow::MaxLines};
    case ShapeGrid:
        return {ShapeRow::ShowField, ShapeRow::ShowOp, ShapeRow::ShowValue, ShapeRow::MapField, ShapeRow::Map};
    case LineGrid:
        return {LineRow::ShowField, LineRow::ShowOp, LineRow::ShowValue, LineRow::MapField, LineRow::Map};
    case PageGrid:
    case GridCount:
        break;
    }
    return {};
}

// Returns the captions of the data rows, in the order those rows stand at the end of each grid's
// enum.
QStringList TInspector_F::dataRowKeys(Grid which)
{
    const DataRowNumbers rows = dataRows(which);
    QStringList keys;
    if (rows.showField)
        keys << tr("显示条件字段") << tr("显示条件") << tr("显示条件值");
    if (rows.mapField)
        keys << (which == ImageGrid ? QStringList{tr("图片映射字段"), tr("图片映射")}
                                    : QStringList{tr("颜色映射字段"), tr("颜色映射")});
    if (rows.shrink)
        keys << tr("缩小以适应") << tr("最小字号") << tr("最多行数");
    return keys;
}

void TInspector_F::fillDataRows(Grid which)
{
    // The grid's object must exist, since it is dereferenced without a check.
    const CardObject &o = *m_kindObject[which];
    const DataRowNumbers rows = dataRows(which);
    setValue(which, rows.showField, o.ShowWhen.Field);
    // An operator that matches no choice leaves the row's text as it was.
    if (auto t = choiceText(kShowOps, int(o.ShowWhen.Op)))
        setValue(which, rows.showOp, *t);
    setValue(which, rows.showValue, o.ShowWhen.Value);
    // The image keeps file names rather than colours, so its map is shown as stored. The other
    // grids show ColorMap through ColorText, and barcodes, whose mapField is 0, show no map.
    if (which == ImageGrid) {
        const PictureValueMap &map = static_cast<const TRotateImage &>(o).PictureMap;
        setValue(which, rows.mapField, map.Field);
        setValue(which, rows.map, mapText(map.Map, [](const QString &file) { return file; }));
    } else if (rows.mapField) {
        setValue(which, rows.mapField, o.ColorMap.Field);
        setValue(which, rows.map, mapText(o.ColorMap.Map, ColorText));
    }
    if (rows.shrink) {
        // Only the text grid has shrink rows, so the cast is reached only for its object.
        const auto &text = static_cast<const TAALabel &>(o);
        setValue(which, rows.shrink, yesNo(text.ShrinkToFit));
        setValue(which, rows.minSize, QString::number(text.MinFontSize));
        setValue(which, rows.maxLines, QString::number(text.MaxLines));
    }
}

// Writes the data rows' texts back into the object, the reverse of fillDataRows.
void TInspector_F::applyDataRows(Grid which, CardObject &o)
{
    const DataRowNumbers rows = dataRows(which);
    o.ShowWhen.Field = text(which, rows.showField).trimmed();
    // The operator starts from the object's own. A list label typed exactly as shown replaces it,
    // and then any text ShowOpFromText understands after trimming wins. Text matching neither
    // keeps the old operator.
    int op = int(o.ShowWhen.Op);
    applyChoice(kShowOps, text(which, rows.showOp), op);
    if (const std::optional<ShowOp> typed = ShowOpFromText(text(which, rows.showOp).trimmed()))
        op = int(*typed);
    o.ShowWhen.Op = ShowOp(op);
    // The value is stored untrimmed, unlike the field names.
    o.ShowWhen.Value = text(which, rows.showValue);
    if (rows.mapField) {
        const QString field = text(which, rows.mapField).trimmed();
        const QList<QPair<QString, QString>> entries = mapEntries(text(which, rows.map));
        if (which == ImageGrid) {
            PictureValueMap map{field, {}};
            // Files are stored through paths::toStoredPath against the program folder, and
            // dataRowProblem reads them back with paths::fromStoredPath. A repeated value keeps
            // its last entry, because QMap::insert replaces.
            for (const auto &[value, file] : entries)
                map.Map.insert(value, paths::toStoredPath(file, paths::programFolder()));
            static_cast<TRotateImage &>(o).PictureMap = map;
        } else {
            ColorValueMap map{field, {}};
            for (const auto &[value, color] : entries)
                if (const std::optional<TColor> c = ColorFromText(color))
                    map.Map.insert(value, *c);
            o.ColorMap = map;
        }
    }
    if (rows.shrink) {
        auto &t = static_cast<TAALabel &>(o);
        t.ShrinkToFit = isYes(text(which, rows.shrink));
        // intOr falls back to 0 for text that is not a number and truncates a decimal, so "12.7"
        // stores 12.
        t.MinFontSize = intOr(text(which, rows.minSize), 0);
        t.MaxLines = intOr(text(which, rows.maxLines), 0);
    }
}

// Returns std::nullopt when the row is not a data row of this grid, an empty string when the text
// is acceptable, and otherwise the message to show.
std::optional<QString> TInspector_F::dataRowProblem(Grid which, int row) const
{
    const DataRowNumbers rows = dataRows(which);
    // The early return for row 0 also keeps a grid's absent rows, which are 0, from matching
    // below.
    if (row == 0 || which == PageGrid)
        return std::nullopt;
    // Rows count from 1 and the table from 0; column 0 holds the caption used in the messages.
    const QString caption = m_grids[which]->item(row - 1, 0)->text();
    const QString typed = text(which, row);
    if (row == rows.showField || row == rows.mapField) {
        // An empty field, or no document to check against, is accepted. Otherwise the name must
        // match a template field, ignoring case.
        if (typed.trimmed().isEmpty() || !m_document)
            return QString();
        QStringList known;
        for (const FieldEntry &f : m_document->fields())
            known << f.sName;
        if (known.contains(typed.trimmed(), Qt::CaseInsensitive))
            return QString();
        const QString list = known.isEmpty() ? tr("（模板还没有字段）") : known.join(tr("、"));
        return tr("“%1”中的字段“%2”不是模板的字段。模板的字段：%3").arg(caption, typed.trimmed(), list);
    }
    if (row == rows.showOp) {
        // The -1 stays only when no list label matches; the typed text may still be a spelling
        // that ShowOpFromText accepts.
        int op = -1;
        applyChoice(kShowOps, typed, op);
        if (op < 0 && !ShowOpFromText(typed.trimmed()))
            return tr("“%1”中没有“%2”，请从列表中选择。").arg(caption, typed);
        return QString();
    }
    if (row == rows.showValue) {
        int op = -1;
        // The operator is read from the operator row's text by list label only. With "属于其中之一",
        // every "|"-separated item must be non-blank, so "a||b", "a|" and an empty value are all
        // refused.
        applyChoice(kShowOps, text(which, rows.showOp), op);
        if (op == int(ShowOp::In))
            for (const QString &entry : typed.split(QLatin1Char('|')))
                if (entry.trimmed().isEmpty())
                    return tr("“%1”：“属于其中之一”的各值用“|”分开，不能有空的一项。").arg(caption);
        return QString();
    }
    // Empty map text has no entries and passes; each entry needs both a value and a target.
    if (row == rows.map) {
        for (const auto &[value, target] : mapEntries(typed)) {
            if (value.isEmpty() || target.isEmpty())
                return tr("“%1”的每一项写作“值=%2”，各项用“；”分开。")
                    .arg(caption, which == ImageGrid ? tr("图片文件") : tr("颜色"));
            if (which != ImageGrid) {
                if (!ColorFromText(target))
                    return tr("“%1”中“%2”的颜色“%3”无效，请写作 #RRGGBB，如 #FF0000。").arg(caption, value, target);
                continue;
            }
            // An image target is resolved from its stored form against the program folder. It must
            // be an existing file that QImageReader can read.
            const QString path = paths::fromStoredPath(target, paths::programFolder());
            QImageReader reader(path);
            if (!QFileInfo(path).isFile() || !reader.canRead())
                return tr("“%1”中“%2”的图片文件“%3”不存在或不是可读的图片。").arg(caption, value, target);
        }
        return QString();
    }
    // Both counts must be numbers from 0 to 1000, as judged by NumberProblem.
    if (row == rows.minSize)
        return NumberProblem(typed, NumberBox{caption, 0, 1000, true});
    if (row == rows.maxLines)
        return NumberProblem(typed, NumberBox{caption, 0, 1000, true});
    // The shrink row is a yes/no list, so any text is accepted.
    if (row == rows.shrink)
        return QString();
    return std::nullopt;
}
