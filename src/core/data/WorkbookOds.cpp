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
#include <QXmlStreamReader>

#include <quazip.h>

#include <vector>

namespace {

constexpr QLatin1StringView kTableNs("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
constexpr QLatin1StringView kOfficeNs("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
constexpr QLatin1StringView kTextNs("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

bool isElement(const QXmlStreamReader &xml, QLatin1StringView ns, const char16_t *name)
{
    return xml.namespaceUri() == ns && xml.name() == QStringView(name);
}

// A repeat count attribute: 1 when absent; at least 1.
qint64 repeatCount(const QXmlStreamReader &xml, const char16_t *attribute)
{
    const QStringView v = xml.attributes().value(QString(kTableNs), QString::fromUtf16(attribute));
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

// "2024-03-01" or "2024-03-01T08:30:00": a date alone when it has no time of day.
QString dateText(const QString &value)
{
    const QString t = value.trimmed();
    if (!t.contains(QLatin1Char('T'))) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : t;
    }
    const QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        return t;
    if (dt.time() == QTime(0, 0))
        return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString numberText(const QString &value, double factor = 1)
{
    bool ok = false;
    const double d = value.trimmed().toDouble(&ok);
    return ok ? GeneralNumberText(d * factor) : value;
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
        m_content = flat ? readFlat() : readContentPart();
        QXmlStreamReader xml(m_content);
        while (next(xml) != QXmlStreamReader::EndDocument) {
            if (xml.isStartElement() && isElement(xml, kTableNs, u"table"))
                m_sheetNames << xml.attributes().value(QString(kTableNs), QStringLiteral("name")).toString();
        }
    }

protected:
    void readCells(int index, SheetBuilder &builder) override
    {
        QXmlStreamReader xml(m_content);
        int table = -1;
        while (next(xml) != QXmlStreamReader::EndDocument) {
            if (!xml.isStartElement() || !isElement(xml, kTableNs, u"table"))
                continue;
            if (++table == index) {
                readTable(xml, builder);
                return;
            }
            xml.skipCurrentElement();
        }
    }

private:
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

    // content.xml inflated against the budget.
    QByteArray readContentPart() const
    {
        QuaZip zip(m_path);
        if (!zip.open(QuaZip::mdUnzip))
            throw KartovoError(workbook_errors::damaged(m_path));
        QString name;
        quint64 size = 0;
        for (const QuaZipFileInfo64 &e : zip.getFileInfoList64())
            if (e.name.compare(QLatin1String("content.xml"), Qt::CaseInsensitive) == 0) {
                name = e.name;
                size = e.uncompressedSize;
            }
        if (zip.getZipError() != UNZ_OK || name.isEmpty())
            throw KartovoError(workbook_errors::damaged(m_path));
        return InflateZipEntry(zip, name, size, m_limits.maxUnpackedBytes, m_path, m_limits.maxUnpackedBytes);
    }

    // The rows of the table the reader stands on, up to its end. Rows and cells that repeat
    // are counted; only those with a value are written out.
    void readTable(QXmlStreamReader &xml, SheetBuilder &builder) const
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
                const qint64 repeat = repeatCount(xml, u"number-rows-repeated");
                const std::vector<std::pair<qint64, QString>> cells = readRow(xml, builder);
                if (!cells.empty()) {
                    for (qint64 r = 0; r < repeat; ++r) {
                        builder.checkRow(int(qMin<qint64>(row + r, 0x7fffffff)));
                        for (const auto &[column, text] : cells)
                            builder.setCell(int(row + r), int(column), text);
                    }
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

    std::vector<std::pair<qint64, QString>> readRow(QXmlStreamReader &xml, SheetBuilder &builder) const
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
            const qint64 repeat = repeatCount(xml, u"number-columns-repeated");
            // A cell that a merged cell covers shows nothing: its value is the merged one's.
            const QString text = covered ? (xml.skipCurrentElement(), QString()) : cellText(xml);
            if (!text.isEmpty()) {
                for (qint64 c = 0; c < repeat; ++c) {
                    builder.checkColumn(int(qMin<qint64>(column + c, 0x7fffffff)));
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
        const QString type = a.value(QString(kOfficeNs), QStringLiteral("value-type")).toString();
        const QString value = a.value(QString(kOfficeNs), QStringLiteral("value")).toString();
        QString result;
        if (type == QLatin1String("float") || type == QLatin1String("currency"))
            result = numberText(value);
        else if (type == QLatin1String("percentage"))
            result = numberText(value, 100) + QLatin1Char('%');
        else if (type == QLatin1String("date"))
            result = dateText(a.value(QString(kOfficeNs), QStringLiteral("date-value")).toString());
        else if (type == QLatin1String("time"))
            result = durationText(a.value(QString(kOfficeNs), QStringLiteral("time-value")).toString());
        else if (type == QLatin1String("boolean"))
            result = a.value(QString(kOfficeNs), QStringLiteral("boolean-value")) == QLatin1String("true") ? QStringLiteral("TRUE")
                                                                                   : QStringLiteral("FALSE");
        const QString shown = paragraphs(xml);
        return type.isEmpty() || type == QLatin1String("string") ? shown : result;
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
                    const QStringView c = xml.attributes().value(QString(kTextNs), QStringLiteral("c"));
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

    QByteArray m_content;
};

} // namespace

std::unique_ptr<WorkbookReader> OpenOdsWorkbook(const QString &path, const WorkbookLimits &limits)
{
    const bool flat = QFileInfo(path).suffix().compare(QLatin1String("fods"), Qt::CaseInsensitive) == 0;
    return std::make_unique<OdsWorkbookReader>(path, limits, flat);
}
