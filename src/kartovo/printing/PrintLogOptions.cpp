/*
 * Gathers what the print options dialog offers from the print log for one table on one page, and
 * puts it into that dialog. PrintLogChoicesFor collects the table's non-blob field names, the key
 * field, a closure that counts the records not yet printed under a given key field, and the rows
 * left over from the last stopped run. setLogChoices adds the key-field box and the two radio
 * buttons to the dialog's form. showUnprintedCount recounts whenever the key field changes.
 * takeLogRecords copies the chosen records into the run options when the person confirms.
 */
#include "PrintLogOptions.h"

#include "widgets/Dialogs.h"

#include "common/Paths.h"
#include "common/ProgramFolder.h"
#include "printlog/PrintLog.h"
#include "printlog/PrintedRecords.h"
#include "printlog/RecordKeys.h"
#include "store/ClientDataSet.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QRadioButton>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PrintRunOptionsDialog", text);
}

// An empty path stays empty, so a template never saved gets an empty stored path. Any other path
// is made absolute first and then turned into the form the log keeps paths in.
QString stored(const QString &path, const QString &programFolder)
{
    return path.isEmpty() ? QString() : paths::toStoredPath(QFileInfo(path).absoluteFilePath(), programFolder);
}

} // namespace

PrintLogChoices PrintLogChoicesFor(PrintLog &log, const QString &templatePath, const QString &page,
                                   const QString &tableFile, const ClientDataSet &table)
{
    PrintLogChoices c;
    // Blob fields cannot serve as a record key, so they are left out of the key choices.
    for (int i = 0; i < table.fieldCount(); ++i)
        if (table.fieldDef(i).type != FieldType::ftBlob)
            c.fields << table.fieldDef(i).name;
    const QString tablePath = stored(tableFile, log.programFolder());
    c.keyField = KeyFieldFor(&log, tablePath, table);
    // The closure holds log and table by reference, so both must outlive the returned choices and
    // any dialog that calls it. page and tablePath are copied.
    c.unprinted = [&log, tablePath, &table, page](const QString &keyField) {
        return UnprintedRows(log, tablePath, table, keyField, page);
    };
    // A run is offered for resuming only when it matches this template, page and table and stopped
    // with cards still to go.
    const std::optional<LoggedRun> run = LastStoppedRun(log, stored(templatePath, log.programFolder()), page, tablePath);
    if (run) {
        QStringList missing;
        // The stopped run's remaining keys are mapped to the rows that hold them in the table now.
        // Keys no longer found go into missing, and only their number is added to the text.
        c.resumeRows = RowsOfKeys(table, run->keyField, run->keysToGo, &missing);
        c.resumeRun = run->id;
        c.resumeReason = run->reason;
        // The note, when there is one, follows the start time after a full-width colon. With no
        // note, the text ends at the word for stopped.
        c.resumeText = tr("继续上次未完成的打印（还有 %1 张；第 %2 次打印，%3 停止%4）")
                           .arg(c.resumeRows.size())
                           .arg(run->id)
                           .arg(run->started.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                                run->note.isEmpty() ? QString() : QStringLiteral("：") + run->note);
        if (!missing.isEmpty())
            c.resumeText += tr("；%1 条记录已不在数据表中").arg(missing.size());
    }
    return c;
}

void PrintRunOptionsDialog::setLogChoices(const PrintLogChoices &choices)
{
    m_log = choices;
    m_keyField = new QComboBox(this);
    m_keyField->setObjectName(QStringLiteral("keyField"));
    // The first item carries empty data and also catches a saved key field that is no longer a
    // field. In that case findData gives -1, and std::max makes it index 0.
    m_keyField->addItem(KeyFieldTitle(QString()), QString());
    for (const QString &f : choices.fields)
        m_keyField->addItem(f, f);
    m_keyField->setCurrentIndex(std::max(0, m_keyField->findData(choices.keyField)));
    m_keyField->setToolTip(tr("打印记录按这个字段认出每条记录（默认是第一个各条记录的值都不相同的字段）"));
    m_unprinted = new QRadioButton(this);
    m_unprinted->setObjectName(QStringLiteral("unprintedRecords"));
    // The new rows go in from form row 1 on: first the unprinted choice, then the resume choice if
    // there is one, then the key field.
    int row = 1;
    m_form->insertRow(row++, QString(), m_unprinted);
    // A resume run id above 0 means a stopped run was found, and resuming it is then preselected.
    // Otherwise neither radio button is checked.
    if (choices.resumeRun > 0) {
        m_resume = new QRadioButton(choices.resumeText, this);
        m_resume->setObjectName(QStringLiteral("resumeRecords"));
        m_form->insertRow(row++, QString(), m_resume);
        m_resume->setChecked(true);
    }
    m_form->insertRow(row, tr("记录标识："), m_keyField);
    // The unprinted count depends on the key field, so it is recounted on every change.
    connect(m_keyField, &QComboBox::currentIndexChanged, this, [this] { showUnprintedCount(); });
    showUnprintedCount();
}

void PrintRunOptionsDialog::showUnprintedCount()
{
    // Without a closure, the count shows 0.
    const std::vector<int> rows = m_log.unprinted ? m_log.unprinted(m_keyField->currentData().toString())
                                                  : std::vector<int>();
    m_unprinted->setText(tr("只打印未打印的记录（%1 条）").arg(rows.size()));
}

bool PrintRunOptionsDialog::takeLogRecords(PrintRunOptions &o)
{
    // When setLogChoices was never called, there are no log choices to take, and the options stand
    // as they are.
    if (!m_keyField)
        return true;
    o.keyField = m_keyField->currentData().toString();
    if (m_unprinted->isChecked()) {
        o.rows = m_log.unprinted ? m_log.unprinted(o.keyField) : std::vector<int>();
        // An empty selection is refused with a message, and false is returned instead of a run
        // with no rows.
        if (o.rows.empty()) {
            Dialogs::information(this, tr("这个数据表在这个页面上没有未打印的记录。"));
            return false;
        }
    } else if (m_resume && m_resume->isChecked()) {
        o.rows = m_log.resumeRows;
        o.resumes = m_log.resumeRun;
        o.reason = m_log.resumeReason;
        if (o.rows.empty()) {
            Dialogs::information(this, tr("上次未完成的打印还没有送出的证件，已经都不在数据表中了。"));
            return false;
        }
    }
    // With neither button checked, only the key field is set, and o.rows is left as it was.
    return true;
}
