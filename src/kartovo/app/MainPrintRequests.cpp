// The data editor's prints reaching the running designer: the main window listens, turns a
// request down while a dialog is open, and otherwise comes to the front and goes to its print.
#include "Main_U.h"
#include "PrintHandOver.h"
#include "printing/PrintCommands.h"
#include "widgets/Dialogs.h"

#include "common/Error.h"
#include "common/Paths.h"
#include "document/ContentStream.h"
#include "document/TemplateDocument.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

bool TMain_F::listenForPrintRequests()
{
    if (!m_printRequests) {
        m_printRequests = new PrintRequestListener(
            paths::programFolder(), [this](const StartPrintRequest &) { return printRequestRefusal(); }, this);
        // After the answer went out, and outside the socket's handler: the print's dialogs
        // run their own event loops.
        connect(m_printRequests, &PrintRequestListener::printRequested, this,
                [this](const StartPrintRequest &request) { printFromRequest(request); }, Qt::QueuedConnection);
    }
    return m_printRequests->isListening() || m_printRequests->listen();
}

QString TMain_F::printRequestRefusal() const
{
    // The person is in the middle of something (a print, a question, a dialog of any kind):
    // the data editor starts a designer of its own instead of putting a print on top.
    if (QApplication::activeModalWidget() || !m_started)
        return tr("Kartovo 正忙，请稍后再打印。");
    return QString();
}

void TMain_F::printFromRequest(const StartPrintRequest &request)
{
    if (!printRequestRefusal().isEmpty())
        return;
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    const PrintPreset preset{request.tableName, request.records, {}, {}};
    printTemplate(request.templatePath, preset);
}

void TMain_F::printTemplate(const QString &templatePath, const PrintPreset &preset)
{
    const QString wanted = QFileInfo(templatePath).canonicalFilePath();
    if (!m_document->isNew() && !wanted.isEmpty() && QFileInfo(m_document->path()).canonicalFilePath() == wanted) {
        runCommand([this, &preset] { ChooseAndPrint(printSource(), preset); });
        return;
    }
    // Another template: it is read as saved, to print only, beside the open one, which the
    // request must not replace (nor ask about its unsaved changes).
    runCommand([this, &templatePath, &preset] {
        TemplateDocument other;
        try {
            other.load(templatePath, paths::programFolder(), tr("第一页"), TemplateDocument::Access::PrintOnly);
        } catch (const KartovoError &e) {
            throw KartovoError(tr("无法打开模板“%1”：\n%2").arg(QDir::toNativeSeparators(templatePath), e.message()));
        }
        PrintSource source;
        source.parent = this;
        source.programFolder = paths::programFolder();
        source.tableFolder = other.tableFolder();
        source.templatePath = other.path();
        source.pageRecords = other.pageRecords();
        for (int i = 0; i < other.pageCount(); ++i)
            source.pageCaptions << other.pageName(i);
        source.pageOnView = 0;
        source.pageContent = [&other](int tab) {
            const TEditor_F *page = other.page(tab);
            return page ? content::writePage(*page) : QByteArray();
        };
        ChooseAndPrint(source, preset);
    });
}
