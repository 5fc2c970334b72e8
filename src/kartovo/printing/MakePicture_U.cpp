/*
 * Builds the picture-export dialog and fills it each time the program shows it. On "确定" it gathers
 * the choices into a PictureExportRequest, runs the record check and hands the request to
 * ExportPicturesLogged on the dialog's BackgroundWork. FormShow lists the stored page records and
 * reads the first table's field names through the shared ClientDataSet m_cds. While an export
 * runs, setRunning raises m_exporting and disables every input, and reject() becomes a cancel
 * request on the same BackgroundWork whose progressed signal drives the bar. The export result
 * decides the closing message.
 */
#include "MakePicture_U.h"

#include "PrintCheck_U.h"

#include "widgets/Dialogs.h"
#include "widgets/Progress_U.h"

#include "common/Common_U.h"
#include "common/Error.h"
#include "common/Paths.h"
#include "document/Editor_U.h"
#include "fields/SelectTable_U.h"
#include "output/CardBatch.h"
#include "output/PictureExport.h"
#include "output/PrintCheck.h"
#include "printlog/RunLog.h"
#include "store/ClientDataSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

TMakePicture_F::TMakePicture_F(const std::vector<PageRecord> &pages, const QString &tableFolder,
                               const QString &programFolder, QWidget *parent)
    : QDialog(parent), m_pages(pages), m_tableFolder(tableFolder), m_programFolder(programFolder)
    , m_work(new BackgroundWork(this))
{
    setObjectName(QStringLiteral("MakePicture_F"));
    setWindowTitle(tr("生成图片"));

    m_tableList = new QComboBox(this);
    m_tableList->setObjectName(QStringLiteral("cb_TableList"));
    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QStringLiteral("Edit1"));
    m_browse = new QToolButton(this);
    m_browse->setObjectName(QStringLiteral("SpeedButton1"));
    m_browse->setText(QStringLiteral("..."));
    m_pageList = new QListWidget(this);
    m_pageList->setObjectName(QStringLiteral("CheckListBox1"));
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("ComboBox2"));
    // Only these two entries exist, and BitBtn1Click sets asBitmap by comparing the text with
    // "BMP", so any entry other than "BMP" exports as the non-bitmap format.
    m_format->addItems({QStringLiteral("JPG"), QStringLiteral("BMP")});
    m_fileName = new QComboBox(this);
    m_fileName->setObjectName(QStringLiteral("cb_FileName"));
    m_copiesField = new QComboBox(this);
    m_copiesField->setObjectName(QStringLiteral("copiesField"));
    m_copiesField->setToolTip(tr("每条记录按这个字段的值输出几个图片，0 为不输出该记录；第 2 个起文件名后加“_2”、“_3”…"));
    m_continueCount = new QCheckBox(tr("接续上次编号"), this);
    m_continueCount->setObjectName(QStringLiteral("continueCount"));
    m_continueCount->setToolTip(tr("组合内容中的计数 {计数:起始,步长,位数} 接着本模板各页面上次输出的编号继续"));
    m_ok = new QPushButton(tr("确定"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(tr("取消"), this);
    m_cancel->setObjectName(QStringLiteral("BitBtn2"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    // This range holds only until the first report; the progressed handler then sets the maximum
    // to the reported total.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("数据表："), this), 0, 0);
    grid->addWidget(m_tableList, 0, 1);
    grid->addWidget(new QLabel(tr("存放路径："), this), 1, 0);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_browse);
    grid->addLayout(folderRow, 1, 1);
    grid->addWidget(new QLabel(tr("选择页面："), this), 2, 0, Qt::AlignTop);
    grid->addWidget(m_pageList, 2, 1);
    grid->addWidget(new QLabel(tr("保存图片格式："), this), 3, 0);
    grid->addWidget(m_format, 3, 1);
    grid->addWidget(new QLabel(tr("图片文件名："), this), 4, 0);
    grid->addWidget(m_fileName, 4, 1);
    grid->addWidget(new QLabel(tr("份数字段："), this), 5, 0);
    grid->addWidget(m_copiesField, 5, 1);
    grid->addWidget(m_continueCount, 6, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(m_progress);
    resize(420, 360);

    connect(m_browse, &QToolButton::clicked, this, &TMakePicture_F::SpeedButton1Click);
    connect(m_ok, &QPushButton::clicked, this, &TMakePicture_F::BitBtn1Click);
    connect(m_cancel, &QPushButton::clicked, this, &TMakePicture_F::reject);
    // The connection's context is this dialog, so the lambda runs in the dialog's thread. A total
    // of 0 is raised to 1 so the bar never has an empty range: done 0 of total 0 shows as 0 of 1.
    // Both values are narrowed to int.
    connect(m_work, &BackgroundWork::progressed, this, [this](qint64 done, qint64 total) {
        m_progress->setMaximum(int(qMax<qint64>(1, total)));
        m_progress->setValue(int(done));
    });
}

TMakePicture_F::~TMakePicture_F() = default;

void TMakePicture_F::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show the program asks for refills the lists. A spontaneous show from the window
    // system keeps the user's ticks and choices.
    if (!event->spontaneous())
        FormShow();
}

void TMakePicture_F::FormShow()
{
    // Every record becomes a checked item, including records with the same sName. BitBtn1Click
    // collects checked names only, so ticking either of two same-named items includes both pages
    // in checkBeforeExport.
    m_pageList->clear();
    for (const PageRecord &p : m_pages) {
        auto *item = new QListWidgetItem(p.sName, m_pageList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }

    m_tableList->clear();
    m_fileName->clear();
    m_copiesField->clear();
    // This entry's data is an empty string, while each field entry carries its own name as data.
    // BitBtn1Click reads currentData, not the shown text.
    m_copiesField->addItem(tr("（每条记录一张）"), QString());
    // The template's own tables, as the print command offers them: tables in sub-folders
    // belong to other templates and cannot be loaded from this folder.
    const QStringList tables = PrintableTables(m_tableFolder);
    // With no printable table, both the table box and the file-name box stay empty, and
    // BitBtn1Click stops with "没有数据表！".
    if (tables.isEmpty())
        return;
    m_tableList->addItems(tables);
    m_tableList->setCurrentIndex(0);
    // The file-name fields come from the first table only; another table chosen later keeps them.
    try {
        // The data set is reset first, so a repeated show does not keep the fields of an earlier
        // load. If the load throws, the boxes keep no fields and only the error is shown.
        m_cds = ClientDataSet();
        m_cds.loadFromFile(paths::lookup(m_tableFolder, tables.first() + QStringLiteral(".dbf")));
        for (const FieldDef &def : m_cds.fieldDefs()) {
            m_fileName->addItem(def.name);
            m_copiesField->addItem(def.name, def.name);
        }
        if (m_fileName->count() > 0)
            m_fileName->setCurrentIndex(0);
    } catch (const KartovoError &e) {
        Dialogs::error(this, e.message());
    }
}

void TMakePicture_F::SpeedButton1Click()
{
    // A cancelled browser returns an empty string, so the folder already typed is kept.
    const QString folder = QFileDialog::getExistingDirectory(this, tr("请选择存放图片的文件夹"), m_programFolder,
                                                             QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty())
        m_folder->setText(folder);
}

// Loads the table chosen in the box rather than m_cds, so the check sees that table, not only the
// first one. Pages that are unticked or have no stored content are skipped. When no page is left,
// the export goes on with no check. An exception from the load reaches BitBtn1Click, which shows a
// KartovoError's message.
bool TMakePicture_F::checkBeforeExport(const PictureExportRequest &request)
{
    ClientDataSet table;
    table.loadFromFile(paths::lookup(request.tableFolder, request.tableName + QStringLiteral(".dbf")));
    table.open();
    std::vector<std::unique_ptr<CardTemplate>> cards;
    PrintCheckRequest check;
    for (const PageRecord &p : request.pages) {
        if (!request.checkedPages.contains(p.sName) || p.bContext.isEmpty())
            continue;
        // cards owns each template and check.pages only borrows its pointer. A unique_ptr keeps
        // each address fixed even when the vector grows, and cards lives until ConfirmProblems
        // returns.
        cards.push_back(std::make_unique<CardTemplate>(p.bContext));
        check.pages.push_back(cards.back().get());
    }
    if (check.pages.empty())
        return true;
    check.table = &table;
    check.fileNameField = request.fileNameField;
    check.copiesField = request.copiesField;
    return printcheck::ConfirmProblems(CheckPrintRecords(check), tr("仍然输出"), this);
}

void TMakePicture_F::BitBtn1Click()
{
    // Starts nothing while an export is running.
    if (m_exporting)
        return;
    if (m_folder->text().isEmpty()) {
        Dialogs::information(this, tr("存放路径不能为空！"));
        return;
    }
    if (m_tableList->currentIndex() < 0) {
        Dialogs::information(this, tr("没有数据表！"));
        return;
    }

    PictureExportRequest request;
    request.pages = m_pages;
    // Only the names of ticked items are sent. The whole page list goes along in request.pages,
    // and checkBeforeExport matches the two by sName.
    for (int i = 0; i < m_pageList->count(); ++i)
        if (m_pageList->item(i)->checkState() == Qt::Checked)
            request.checkedPages << m_pageList->item(i)->text();
    request.tableFolder = m_tableFolder;
    request.programFolder = m_programFolder;
    request.tableName = m_tableList->currentText();
    request.exportFolder = m_folder->text();
    request.asBitmap = m_format->currentText() == QLatin1String("BMP");
    request.fileNameField = m_fileName->currentText();
    request.copiesField = m_copiesField->currentData().toString();
    request.continueCount = m_continueCount->isChecked();
    request.templatePath = TemplatePath;
    request.threads = Threads;
    // The click ends with the error shown when the check cannot load the table. It ends silently
    // when the user declines the problem list.
    try {
        if (!checkBeforeExport(request))
            return;
    } catch (const KartovoError &e) {
        Dialogs::error(this, e.message());
        return;
    }
    request.cancel = m_work->cancelFlag();
    // The callback captures the BackgroundWork pointer, not the dialog, and passes each report to
    // work->report.
    request.progress = [work = m_work](int done, int total) { work->report(done, total); };

    // The export runs on a pool thread; this dialog's event loop keeps turning meanwhile, so
    // the bar moves and "取消" reaches reject().
    setRunning(true);
    try {
        PictureExportResult result;
        // Every picture written is noted in the print log of the program folder.
        m_work->run([&request, &result, this] { result = ExportPicturesLogged(request, TemplatePath); });
        setRunning(false);
        // An export that wrote no records leaves the dialog open with no message and leaves the
        // bar as it stopped.
        if (result.records == 0)
            return;
        m_progress->setValue(0);
        // A cancelled run still reports what was written: if it is cancelled after 37 pictures,
        // the message shows 37.
        if (result.cancelled)
            Dialogs::information(this, tr("图片输出已取消，已生成 %1 张图片。").arg(result.cardsWritten));
        else
            Dialogs::information(this, tr("图片输出成功！"));
    } catch (const KartovoError &e) {
        // The inputs are re-enabled on an error too, so reject() closes the dialog again instead
        // of cancelling.
        setRunning(false);
        Dialogs::error(this, e.message());
    }
}

void TMakePicture_F::reject()
{
    // Only raises the cancel flag. The dialog stays open until the export returns and BitBtn1Click
    // shows the outcome.
    if (m_exporting) {
        m_work->cancel();
        return;
    }
    QDialog::reject();
}

void TMakePicture_F::setRunning(bool running)
{
    m_exporting = running;
    // The cancel button is left out so it can still send the cancel request. The progress bar is
    // not an input.
    for (QWidget *w : std::initializer_list<QWidget *>{m_tableList, m_folder, m_browse, m_pageList, m_format,
                                                       m_fileName, m_copiesField, m_continueCount, m_ok})
        w->setEnabled(!running);
}
