// OpenDocument spreadsheets: .ods (a zip whose content.xml holds every sheet) and .fods (the
// same document as one flat XML file), read with QuaZip and QXmlStreamReader. The XML is
// inflated against the same byte budget as an .xlsx part, a document type declaration is
// refused (no entity can grow the text), and repeated rows and columns are counted, not
// written out, so a sheet that repeats an empty row a million times costs nothing.
#include "WorkbookFormat.h"
#include "WorkbookReaders.h"
#include "WorkbookZip.h"
#include "common/Error.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <quazip.h>

#include <vector>

namespace {

constexpr QLatin1StringView kTableNs("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
constexpr QLatin1StringView kOfficeNs("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
constexpr QLatin1StringView kTextNs("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
constexpr QLatin1StringView kStyleNs("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
constexpr QLatin1StringView kNumberNs("urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0");

bool isElement(const QXmlStreamReader &xml, QLatin1StringView ns, const char16_t *name)
{
    return xml.namespaceUri() == ns && xml.name() == QStringView(name);
}

// A repeat count attribute: 1 when absent; at least 1.
qint64 repeatCount(const QXmlStreamAttributes &attributes, QLatin1StringView name)
{
    const QStringView v = attributes.value(kTableNs, name);
    if (v.isEmpty())
        return 1;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok && n > 0 ? n : 1;
}

// "PT10H30M05S" (an ISO 8601 duration, as the format stores times of day) as "10:30:05".
QString durationText(const QString &value)
{
    static const QRegularExpression re(QStringLiteral("^-?P(?:(\\d+)D)?T?(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+)(?:[.,]\\d*)?S)?$"));
    const QRegularExpressionMatch m = re.match(value.trimmed());
    if (!m.hasMatch())
        return value;
    const qint64 hours = m.captured(1).toLongLong() * 24 + m.captured(2).toLongLong();
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(m.captured(3).toInt(), 2, 10, QLatin1Char('0'))
        .arg(m.captured(4).toInt(), 2, 10, QLatin1Char('0'));
}

bool isPlainDate(QStringView t)
{
    if (t.size() != 10 || t[4] != u'-' || t[7] != u'-')
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!t[i].isDigit())
            return false;
    return true;
}

// "2024-03-01" or "2024-03-01T08:30:00" as "2024-03-01" or "2024-03-01 08:30:00".
QString dateText(QStringView value)
{
    // The common case, a date as the format writes it, needs no parsing.
    if (isPlainDate(value) && QDate::fromString(value.toString(), Qt::ISODate).isValid())
        return value.toString();
    const QString t = value.trimmed().toString();
    if (!t.contains(QLatin1Char('T'))) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : t;
    }
    const QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        return t;
    // A value with a time of day is a date and time even at midnight: the office writes a
    // date alone without one.
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString numberText(QStringView value, double factor = 1)
{
    bool ok = false;
    const double d = value.trimmed().toDouble(&ok);
    return ok ? GeneralNumberText(d * factor) : value.toString();
}

// LibreOffice keeps a boolean it takes over from another format as the formula TRUE() or
// FALSE() with the number 1 or 0: shown, and read, as the boolean.
bool isBooleanFormula(const QXmlStreamAttributes &a)
{
    const QStringView formula = a.value(kTableNs, QLatin1StringView("formula"));
    return formula == QLatin1String("of:=TRUE()") || formula == QLatin1String("of:=FALSE()");
}

class OdsWorkbookReader final : public WorkbookReader
{
public:
    OdsWorkbookReader(const QString &path, const WorkbookLimits &limits, bool flat)
        : WorkbookReader(path, limits)
    {
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable())
            throw KartovoError(workbook_errors::cannotOpen(path));
        // One pass over the document: the sheet names and the cells of every sheet, kept
        // with their repeats, so that reading a sheet parses nothing again.
        QByteArray styles;
        const QByteArray content = flat ? readFlat() : readContentParts(styles);
        if (!styles.isEmpty()) {
            QXmlStreamReader xml(styles);
            while (next(xml) != QXmlStreamReader::EndDocument)
                if (xml.isStartElement())
                    readStyle(xml);
        }
        QXmlStreamReader xml(content);
        while (next(xml) != QXmlStreamReader::EndDocument) {
            if (!xml.isStartElement())
                continue;
            // Styles come before the body: a date cell's style tells whether it shows a time.
            readStyle(xml);
            if (isElement(xml, kTableNs, u"table")) {
                m_sheetNames << xml.attributes().value(kTableNs, QLatin1StringView("name")).toString();
                m_tables.emplace_back();
                readTable(xml, m_tables.back(), m_sheetNames.back());
            }
        }
    }

protected:
    void readCells(int index, SheetBuilder &builder) override
    {
        if (index < 0 || index >= int(m_tables.size()))
            return;
        for (const StoredRow &stored : m_tables[size_t(index)]) {
            for (const auto &[column, text] : stored.cells)
                builder.checkColumn(int(qMin<qint64>(column, 0x7fffffff)));
            for (qint64 r = 0; r < stored.repeat; ++r) {
                builder.checkRow(int(qMin<qint64>(stored.row + r, 0x7fffffff)));
                for (const auto &[column, text] : stored.cells)
                    builder.setCell(int(stored.row + r), int(column), text);
            }
        }
    }

private:
    // A row with a value, as often as the document repeats it.
    struct StoredRow
    {
        qint64 row;
        qint64 repeat;
        std::vector<std::pair<qint64, QString>> cells;
    };
    using StoredTable = std::vector<StoredRow>;

    // The next token; a damaged document or one that declares a document type is refused.
    QXmlStreamReader::TokenType next(QXmlStreamReader &xml) const
    {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference || xml.hasError())
            throw KartovoError(workbook_errors::damaged(m_path));
        return t;
    }

    QByteArray readFlat() const
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            throw KartovoError(workbook_errors::cannotOpen(m_path));
        if (file.size() > m_limits.maxUnpackedBytes)
            throw KartovoError(workbook_errors::tooLarge(m_path, m_limits.maxUnpackedBytes));
        const QByteArray data = file.read(m_limits.maxUnpackedBytes + 1);
        if (data.size() > m_limits.maxUnpackedBytes)
            throw KartovoError(workbook_errors::tooLarge(m_path, m_limits.maxUnpackedBytes));
        return data;
    }

    // Notes the date styles that show a time of day, and which data style each cell style
    // uses, when the reader stands on one.
    void readStyle(QXmlStreamReader &xml)
    {
        if (isElement(xml, kNumberNs, u"date-style")) {
            const QString name = xml.attributes().value(kStyleNs, QLatin1StringView("name")).toString();
            int depth = 1;
            while (depth > 0) {
                const QXmlStreamReader::TokenType t = next(xml);
                if (t == QXmlStreamReader::EndDocument)
                    throw KartovoError(workbook_errors::damaged(m_path));
                if (t == QXmlStreamReader::StartElement) {
                    ++depth;
                    if (isElement(xml, kNumberNs, u"hours") || isElement(xml, kNumberNs, u"minutes")
                        || isElement(xml, kNumberNs, u"seconds"))
                        m_timeStyles.insert(name);
                } else if (t == QXmlStreamReader::EndElement) {
                    --depth;
                }
            }
        } else if (isElement(xml, kStyleNs, u"style")) {
            const QXmlStreamAttributes a = xml.attributes();
            const QStringView data = a.value(kStyleNs, QLatin1StringView("data-style-name"));
            if (!data.isEmpty())
                m_cellDataStyles.insert(a.value(kStyleNs, QLatin1StringView("name")).toString(), data.toString());
        }
    }

    bool showsTime(const QXmlStreamAttributes &a) const
    {
        const QString style = a.value(kTableNs, QLatin1StringView("style-name")).toString();
        return !style.isEmpty() && m_timeStyles.contains(m_cellDataStyles.value(style));
    }

    // content.xml inflated against the budget, and styles.xml (where the office keeps the
    // number styles it shares) when there is one.
    QByteArray readContentParts(QByteArray &styles) const
    {
        QuaZip zip(m_path);
        if (!zip.open(QuaZip::mdUnzip))
            throw KartovoError(workbook_errors::damaged(m_path));
        QString name, stylesName;
        quint64 size = 0, stylesSize = 0;
        for (const QuaZipFileInfo64 &e : zip.getFileInfoList64()) {
            if (e.name.compare(QLatin1String("content.xml"), Qt::CaseInsensitive) == 0) {
                name = e.name;
                size = e.uncompressedSize;
            } else if (e.name.compare(QLatin1String("styles.xml"), Qt::CaseInsensitive) == 0) {
                stylesName = e.name;
                stylesSize = e.uncompressedSize;
            }
        }
        if (zip.getZipError() != UNZ_OK || name.isEmpty())
            throw KartovoError(workbook_errors::damaged(m_path));
        QByteArray content = InflateZipEntry(zip, name, size, m_limits.maxUnpackedBytes, m_path, m_limits.maxUnpackedBytes);
        if (!stylesName.isEmpty()) {
            const qint64 left = m_limits.maxUnpackedBytes - content.size();
            styles = InflateZipEntry(zip, stylesName, stylesSize, left, m_path, m_limits.maxUnpackedBytes);
        }
        return content;
    }

    // The rows of the table the reader stands on, up to its end. Rows and cells that repeat
    // are counted; only those with a value are written out.
    void readTable(QXmlStreamReader &xml, StoredTable &table, const QString &sheetName) const
    {
        qint64 row = 0;
        int depth = 1;
        while (depth > 0) {
            const QXmlStreamReader::TokenType t = next(xml);
            if (t == QXmlStreamReader::EndDocument)
                throw KartovoError(workbook_errors::damaged(m_path));
            if (t == QXmlStreamReader::EndElement) {
                --depth;
                continue;
            }
            if (t != QXmlStreamReader::StartElement)
                continue;
            if (isElement(xml, kTableNs, u"table-row")) {
                const qint64 repeat = repeatCount(xml.attributes(), QLatin1StringView("number-rows-repeated"));
                std::vector<std::pair<qint64, QString>> cells = readRow(xml, sheetName);
                if (!cells.empty()) {
                    if (row >= m_limits.maxRows)
                        throw KartovoError(workbook_errors::tooManyRows(m_path, sheetName, m_limits.maxRows));
                    table.push_back({row, repeat, std::move(cells)});
                }
                row += repeat;
            } else if (isElement(xml, kTableNs, u"table-header-rows") || isElement(xml, kTableNs, u"table-row-group")
                       || isElement(xml, kTableNs, u"table-rows")) {
                ++depth;   // rows grouped: read on inside
            } else {
                xml.skipCurrentElement();   // columns, shapes, named ranges
            }
        }
    }

    std::vector<std::pair<qint64, QString>> readRow(QXmlStreamReader &xml, const QString &sheetName) const
    {
        std::vector<std::pair<qint64, QString>> cells;
        qint64 column = 0;
        for (;;) {
            const QXmlStreamReader::TokenType t = next(xml);
            if (t == QXmlStreamReader::EndElement)
                return cells;   // the row's end
            if (t == QXmlStreamReader::EndDocument)
                throw KartovoError(workbook_errors::damaged(m_path));
            if (t != QXmlStreamReader::StartElement)
                continue;
            const bool covered = isElement(xml, kTableNs, u"covered-table-cell");
            if (!covered && !isElement(xml, kTableNs, u"table-cell")) {
                xml.skipCurrentElement();
                continue;
            }
            const qint64 repeat = repeatCount(xml.attributes(), QLatin1StringView("number-columns-repeated"));
            // A cell that a merged cell covers shows nothing: its value is the merged one's.
            const QString text = covered ? (xml.skipCurrentElement(), QString()) : cellText(xml);
            if (!text.isEmpty()) {
                for (qint64 c = 0; c < repeat; ++c) {
                    if (column + c >= m_limits.maxColumns)
                        throw KartovoError(workbook_errors::tooManyColumns(m_path, sheetName, m_limits.maxColumns));
                    cells.emplace_back(column + c, text);
                }
            }
            column += repeat;
        }
    }

    // A cell's value as its value type says; text cells (and cells of no type) by their
    // paragraphs, joined by line breaks.
    QString cellText(QXmlStreamReader &xml) const
    {
        const QXmlStreamAttributes a = xml.attributes();
        const QStringView type = a.value(kOfficeNs, QLatin1StringView("value-type"));
        const QStringView value = a.value(kOfficeNs, QLatin1StringView("value"));
        QString result;
        if (isBooleanFormula(a))
            result = value == QLatin1String("0") ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
        else if (type == QLatin1String("float") || type == QLatin1String("currency"))
            result = numberText(value);
        else if (type == QLatin1String("percentage"))
            result = numberText(value, 100) + QLatin1Char('%');
        else if (type == QLatin1String("date")) {
            result = dateText(a.value(kOfficeNs, QLatin1StringView("date-value")));
            // A date and time at midnight is written as the date alone; its style shows the time.
            if (result.size() == 10 && showsTime(a))
                result += QStringLiteral(" 00:00:00");
        }
        else if (type == QLatin1String("time"))
            result = durationText(a.value(kOfficeNs, QLatin1StringView("time-value")).toString());
        else if (type == QLatin1String("boolean"))
            result = a.value(kOfficeNs, QLatin1StringView("boolean-value")) == QLatin1String("true") ? QStringLiteral("TRUE")
                                                                                                     : QStringLiteral("FALSE");
        const bool text = type.isEmpty() || type == QLatin1String("string");
        // A value cell's paragraphs are only its display text: passed over.
        if (!text) {
            xml.skipCurrentElement();
            return result;
        }
        return paragraphs(xml);
    }

    // The paragraphs of the cell the reader stands on, up to its end: spans and links by
    // their text, "text:s" as its count of blanks, tabs and line breaks as such; notes left out.
    QString paragraphs(QXmlStreamReader &xml) const
    {
        QStringList lines;
        QString line;
        int depth = 1;
        int paragraphDepth = 0;
        while (depth > 0) {
            const QXmlStreamReader::TokenType t = next(xml);
            if (t == QXmlStreamReader::EndDocument)
                throw KartovoError(workbook_errors::damaged(m_path));
            if (t == QXmlStreamReader::Characters) {
                if (paragraphDepth > 0)
                    line += xml.text();
            } else if (t == QXmlStreamReader::StartElement) {
                if (isElement(xml, kOfficeNs, u"annotation")) {
                    xml.skipCurrentElement();
                    continue;
                }
                ++depth;
                if (isElement(xml, kTextNs, u"p") || isElement(xml, kTextNs, u"h")) {
                    if (paragraphDepth++ == 0)
                        line.clear();
                } else if (isElement(xml, kTextNs, u"s")) {
                    const QStringView c = xml.attributes().value(kTextNs, QLatin1StringView("c"));
                    line += QString(qBound(1, c.isEmpty() ? 1 : c.toInt(), 1000), QLatin1Char(' '));
                } else if (isElement(xml, kTextNs, u"tab")) {
                    line += QLatin1Char('\t');
                } else if (isElement(xml, kTextNs, u"line-break")) {
                    line += QLatin1Char('\n');
                }
            } else if (t == QXmlStreamReader::EndElement) {
                --depth;
                if ((isElement(xml, kTextNs, u"p") || isElement(xml, kTextNs, u"h")) && --paragraphDepth == 0)
                    lines << line;
            }
        }
        return lines.join(QLatin1Char('\n'));
    }

    std::vector<StoredTable> m_tables;
    QSet<QString> m_timeStyles;                 // date styles that show a time of day
    QHash<QString, QString> m_cellDataStyles;   // cell style -> its data style
};

} // namespace

std::unique_ptr<WorkbookReader> OpenOdsWorkbook(const QString &path, const WorkbookLimits &limits)
{
    const bool flat = QFileInfo(path).suffix().compare(QLatin1String("fods"), Qt::CaseInsensitive) == 0;
    return std::make_unique<OdsWorkbookReader>(path, limits, flat);
}
