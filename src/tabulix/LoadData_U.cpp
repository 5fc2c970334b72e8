#include "LoadData_U.h"

#include "Dialogs.h"
#include "common/Error.h"
#include "common/FileLock.h"
#include "common/Paths.h"
#include "data/ImportJob.h"
#include "store/ClientDataSet.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <atomic>
#include <climits>

namespace {

const char *const kDefaultFilter = "JPG,JPEG,BMP";

// Keeps the busy cursor up while a workbook is read.
struct BusyCursor
{
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// Appends the records of from, from row first on, to to, each field taking the value of the
// field of the same name (any letter case).
void appendByName(ClientDataSet &to, const ClientDataSet &from, int first)
{
    if (to.fieldCount() == 0)
        return;
    std::vector<int> sourceOf(size_t(to.fieldCount()), -1);
    for (int c = 0; c < to.fieldCount(); ++c)
        sourceOf[size_t(c)] = from.fieldIndex(to.fieldDef(c).name);
    if (!to.active())
        to.open();
    for (int r = first; r < from.recordCount(); ++r) {
        std::vector<QVariant> values(size_t(to.fieldCount()));
        for (size_t c = 0; c < values.size(); ++c)
            if (sourceOf[c] >= 0)
                values[c] = from.cell(r, sourceOf[c]);
        to.appendRow(values);
    }
}

} // namespace

TLoadData_F::TLoadData_F(ClientDataSet &table, const QString &tableFilePath, QWidget *parent)
    : QDialog(parent), m_table(table), m_tableFilePath(tableFilePath)
{
    setObjectName(QStringLiteral("LoadData_F"));
    setWindowTitle(tr("导入数据"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    for (const FieldDef &d : table.fieldDefs())
        m_fieldNames.append(d.name);
    buildLayout();
    setFixedSize(462, 454);
    FormShow();
}

TLoadData_F::~TLoadData_F() = default;

void TLoadData_F::buildLayout()
{
    auto *outer = new QVBoxLayout(this);

    auto *radioGroup = new QGroupBox(tr("数据来源："), this);
    radioGroup->setObjectName(QStringLiteral("RadioGroup1"));
    auto *radios = new QHBoxLayout(radioGroup);
    rb_Folder = new QRadioButton(tr("文件夹"), radioGroup);
    rb_Folder->setObjectName(QStringLiteral("rb_Folder"));
    rb_Excel = new QRadioButton(tr("Excel表"), radioGroup);
    rb_Excel->setObjectName(QStringLiteral("rb_Excel"));
    rb_Folder->setChecked(true);
    radios->addWidget(rb_Folder, 1);
    radios->addWidget(rb_Excel, 1);
    outer->addWidget(radioGroup);
    connect(rb_Folder, &QRadioButton::toggled, this, &TLoadData_F::RadioGroup1Click);
    connect(rb_Excel, &QRadioButton::toggled, this, &TLoadData_F::RadioGroup1Click);

    auto *sourceRow = new QHBoxLayout;
    edt_Source = new QLineEdit(this);
    edt_Source->setObjectName(QStringLiteral("edt_Source"));
    edt_Source->setReadOnly(true);
    BitBtn1 = new QPushButton(QStringLiteral(".."), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setFixedWidth(32);
    sourceRow->addWidget(edt_Source, 1);
    sourceRow->addWidget(BitBtn1);
    outer->addLayout(sourceRow);
    connect(BitBtn1, &QPushButton::clicked, this, &TLoadData_F::BitBtn1Click);

    dxDBGrid1 = new QTableWidget(0, 2, this);
    dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setHorizontalHeaderLabels({tr("名称"), tr("绑定字段")});
    dxDBGrid1->verticalHeader()->setVisible(false);
    dxDBGrid1->setColumnWidth(0, 200);
    dxDBGrid1->setColumnWidth(1, 160);
    dxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    dxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    outer->addWidget(dxDBGrid1, 1);

    auto *filterRow = new QHBoxLayout;
    lbl_Filter = new QLabel(this);
    lbl_Filter->setObjectName(QStringLiteral("lbl_Filter"));
    edt_Filter = new QLineEdit(QString::fromLatin1(kDefaultFilter), this);
    edt_Filter->setObjectName(QStringLiteral("edt_Filter"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    filterRow->addWidget(lbl_Filter);
    filterRow->addWidget(edt_Filter, 1);
    filterRow->addWidget(ComboBox1, 1);
    outer->addLayout(filterRow);
    connect(ComboBox1, &QComboBox::activated, this, &TLoadData_F::ComboBox1Change);

    auto *buttons = new QHBoxLayout;
    BitBtn2 = new QPushButton(tr("确定"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setDefault(true);
    BitBtn3 = new QPushButton(tr("取消"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    outer->addLayout(buttons);
    connect(BitBtn2, &QPushButton::clicked, this, &TLoadData_F::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);

    showExcelControls(false);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(462 / 2, 454 / 2));
}

void TLoadData_F::setBindableFields(const QStringList &names)
{
    m_fieldNames = names;
    setBindingRows(bindingNames());
}

QStringList TLoadData_F::bindingNames() const
{
    QStringList names;
    for (const SheetBinding &b : m_bindings)
        names.append(b.column);
    return names;
}

QStringList TLoadData_F::boundFields() const
{
    QStringList fields;
    for (const SheetBinding &b : m_bindings)
        fields.append(b.field);
    return fields;
}

QComboBox *TLoadData_F::bindingCombo(int row) const
{
    return qobject_cast<QComboBox *>(dxDBGrid1->cellWidget(row, 1));
}

void TLoadData_F::setBindingRows(const QStringList &names)
{
    m_bindings.clear();
    dxDBGrid1->clearContents();
    dxDBGrid1->setRowCount(int(names.size()));
    for (int row = 0; row < names.size(); ++row) {
        m_bindings.push_back(SheetBinding{names[row], QString()});
        auto *item = new QTableWidgetItem(names[row]);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        dxDBGrid1->setItem(row, 0, item);
        auto *pick = new QComboBox(dxDBGrid1);
        pick->addItem(QString());   // unbound
        pick->addItems(m_fieldNames);
        connect(pick, &QComboBox::activated, this, [this, row, pick](int index) {
            dxDBGrid1Column2CloseUp(row, pick->itemText(index));
        });
        dxDBGrid1->setCellWidget(row, 1, pick);
    }
}

void TLoadData_F::showExcelControls(bool excel)
{
    lbl_Filter->setText(excel ? tr("请选择表：") : tr("文件过滤："));
    edt_Filter->setVisible(!excel);
    ComboBox1->setVisible(excel);
}

void TLoadData_F::FormShow()
{
    m_lastSource = FolderSource;
    setBindingRows({tr("文件名"), tr("文件")});
}

void TLoadData_F::RadioGroup1Click()
{
    const Source current = rb_Excel->isChecked() ? ExcelSource : FolderSource;
    if (current == m_lastSource)
        return;
    m_lastSource = current;
    const bool excel = current == ExcelSource;
    showExcelControls(excel);
    if (excel)
        setBindingRows({});
    else
        setBindingRows({tr("文件名"), tr("文件")});
    edt_Source->clear();
    ComboBox1->clear();
    m_workbook.reset();
    m_sheet.reset();
}

void TLoadData_F::BitBtn1Click()
{
    const QString current = edt_Source->text();
    if (m_lastSource == FolderSource) {
        const QString start = !current.isEmpty() && QFileInfo(current).isDir() ? current : paths::programFolder();
        const QString folder = QFileDialog::getExistingDirectory(this, tr("请选择需要导入数据的文件夹"), start);
        if (!folder.isEmpty())
            setSourcePath(folder);
        return;
    }
    const QString start = current.isEmpty() ? paths::programFolder() : QFileInfo(current).absolutePath();
    const QString file = QFileDialog::getOpenFileName(this, tr("导入数据"), start,
                                                      WorkbookFileFilter() + QStringLiteral(";;") + tr("所有文件 (*)"));
    if (!file.isEmpty())
        setSourcePath(file);
}

void TLoadData_F::setSourcePath(const QString &path)
{
    edt_Source->setText(QDir::toNativeSeparators(path));
    if (m_lastSource == FolderSource)
        return;
    ComboBox1->clear();
    setBindingRows({});
    m_sheet.reset();
    m_workbook.reset();
    try {
        BusyCursor busy;
        m_workbook = OpenWorkbook(path);
    } catch (const KartovoError &e) {
        dialogs::error(this, e.message());
        return;
    }
    ComboBox1->addItems(m_workbook->sheetNames());
    if (ComboBox1->count() > 0) {
        ComboBox1->setCurrentIndex(0);
        ComboBox1Change();
    }
}

void TLoadData_F::ComboBox1Change()
{
    setBindingRows({});
    m_sheet.reset();
    if (!m_workbook || ComboBox1->currentIndex() < 0)
        return;
    try {
        BusyCursor busy;
        m_sheet = std::make_unique<WorkbookSheet>(m_workbook->readSheet(ComboBox1->currentIndex()));
    } catch (const KartovoError &e) {
        dialogs::error(this, e.message());
        return;
    }
    setBindingRows(m_sheet->columns);
}

void TLoadData_F::dxDBGrid1Column2CloseUp(int row, const QString &picked)
{
    if (row < 0 || row >= int(m_bindings.size()))
        return;
    QComboBox *pick = bindingCombo(row);
    bool taken = false;
    if (!picked.isEmpty())
        for (size_t r = 0; r < m_bindings.size(); ++r)
            if (int(r) != row && m_bindings[r].field.compare(picked, Qt::CaseInsensitive) == 0)
                taken = true;
    if (taken) {
        dialogs::information(this, tr("已绑定该字段，请重新选择"));
        if (pick) {
            const QSignalBlocker block(pick);
            pick->setCurrentIndex(qMax(0, pick->findText(m_bindings[size_t(row)].field)));
        }
        return;
    }
    m_bindings[size_t(row)].field = picked;
    if (pick && pick->currentText() != picked) {
        const QSignalBlocker block(pick);
        pick->setCurrentIndex(qMax(0, pick->findText(picked)));
    }
}

void TLoadData_F::BitBtn2Click()
{
    if (m_tableFilePath.isEmpty())
        return;
    if (m_lastSource == FolderSource) {
        const QString fileNameField = m_bindings.size() > 0 ? m_bindings[0].field : QString();
        const QString fullFileField = m_bindings.size() > 1 ? m_bindings[1].field : QString();
        if (fileNameField.isEmpty() && fullFileField.isEmpty()) {
            dialogs::information(this, tr("请选择绑定字段！"));
            return;
        }
    } else if (!m_sheet) {
        dialogs::error(this, tr("请先选择要导入的 Excel 文件和工作表。"));
        return;
    }
    runImport();
}

void TLoadData_F::runImport()
{
    std::atomic<bool> cancel = false;
    QProgressDialog progressBox(tr("正在导入数据..."), tr("取消"), 0, 0, this);
    progressBox.setWindowTitle(tr("导入数据"));
    progressBox.setWindowModality(Qt::WindowModal);
    progressBox.setMinimumDuration(500);
    progressBox.setAutoReset(false);
    progressBox.setAutoClose(false);
    ImportProgress progress;
    progress.cancel = &cancel;
    progress.report = [&](qint64 done, qint64 total) {
        if (total > 0) {
            progressBox.setMaximum(int(qMin<qint64>(total, INT_MAX)));
            progressBox.setValue(int(qMin<qint64>(done, INT_MAX)));
        } else {
            progressBox.setLabelText(tr("正在导入数据... 已找到 %1 个文件").arg(done));
        }
        QCoreApplication::processEvents();
        if (progressBox.wasCanceled())
            cancel = true;
    };

    ImportResult result;
    try {
        // The file, not the editor's copy, is what the records are appended to: edits not
        // yet saved stay in the editor's hands.
        // One writer per table: the editor that shows the table holds its lock already (and
        // shares it); on its own the dialog takes it for the import.
        FileWriteLock lock(m_tableFilePath);
        lock.acquire();
        ClientDataSet target;
        FileStamp stamp;
        target.loadFromBytes(ReadWholeFileStamped(m_tableFilePath, stamp), m_tableFilePath);
        const int before = target.recordCount();
        if (m_lastSource == FolderSource) {
            FolderImport source;
            source.folder = QDir::fromNativeSeparators(edt_Source->text());
            source.extensions = edt_Filter->text().isEmpty() ? QStringList() : ImportExtensions(edt_Filter->text());
            source.fileNameField = m_bindings.size() > 0 ? m_bindings[0].field : QString();
            source.fullFileField = m_bindings.size() > 1 ? m_bindings[1].field : QString();
            result = ImportFolderIntoTable(target, m_tableFilePath, source, progress, &stamp);
        } else {
            result = ImportSheetIntoTable(target, m_tableFilePath, m_workbook->filePath(), *m_sheet,
                                          m_bindings, progress, &stamp);
        }
        progressBox.close();
        if (result.cancelled)
            return;
        try {
            appendByName(m_table, target, before);
        } catch (const KartovoError &) {
            // The file holds the records; the editor reloads it after the dialog.
        }
    } catch (const KartovoError &e) {
        progressBox.close();
        dialogs::error(this, e.message());
        return;
    }
    m_imported = result.added;
    dialogs::information(this, tr("数据导入成功！"));
    accept();
}
