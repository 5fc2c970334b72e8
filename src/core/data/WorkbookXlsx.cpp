// .xlsx (Office Open XML) workbooks: a zip of XML parts, read with QuaZip and
// QXmlStreamReader. Every part is inflated against a byte budget, so a zip bomb is refused
// before it can fill memory.
#include "WorkbookFormat.h"
#include "WorkbookReaders.h"
#include "WorkbookZip.h"
#include "common/Error.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <quazip.h>
#include <quazipfile.h>

#include <vector>

namespace {

// One internal link read from a .rels part. readRelationshipsById drops links whose TargetMode is
// External, so target is always a part name resolved inside the package.
struct Relationship
{
    QString type;     // the relationship type URI
    QString target;   // the part name it resolves to
};

// Only the tail is compared, and case-insensitively, so any URI prefix before "/worksheet",
// "/styles" and the like is accepted.
bool typeEndsWith(const QString &type, QLatin1StringView tail)
{
    return type.endsWith(tail, Qt::CaseInsensitive);
}

// Folder of a part name ("xl/workbook.xml" -> "xl").
QString partFolder(const QString &part)
{
    // A part at the package root has no slash and gives an empty folder, which resolvePart and the
    // constructor take as the root.
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

// A relationship target resolved against the folder of its source part, "." and ".."
// applied, without a leading "/".
QString resolvePart(const QString &folder, const QString &target)
{
    // A target starting with "/" is already package-absolute; splitting with SkipEmptyParts
    // removes its leading slash. Example: folder "xl" and target "../media/a.bin" join to
    // "xl/../media/a.bin" and resolve to "media/a.bin".
    const QString joined = target.startsWith(QLatin1Char('/'))
                               ? target
                               : (folder.isEmpty() ? target : folder + QLatin1Char('/') + target);
    QStringList parts;
    for (const QString &p : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String("."))
            continue;
        if (p == QLatin1String("..")) {
            // A ".." above the root is dropped rather than refused: "../../a" from folder "xl"
            // resolves to "a".
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(p);
    }
    return parts.join(QLatin1Char('/'));
}

// OOXML writes characters XML cannot hold as "_xHHHH_".
QString decodeEscapes(const QString &text)
{
    // Most text has no escapes and is returned as it is, without copying character by character.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // Needs seven characters from i: "_x0041_" at i = 0 has i + 6 = 6, inside a text of length
        // 7. If the four characters are not hex, the underscore is kept as a literal and scanning
        // goes on from the next character.
        if (text[i] == QLatin1Char('_') && i + 6 < text.size() && text[i + 1] == QLatin1Char('x')
            && text[i + 6] == QLatin1Char('_')) {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                // Together with the loop's ++i, this moves past all seven characters of the
                // escape, which become one UTF-16 unit.
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// "1" or "true" in any case; anything else, the empty value included, is false.
bool isTrue(QStringView v)
{
    return v == u"1" || v.compare(u"true", Qt::CaseInsensitive) == 0;
}

// "AB12" -> column 27 (0-based), row 11 (0-based). False when the reference is malformed.
bool parseReference(QStringView ref, int &row, int &column)
{
    // Letters must come first and then digits. A "$" or any character other than A–Z or a digit
    // makes the reference malformed, and so does a missing part or row 0 (as in "A0").
    qint64 col = 0;
    qint64 r = 0;
    int i = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        const char16_t ch = ref[i].toUpper().unicode();
        if (ch < u'A' || ch > u'Z')
            return false;
        col = col * 26 + (ch - u'A' + 1);
        // The caps keep both values far inside int range before they are narrowed, so a long run
        // of letters or digits cannot overflow.
        if (col > 1'000'000)
            return false;
        ++i;
    }
    const int digitsFrom = i;
    while (i < ref.size() && ref[i].isDigit()) {
        r = r * 10 + (ref[i].unicode() - u'0');
        if (r > 1'000'000'000)
            return false;
        ++i;
    }
    if (i != ref.size() || col == 0 || i == digitsFrom || r == 0)
        return false;
    row = int(r - 1);
    column = int(col - 1);
    return true;
}

// The constructor reads the package structure once, in this order: package rels, then the workbook
// part, then its rels, then the sheet list, styles and shared strings. readCells then inflates
// only the requested sheet part and walks its rows.
class XlsxWorkbookReader final : public WorkbookReader
{
public:
    XlsxWorkbookReader(const QString &path, const WorkbookLimits &limits)
        : WorkbookReader(path, limits), m_zip(path)
    {
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable())
            throw KartovoError(workbook_errors::cannotOpen(path));
        if (!m_zip.open(QuaZip::mdUnzip))
            throw KartovoError(workbook_errors::damaged(path));
        const QList<QuaZipFileInfo64> entries = m_zip.getFileInfoList64();
        // A zip that lists no entries cannot hold a workbook and counts as damaged, like an error
        // while listing.
        if (m_zip.getZipError() != UNZ_OK || entries.isEmpty())
            throw KartovoError(workbook_errors::damaged(path));
        // Keyed in lower case so that part lookups ignore case; the original name is kept because
        // the zip needs it to find the entry. Of two names that differ only in case, the later one
        // replaces the earlier.
        for (const QuaZipFileInfo64 &e : entries)
            m_entries.insert(e.name.toLower(), Entry{e.name, e.uncompressedSize});
        // The budget starts full, and each readPart call subtracts what it inflated.
        m_budget = limits.maxUnpackedBytes;

        // The package's own relationships name the workbook part.
        QString workbookPart = QStringLiteral("xl/workbook.xml");
        // Without package rels, or without an officeDocument link, the usual location is assumed.
        // If several such links exist, the last one wins.
        for (const Relationship &rel : readRelationships(QString(), QStringLiteral("_rels/.rels")))
            if (typeEndsWith(rel.type, QLatin1StringView("/officeDocument")))
                workbookPart = rel.target;
        if (!hasPart(workbookPart))
            throw KartovoError(workbook_errors::damaged(path));

        const QString folder = partFolder(workbookPart);
        // Example: "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and a root "workbook.xml"
        // gives "_rels/workbook.xml.rels".
        const QString relsPart = (folder.isEmpty() ? QString() : folder + QLatin1Char('/'))
                                 + QStringLiteral("_rels/")
                                 + workbookPart.mid(folder.isEmpty() ? 0 : folder.size() + 1)
                                 + QStringLiteral(".rels");
        QHash<QString, Relationship> rels;
        QString stylesPart, stringsPart;
        // Targets are resolved against the workbook's folder, so "worksheets/sheet1.xml" from "xl"
        // becomes "xl/worksheets/sheet1.xml".
        const QList<std::pair<QString, Relationship>> relList = readRelationshipsById(folder, relsPart);
        for (const auto &[id, rel] : relList) {
            rels.insert(id, rel);
            if (typeEndsWith(rel.type, QLatin1StringView("/styles")))
                stylesPart = rel.target;
            else if (typeEndsWith(rel.type, QLatin1StringView("/sharedStrings")))
                stringsPart = rel.target;
        }

        // Styles and shared strings are optional. Without styles, every cell is shown as a plain
        // number. Without shared strings, any t="s" cell is damage, because no index can be in
        // range.
        readWorkbook(workbookPart, rels);
        if (!stylesPart.isEmpty() && hasPart(stylesPart))
            readStyles(stylesPart);
        if (!stringsPart.isEmpty() && hasPart(stringsPart))
            readSharedStrings(stringsPart);
        // Whatever the structural parts consumed is set aside once; readCells charges each sheet
        // only against the rest.
        m_commonBytes = limits.maxUnpackedBytes - m_budget;
    }

protected:
    void readCells(int index, SheetBuilder &builder) override
    {
        // Each sheet may use what the shared parts left of the budget, whichever sheets were
        // read before.
        m_budget = m_limits.maxUnpackedBytes - m_commonBytes;
        const QByteArray data = readPart(m_sheetParts[index]);
        QXmlStreamReader xml(data);
        // Starting at -1 makes a first row without "r" row 0; each row without "r" follows the
        // previous row, numbered or not.
        int row = -1;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QStringView name = xml.name();
            if (name == u"row") {
                const QStringView r = xml.attributes().value(QLatin1StringView("r"));
                if (r.isEmpty()) {
                    ++row;
                } else {
                    bool ok = false;
                    const qint64 n = r.toLongLong(&ok);
                    if (!ok || n < 1)
                        throw KartovoError(workbook_errors::damaged(m_path));
                    // The row number is clamped to int range before checkRow, so a huge "r" cannot
                    // wrap into a small or negative index there.
                    builder.checkRow(int(qMin<qint64>(n, 0x7fffffff)) - 1);
                    row = int(n - 1);
                }
                // readRow consumes everything up to this row's closing tag, so the outer loop
                // resumes after it.
                readRow(xml, row, builder);
            }
        }
        // Cells set before the XML error stay in the builder; the throw still rejects the sheet.
        if (xml.hasError())
            throw KartovoError(workbook_errors::damaged(m_path));
    }

private:
    // The name in its original case, which QuaZip needs, and the uncompressed size the zip
    // declares for it.
    struct Entry
    {
        QString name;
        quint64 size;
    };

    bool hasPart(const QString &part) const { return m_entries.contains(part.toLower()); }

    // Inflates one part, charging its bytes to the budget; refuses when the budget runs out
    // (first by the size the zip declares, then by the bytes actually produced).
    QByteArray readPart(const QString &part)
    {
        const auto it = m_entries.constFind(part.toLower());
        if (it == m_entries.cend())
            throw KartovoError(workbook_errors::damaged(m_path));
        const QByteArray data = InflateZipEntry(m_zip, it->name, it->size, m_budget, m_path, m_limits.maxUnpackedBytes);
        m_budget -= data.size();
        return data;
    }

    QList<std::pair<QString, Relationship>> readRelationshipsById(const QString &sourceFolder,
                                                                  const QString &relsPart)
    {
        QList<std::pair<QString, Relationship>> result;
        // A missing rels part yields no relationships instead of an error; the callers then fall
        // back or skip.
        if (!hasPart(relsPart))
            return result;
        const QByteArray data = readPart(relsPart);
        QXmlStreamReader xml(data);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (a.value(QLatin1StringView("TargetMode")).compare(u"External", Qt::CaseInsensitive) == 0)
                continue;
            // The Id is kept so that a sheet's r:id in the workbook can be matched. When Ids
            // repeat, the constructor's QHash keeps the last one.
            result.append({a.value(QLatin1StringView("Id")).toString(),
                           Relationship{a.value(QLatin1StringView("Type")).toString(),
                                        resolvePart(sourceFolder, a.value(QLatin1StringView("Target")).toString())}});
        }
        if (xml.hasError())
            throw KartovoError(workbook_errors::damaged(m_path));
        return result;
    }

    QList<Relationship> readRelationships(const QString &sourceFolder, const QString &relsPart)
    {
        QList<Relationship> result;
        for (const auto &pair : readRelationshipsById(sourceFolder, relsPart))
            result.append(pair.second);
        return result;
    }

    void readWorkbook(const QString &part, const QHash<QString, Relationship> &rels)
    {
        const QByteArray data = readPart(part);
        QXmlStreamReader xml(data);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"workbookPr") {
                // Chooses the serial-date epoch that numberText passes to SerialDateText.
                m_date1904 = isTrue(xml.attributes().value(QLatin1StringView("date1904")));
            } else if (xml.name() == u"sheet") {
                QString name, id;
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    // Only the un-namespaced name is taken. The id is taken from any namespace
                    // whose URI contains "relationships", whatever prefix the file gives it.
                    if (a.name() == u"name" && a.namespaceUri().isEmpty())
                        name = a.value().toString();
                    else if (a.name() == u"id" && a.namespaceUri().contains(u"relationships"))
                        id = a.value().toString();
                }
                // Sheets are appended only here, and names and parts together, so index i of
                // m_sheetNames always refers to m_sheetParts[i].
                const auto rel = rels.constFind(id);
                // Chart sheets and dialog sheets hold no cells.
                if (rel == rels.cend() || !typeEndsWith(rel->type, QLatin1StringView("/worksheet"))
                    || !hasPart(rel->target))
                    continue;
                m_sheetNames.append(name);
                m_sheetParts.append(rel->target);
            }
        }
        if (xml.hasError())
            throw KartovoError(workbook_errors::damaged(m_path));
    }

    void readStyles(const QString &part)
    {
        const QByteArray data = readPart(part);
        QXmlStreamReader xml(data);
        QHash<int, QString> customFormats;
        // The xf elements of cellStyleXfs also appear in this part; only those inside cellXfs are
        // the styles that a cell's "s" attribute indexes.
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") {
                inCellXfs = false;
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QStringView name = xml.name();
            if (name == u"numFmt") {
                const QXmlStreamAttributes a = xml.attributes();
                // A custom format is found only if its numFmt comes before the xf that uses it;
                // the lookup follows the order of the part.
                customFormats.insert(a.value(QLatin1StringView("numFmtId")).toInt(), a.value(QLatin1StringView("formatCode")).toString());
            } else if (name == u"cellXfs") {
                inCellXfs = true;
            } else if (name == u"xf" && inCellXfs) {
                // A missing numFmtId reads as 0, the built-in general format.
                const int id = xml.attributes().value(QLatin1StringView("numFmtId")).toInt();
                const auto custom = customFormats.constFind(id);
                // The position in m_xfKinds equals the xf's position within cellXfs, which is the
                // number that "s" holds.
                m_xfKinds.push_back(custom != customFormats.cend() ? FormatCodeKind(*custom)
                                                                   : BuiltInFormatKind(id));
            }
        }
        if (xml.hasError())
            throw KartovoError(workbook_errors::damaged(m_path));
    }

    // Text of an <si> or <is> element: its <t>, or the <t> of its rich-text runs; phonetic
    // readings (<rPh>) are not part of the text.
    QString readStringItem(QXmlStreamReader &xml)
    {
        QString text;
        // depth starts at 1 for the si or is element itself. t and rPh are consumed whole, so they
        // never change depth, and the loop ends at that element's own end tag.
        int depth = 1;
        while (depth > 0 && !xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == u"rPh") {
                    xml.skipCurrentElement();
                } else if (xml.name() == u"t") {
                    // The t elements of rich-text runs are appended in document order, which joins
                    // the runs into one text.
                    text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                } else {
                    ++depth;
                }
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        return decodeEscapes(text);
    }

    void readSharedStrings(const QString &part)
    {
        const QByteArray data = readPart(part);
        QXmlStreamReader xml(data);
        while (!xml.atEnd()) {
            // Every si is appended, even an empty one, so list positions match the indices in
            // t="s" cells.
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
                m_strings.append(readStringItem(xml));
        }
        if (xml.hasError())
            throw KartovoError(workbook_errors::damaged(m_path));
    }

    CellFormatKind styleKind(QStringView s) const
    {
        // A cell without "s", or with an index outside cellXfs, is treated as a plain number
        // instead of being refused.
        if (s.isEmpty())
            return CellFormatKind::Number;
        bool ok = false;
        const int i = s.toInt(&ok);
        return ok && i >= 0 && i < int(m_xfKinds.size()) ? m_xfKinds[size_t(i)] : CellFormatKind::Number;
    }

    QString numberText(const QString &v, CellFormatKind kind) const
    {
        bool ok = false;
        const double d = v.trimmed().toDouble(&ok);
        // A value that does not parse as a number is shown exactly as written.
        if (!ok)
            return v;
        if (kind != CellFormatKind::Number) {
            const QString text = SerialDateText(d, kind, m_date1904);
            // When SerialDateText cannot render the value as a date, the number falls back to
            // general text.
            if (!text.isEmpty())
                return text;
        }
        return GeneralNumberText(d);
    }

    // An ISO 8601 cell (t="d") shown by its format kind.
    static QString isoDateText(const QString &v, CellFormatKind kind)
    {
        const QString t = v.trimmed();
        // The value is tried as date-time, then as date only, then as time only; if none parses,
        // the trimmed text is kept.
        QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(t, Qt::ISODate);
            if (d.isValid())
                return d.toString(QStringLiteral("yyyy-MM-dd"));
            const QTime tm = QTime::fromString(t, Qt::ISODateWithMs);
            return tm.isValid() ? tm.toString(QStringLiteral("HH:mm:ss")) : t;
        }
        if (kind == CellFormatKind::Time)
            return dt.time().toString(QStringLiteral("HH:mm:ss"));
        // A date-time at midnight in a format that is not Time loses its time part.
        if (kind == CellFormatKind::Date || dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }

    void readRow(QXmlStreamReader &xml, int row, SheetBuilder &builder)
    {
        // Starting at -1 makes the first cell without a reference column 0; such cells follow the
        // previous cell, even one placed by a reference.
        int column = -1;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == u"row")
                return;
            if (token != QXmlStreamReader::StartElement || xml.name() != u"c")
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            const QStringView ref = a.value(QLatin1StringView("r"));
            // A cell's own reference overrides the row it sits in, both for the row and for the
            // column.
            int cellRow = row;
            if (ref.isEmpty()) {
                ++column;
            } else {
                if (!parseReference(ref, cellRow, column))
                    throw KartovoError(workbook_errors::damaged(m_path));
                // The limits are checked only for cells placed by a reference; unreferenced cells
                // advance one column past the last one that was checked.
                builder.checkRow(cellRow);
                builder.checkColumn(column);
            }
            const QStringView type = a.value(QLatin1StringView("t"));
            const CellFormatKind kind = styleKind(a.value(QLatin1StringView("s")));
            QString value;
            // An <is> element counts as inline text even when the cell's "t" attribute does not
            // say inlineStr.
            bool haveInline = false;
            while (!xml.atEnd()) {
                const QXmlStreamReader::TokenType t = xml.readNext();
                if (t == QXmlStreamReader::EndElement && xml.name() == u"c")
                    break;
                if (t != QXmlStreamReader::StartElement)
                    continue;
                if (xml.name() == u"v") {
                    value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                } else if (xml.name() == u"is") {
                    value = readStringItem(xml);
                    haveInline = true;
                } else {
                    // Skipping whole elements keeps nested tags such as a formula's children from
                    // being read as the cell's own v or is.
                    xml.skipCurrentElement();   // <f> formulas and extensions
                }
            }
            builder.setCell(cellRow, column, cellText(type, value, haveInline, kind));
        }
    }

    QString cellText(QStringView type, const QString &value, bool inlineString, CellFormatKind kind) const
    {
        // Every t="s" value must be a valid index into m_strings, or the sheet is damaged.
        if (type == u"s") {
            bool ok = false;
            const int i = value.trimmed().toInt(&ok);
            if (!ok || i < 0 || i >= m_strings.size())
                throw KartovoError(workbook_errors::damaged(m_path));
            return m_strings[i];
        }
        // Inline text was already unescaped by readStringItem, so it is returned unchanged.
        if (type == u"inlineStr" || inlineString)
            return value;
        // Cached formula string results can carry _xHHHH_ escapes, just like shared strings.
        if (type == u"str")
            return decodeEscapes(value);
        // An empty boolean stays empty; "1" or "true" shows as TRUE and any other value as FALSE.
        if (type == u"b")
            return value.isEmpty() ? QString() : (isTrue(value) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        if (type == u"e")
            return value;
        if (type == u"d")
            return value.isEmpty() ? QString() : isoDateText(value, kind);
        // No "t" or t="n": the value is shown as a number, or as a date or time when the style
        // says so.
        return value.isEmpty() ? QString() : numberText(value, kind);
    }

    QuaZip m_zip;
    QHash<QString, Entry> m_entries;   // by lower-case part name
    qint64 m_budget = 0;        // bytes the next parts may still inflate to
    qint64 m_commonBytes = 0;   // taken by the workbook, relationship, style and string parts
    bool m_date1904 = false;
    // Parallel to m_sheetNames and indexed by the same sheet number.
    QStringList m_sheetParts;
    QStringList m_strings;
    // Indexed by the "s" attribute of a cell, through styleKind.
    std::vector<CellFormatKind> m_xfKinds;
};

} // namespace

// A file that cannot be opened, or whose structure is damaged, throws KartovoError from the
// constructor instead of producing a reader.
std::unique_ptr<WorkbookReader> OpenXlsxWorkbook(const QString &path, const WorkbookLimits &limits)
{
    return std::make_unique<XlsxWorkbookReader>(path, limits);
}
