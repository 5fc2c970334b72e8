// "打印记录...": the print log window of the program folder, kept open beside the designer;
// a reprint chosen there goes through "打印..." of the entries' template with the records and
// the page filled in and the reason noted.
#include "Main_U.h"
#include "printing/PrintCommands.h"
#include "printing/PrintLog_U.h"

#include "common/Paths.h"
#include "output/SheetPlacement.h"

void TMain_F::atPrintLogExecute()
{
    if (!m_printLog) {
        m_printLog = new TPrintLog_F(
            paths::programFolder(),
            [this](const ReprintRequest &request) {
                PrintPreset preset;
                preset.table = request.tableName;
                preset.records = RecordNumbersText(request.rows);
                preset.page = request.page;
                preset.reason = request.reason;
                printTemplate(request.templatePath, preset);
            },
            this);
        m_printLog->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_printLog->show();
    m_printLog->raise();
    m_printLog->activateWindow();
}

TPrintLog_F *TMain_F::printLogWindow() const
{
    return m_printLog;
}
