// .csv files as a workbook of one sheet named after the file. Text is UTF-8 (with or without
// a byte-order mark), UTF-16 with a mark, or else GB18030, the code page Chinese Excel saves
// CSV in. The separator is whichever of comma, semicolon and tab the first record uses most.
#include "WorkbookReaders.h"
#include "common/BoundedRead.h"
#include "common/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

QString decodeText(const QByteArray &bytes, const QString &path)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        QString text = utf16(bytes.mid(2));
        if (utf16.hasError())
            throw KartovoError(workbook_errors::damaged(path));
        return text;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gb("GB18030");
    if (!gb.isValid())
        throw KartovoError(workbook_errors::damaged(path));
    return gb(bytes);
}

// The separator the first record uses most, outside quotes; comma when it uses none.
QChar detectSeparator(const QString &text)
{
    int comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (const QChar ch : text) {
        if (ch == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted) {
            if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r'))
                break;
            if (ch == QLatin1Char(','))
                ++comma;
            else if (ch == QLatin1Char(';'))
                ++semicolon;
            else if (ch == QLatin1Char('\t'))
                ++tab;
        }
    }
    if (tab > comma && tab >= semicolon)
        return QLatin1Char('\t');
    if (semicolon > comma)
        return QLatin1Char(';');
    return QLatin1Char(',');
}

class CsvWorkbookReader final : public WorkbookReader
{
public:
    CsvWorkbookReader(const QString &path, const WorkbookLimits &limits)
        : WorkbookReader(path, limits)
    {
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable())
            throw KartovoError(workbook_errors::cannotOpen(path));
        m_sheetNames.append(info.completeBaseName());
    }

protected:
    void readCells(int, SheetBuilder &builder) override
    {
        // Only a regular file, never past the limit even while it grows, and never blocking.
        FileReadResult read = ReadRegularFile(m_path, m_limits.maxUnpackedBytes);
        if (read.status == FileReadStatus::TooLarge)
            throw KartovoError(workbook_errors::tooLarge(m_path, m_limits.maxUnpackedBytes));
        if (read.status != FileReadStatus::Ok)
            throw KartovoError(workbook_errors::cannotOpen(m_path));
        const QByteArray bytes = std::move(read.bytes);
        const QString text = decodeText(bytes, m_path);
        // A NUL never occurs in text: this is a binary file (a zip, a picture) named .csv.
        if (text.contains(QChar(0)))
            throw KartovoError(workbook_errors::damaged(m_path));
        parse(text, detectSeparator(text), builder);
    }

private:
    // RFC 4180 with the usual leniency: CR LF, LF or CR end a record; a quoted field may hold
    // separators, line breaks and doubled quotes; text after a closing quote is kept.
    static void parse(const QString &text, QChar separator, SheetBuilder &builder)
    {
        int row = 0;
        int column = 0;
        QString field;
        bool quoted = false;
        bool fieldStarted = false;   // the record has content (so a final line without a break counts)
        const int n = text.size();
        for (int i = 0; i < n; ++i) {
            const QChar ch = text[i];
            if (quoted) {
                if (ch == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        field += ch;
                        ++i;
                    } else {
                        quoted = false;
                    }
                } else if (ch == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) {
                    field += QLatin1Char('\n');   // a line break in a cell is one LF, as in Excel
                    ++i;
                } else {
                    field += ch;
                }
                continue;
            }
            if (ch == QLatin1Char('"') && field.isEmpty()) {
                quoted = true;
                fieldStarted = true;
            } else if (ch == separator) {
                builder.setCell(row, column, field);
                field.clear();
                ++column;
                fieldStarted = true;
            } else if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
                if (ch == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                    ++i;
                builder.setCell(row, column, field);
                field.clear();
                column = 0;
                ++row;
                fieldStarted = false;
            } else {
                field += ch;
                fieldStarted = true;
            }
        }
        if (fieldStarted || quoted)
            builder.setCell(row, column, field);
    }
};

} // namespace

std::unique_ptr<WorkbookReader> OpenCsvWorkbook(const QString &path, const WorkbookLimits &limits)
{
    return std::make_unique<CsvWorkbookReader>(path, limits);
}
