// .xls (BIFF) workbooks through libfreexl, which already turns date-formatted numbers into
// ISO text.
#include "WorkbookFormat.h"
#include "WorkbookReaders.h"
#include "common/Error.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>

namespace {

class XlsWorkbookReader final : public WorkbookReader
{
public:
    XlsWorkbookReader(const QString &path, const WorkbookLimits &limits)
        : WorkbookReader(path, limits)
    {
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable())
            throw KartovoError(workbook_errors::cannotOpen(path));
        if (info.size() > limits.maxUnpackedBytes)
            throw KartovoError(workbook_errors::tooLarge(path, limits.maxUnpackedBytes));

        const QByteArray native = QFile::encodeName(path);
        if (freexl_open(native.constData(), &m_handle) != FREEXL_OK) {
            m_handle = nullptr;   // freexl has released what it allocated
            throw KartovoError(workbook_errors::damaged(path));
        }
        unsigned int value = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &value) != FREEXL_OK
            || value == FREEXL_BIFF_OBFUSCATED) {
            closeHandle();
            throw KartovoError(workbook_errors::damaged(path));
        }
        unsigned int count = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
            closeHandle();
            throw KartovoError(workbook_errors::damaged(path));
        }
        for (unsigned int i = 0; i < count; ++i) {
            const char *name = nullptr;
            if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name) != FREEXL_OK) {
                closeHandle();
                throw KartovoError(workbook_errors::damaged(path));
            }
            m_sheetNames.append(QString::fromUtf8(name ? name : ""));
        }
    }

    ~XlsWorkbookReader() override { closeHandle(); }

protected:
    void readCells(int index, SheetBuilder &builder) override
    {
        if (freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index)) != FREEXL_OK)
            throw KartovoError(workbook_errors::damaged(m_path));
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK)
            throw KartovoError(workbook_errors::damaged(m_path));
        if (rows == 0 || columns == 0)
            return;
        builder.checkRow(int(qMin<unsigned int>(rows, 0x7fffffff)) - 1);
        builder.checkColumn(int(columns) - 1);
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell;
                if (freexl_get_cell_value(m_handle, r, c, &cell) != FREEXL_OK)
                    throw KartovoError(workbook_errors::damaged(m_path));
                builder.setCell(int(r), int(c), cellText(cell));
            }
        }
    }

private:
    static QString cellText(const FreeXL_CellValue &cell)
    {
        switch (cell.type) {
        case FREEXL_CELL_INT:
            return QString::number(cell.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return GeneralNumberText(cell.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
        default:
            return QString();
        }
    }

    void closeHandle()
    {
        if (m_handle)
            freexl_close(m_handle);
        m_handle = nullptr;
    }

    const void *m_handle = nullptr;
};

} // namespace

std::unique_ptr<WorkbookReader> OpenXlsWorkbook(const QString &path, const WorkbookLimits &limits)
{
    return std::make_unique<XlsWorkbookReader>(path, limits);
}
