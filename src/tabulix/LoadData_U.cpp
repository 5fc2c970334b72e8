/*
 * Runs a table's import dialog: the user picks a folder of photos, a workbook sheet or a database
 * source, then binds source columns to the table's fields. runImport appends the records to the
 * table's file on a background work and then to the editor's in-memory table. m_lastSource holds
 * the chosen kind of source; switching it resets the bindings and drops the opened workbook, sheet
 * and database choice. m_bindings stays in step with the grid's rows, and each row's combo reports
 * to dxDBGrid1Column2CloseUp. The refresh button reimports from the stored database source and
 * replaces every record in the file.
 */
#include "LoadData_U.h"

#include "DatabasePassword.h"
#include "DatabaseSource_U.h"
#include "Dialogs.h"
#include "widgets/Progress_U.h"
#include "common/Error.h"
#include "common/FileLock.h"
#include "common/FileStamp.h"
#include "common/Paths.h"
#include "common/ProgramFolder.h"
#include "data/ImportJob.h"
#include "store/ClientDataSet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <climits>
#include <exception>

namespace {

// The default extensions for a folder import, shown in the filter box.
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
    // sourceOf maps each target column to the source column of the same name, or to -1 when the
    // source lacks it; those cells stay as null QVariants in the appended row.
    std::vector<int> sourceOf(size_t(to.fieldCount()), -1);
    for (int c = 0; c < to.fieldCount(); ++c)
        sourceOf[size_t(c)] = from.fieldIndex(to.fieldDef(c).name);
    // The table is opened only when it is closed, so a table that is already open keeps its
    // records.
    if (!to.active())
        to.open();
    // first skips the records the file held before the import; for example, first 10 with 13
    // source records appends rows 10 to 12.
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
    // The bindable fields start as the table's own field names; setBindableFields can replace them
    // later.
    for (const FieldDef &d : table.fieldDefs())
        m_fieldNames.append(d.name);
    buildLayout();
    // The size is fixed once the layout is built; buildLayout already centres the window using
    // these same 462×454 numbers.
    setFixedSize(462, 454);
    // FormShow resets the dialog to a folder source with its two binding rows.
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
    rb_Database = new QRadioButton(tr("数据库"), radioGroup);
    rb_Database->setObjectName(QStringLiteral("rb_Database"));
    rb_Folder->setChecked(true);
    radios->addWidget(rb_Folder, 1);
    radios->addWidget(rb_Excel, 1);
    radios->addWidget(rb_Database, 1);
    outer->addWidget(radioGroup);
    // A switch fires toggled on two buttons; RadioGroup1Click acts once, returning when the
    // checked kind already equals m_lastSource.
    connect(rb_Folder, &QRadioButton::toggled, this, &TLoadData_F::RadioGroup1Click);
    connect(rb_Excel, &QRadioButton::toggled, this, &TLoadData_F::RadioGroup1Click);
    connect(rb_Database, &QRadioButton::toggled, this, &TLoadData_F::RadioGroup1Click);

    auto *sourceRow = new QHBoxLayout;
    edt_Source = new QLineEdit(this);
    edt_Source->setObjectName(QStringLiteral("edt_Source"));
    // Read-only: the source is set only through the ".." button or setDatabaseSource.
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
    // Cells are never edited in place; column 1 holds one combo per row, created by
    // setBindingRows.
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
    // activated fires only on the user's choice, not on setCurrentIndex, which is why
    // setSourcePath calls ComboBox1Change itself.
    connect(ComboBox1, &QComboBox::activated, this, &TLoadData_F::ComboBox1Change);

    // A folder of photos: each record can say whether its photo shows a face (是/否), for
    // the objects that crop around one.
    auto *faceRow = new QHBoxLayout;
    ck_Face = new QCheckBox(tr("记录照片中是否有人脸："), this);
    ck_Face->setObjectName(QStringLiteral("ck_Face"));
    cb_FaceField = new QComboBox(this);
    cb_FaceField->setObjectName(QStringLiteral("cb_FaceField"));
    cb_FaceField->setEnabled(false);
    faceRow->addWidget(ck_Face);
    faceRow->addWidget(cb_FaceField, 1);
    outer->addLayout(faceRow);
    // The field list is enabled only while the box is checked; it starts disabled to match the
    // unchecked box.
    connect(ck_Face, &QCheckBox::toggled, cb_FaceField, &QWidget::setEnabled);
    fillFaceFields();

    auto *buttons = new QHBoxLayout;
    // A table imported from a database can be refreshed from it, with the same bindings.
    BitBtn4 = new QPushButton(tr("刷新"), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn4->setToolTip(tr("按上次从数据库导入的来源和绑定重新导入，替换数据表中的全部记录"));
    // Enabled only when the table file has a stored database import; this is checked once, when
    // the dialog is built.
    BitBtn4->setEnabled(StoredDatabaseImport(m_tableFilePath, programFolder()).has_value());
    buttons->addWidget(BitBtn4);
    connect(BitBtn4, &QPushButton::clicked, this, &TLoadData_F::BitBtn4Click);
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
    connect(BitBtn3, &QPushButton::clicked, this, &TLoadData_F::reject);

    showSourceControls(FolderSource);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(462 / 2, 454 / 2));
}

void TLoadData_F::setBindableFields(const QStringList &names)
{
    // The rows are rebuilt for the same source column names, so every earlier binding is cleared.
    m_fieldNames = names;
    setBindingRows(bindingNames());
    fillFaceFields();
}

void TLoadData_F::fillFaceFields()
{
    // The chosen face field is kept if the new list still has it; otherwise the empty entry at
    // index 0 is chosen.
    const QString current = cb_FaceField->currentText();
    cb_FaceField->clear();
    cb_FaceField->addItem(QString());   // none chosen
    cb_FaceField->addItems(m_fieldNames);
    cb_FaceField->setCurrentIndex(qMax(0, cb_FaceField->findText(current)));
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
    // Null when the row has no combo in column 1.
    return qobject_cast<QComboBox *>(dxDBGrid1->cellWidget(row, 1));
}

void TLoadData_F::setBindingRows(const QStringList &names)
{
    // m_bindings and the grid are rebuilt together, so grid row i is always m_bindings[i],
    // starting with no field bound.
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
        // Each pick goes through dxDBGrid1Column2CloseUp, which may refuse it and put the combo
        // back.
        connect(pick, &QComboBox::activated, this, [this, row, pick](int index) {
            dxDBGrid1Column2CloseUp(row, pick->itemText(index));
        });
        dxDBGrid1->setCellWidget(row, 1, pick);
    }
}

void TLoadData_F::showSourceControls(Source source)
{
    // The list beside the caption holds the sheets of a workbook, or for a database the
    // columns that can name the photo files.
    lbl_Filter->setText(source == ExcelSource ? tr("请选择表：") : source == DatabaseSource ? tr("照片命名列：") : tr("文件过滤："));
    edt_Filter->setVisible(source == FolderSource);
    ComboBox1->setVisible(source != FolderSource);
    ck_Face->setVisible(source == FolderSource);
    cb_FaceField->setVisible(source == FolderSource);
}

QString TLoadData_F::programFolder() const
{
    return paths::programFolderOfTableFolder(QFileInfo(m_tableFilePath).absolutePath());
}

void TLoadData_F::FormShow()
{
    m_lastSource = FolderSource;
    setBindingRows({tr("文件名"), tr("文件")});
}

void TLoadData_F::RadioGroup1Click()
{
    // Folder is the fallback when neither Excel nor Database is checked.
    const Source current = rb_Excel->isChecked() ? ExcelSource : rb_Database->isChecked() ? DatabaseSource : FolderSource;
    if (current == m_lastSource)
        return;
    m_lastSource = current;
    showSourceControls(current);
    // A folder always has two fixed rows, file name and full file; Excel and database start with
    // no rows until a source is read.
    if (current == FolderSource)
        setBindingRows({tr("文件名"), tr("文件")});
    else
        setBindingRows({});
    edt_Source->clear();
    ComboBox1->clear();
    // The opened workbook, sheet and database choice belong to the old kind of source and are
    // dropped.
    m_workbook.reset();
    m_sheet.reset();
    m_database.reset();
}

void TLoadData_F::BitBtn1Click()
{
    const QString current = edt_Source->text();
    if (m_lastSource == DatabaseSource) {
        chooseDatabaseSource();
        return;
    }
    if (m_lastSource == FolderSource) {
        // The folder dialog starts in the current folder when that path is still a directory, and
        // otherwise in the program folder.
        const QString start = !current.isEmpty() && QFileInfo(current).isDir() ? current : paths::programFolder();
        const QString folder = QFileDialog::getExistingDirectory(this, tr("请选择需要导入数据的文件夹"), start);
        if (!folder.isEmpty())
            setSourcePath(folder);
        return;
    }
    // The file dialog starts beside the current file, or in the program folder when none has been
    // chosen.
    const QString start = current.isEmpty() ? paths::programFolder() : QFileInfo(current).absolutePath();
    const QString file = QFileDialog::getOpenFileName(this, tr("导入数据"), start,
                                                      WorkbookFileFilter() + QStringLiteral(";;") + tr("所有文件 (*)"));
    if (!file.isEmpty())
        setSourcePath(file);
}

void TLoadData_F::setSourcePath(const QString &path)
{
    edt_Source->setText(QDir::toNativeSeparators(path));
    // A folder path is only shown here; the folder is read when the import runs.
    if (m_lastSource == FolderSource)
        return;
    ComboBox1->clear();
    setBindingRows({});
    // A failed open leaves no workbook, no sheet and no binding rows.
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
    // The first sheet is read at once; ComboBox1Change is called directly because setCurrentIndex
    // does not send activated.
    if (ComboBox1->count() > 0) {
        ComboBox1->setCurrentIndex(0);
        ComboBox1Change();
    }
}

void TLoadData_F::chooseDatabaseSource()
{
    DatabaseImport initial;
    // The form starts from the source chosen earlier in this dialog, else from the one stored with
    // the table, else from an empty one.
    if (m_database)
        initial = m_database->source;
    else if (const auto stored = StoredDatabaseImport(m_tableFilePath, programFolder()))
        initial = *stored;
    TDatabaseSource_F dlg(programFolder(), initial, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    setDatabaseSource(dlg.connection(), dlg.password(), dlg.source(), dlg.columns());
}

void TLoadData_F::setDatabaseSource(const DatabaseConnection &connection, const QString &password,
                                    const DatabaseImport &source, const QStringList &columns)
{
    // Checking the radio runs RadioGroup1Click, which resets m_database, so the radio is checked
    // before m_database is set.
    if (!rb_Database->isChecked())
        rb_Database->setChecked(true);
    m_database = std::make_unique<DatabaseChoice>(DatabaseChoice{connection, password, source});
    // The source box shows the connection's name followed by the table, or by the SQL collapsed
    // onto one line.
    edt_Source->setText(connection.name + QStringLiteral("：")
                        + (source.query.sql.trimmed().isEmpty() ? source.query.table : source.query.sql.simplified()));
    // Each column is then bound to the first field of the same name not yet bound; for example,
    // with columns Name and NAME and a field name, only row 0 is bound.
    setBindingRows(columns);
    // Columns named like a field are bound to it at first, as a user would do by hand.
    for (int row = 0; row < columns.size(); ++row)
        for (const QString &field : std::as_const(m_fieldNames))
            if (field.compare(columns[row], Qt::CaseInsensitive) == 0 && !boundFields().contains(field, Qt::CaseInsensitive))
                dxDBGrid1Column2CloseUp(row, field);
    ComboBox1->clear();
    ComboBox1->addItems(columns);
    // The photo-name column stored with the source is chosen again, matched without regard to
    // case; otherwise the first column is chosen.
    ComboBox1->setCurrentIndex(qMax(0, ComboBox1->findText(source.photoNameColumn, Qt::MatchFixedString)));
}

void TLoadData_F::ComboBox1Change()
{
    if (m_lastSource == DatabaseSource)
        return;   // the column that names the photos: read when the import starts
    // A new sheet starts with no binding rows, so a sheet that fails to read leaves the grid
    // empty.
    setBindingRows({});
    m_sheet.reset();
    if (!m_workbook || ComboBox1->currentIndex() < 0)
        return;
    try {
        BusyCursor busy;
        // The combo's index equals the sheet's index in sheetNames, since the combo was filled
        // from that list.
        m_sheet = std::make_unique<WorkbookSheet>(m_workbook->readSheet(ComboBox1->currentIndex()));
    } catch (const KartovoError &e) {
        dialogs::error(this, e.message());
        return;
    }
    setBindingRows(m_sheet->columns);
}

void TLoadData_F::dxDBGrid1Column2CloseUp(int row, const QString &picked)
{
    // Rows outside m_bindings are ignored.
    if (row < 0 || row >= int(m_bindings.size()))
        return;
    QComboBox *pick = bindingCombo(row);
    bool taken = false;
    // The empty, unbound entry is never refused; any other field already bound on another row, in
    // any letter case, is refused.
    if (!picked.isEmpty())
        for (size_t r = 0; r < m_bindings.size(); ++r)
            if (int(r) != row && m_bindings[r].field.compare(picked, Qt::CaseInsensitive) == 0)
                taken = true;
    if (taken) {
        dialogs::information(this, tr("已绑定该字段，请重新选择"));
        if (pick) {
            const QSignalBlocker block(pick);
            // The combo returns to the row's previous field, with signals blocked so that this
            // does not call back here.
            pick->setCurrentIndex(qMax(0, pick->findText(m_bindings[size_t(row)].field)));
        }
        return;
    }
    m_bindings[size_t(row)].field = picked;
    // When the call comes from setDatabaseSource rather than the combo, the combo is moved to the
    // picked field here, again without sending activated.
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
        // The folder rows are fixed: row 0 binds the file name and row 1 the full file, and at
        // least one of them must be bound.
        const QString fileNameField = m_bindings.size() > 0 ? m_bindings[0].field : QString();
        const QString fullFileField = m_bindings.size() > 1 ? m_bindings[1].field : QString();
        if (fileNameField.isEmpty() && fullFileField.isEmpty()) {
            dialogs::information(this, tr("请选择绑定字段！"));
            return;
        }
        if (ck_Face->isChecked()) {
            const QString faceField = cb_FaceField->currentText();
            if (faceField.isEmpty()) {
                dialogs::information(this, tr("请选择记录人脸的字段！"));
                return;
            }
            // The face field may not be either of the fields written by the two file rows.
            if (faceField.compare(fileNameField, Qt::CaseInsensitive) == 0
                || faceField.compare(fullFileField, Qt::CaseInsensitive) == 0) {
                dialogs::information(this, tr("已绑定该字段，请重新选择"));
                return;
            }
        }
    } else if (m_lastSource == DatabaseSource) {
        if (!m_database) {
            dialogs::error(this, tr("请先用“..”选择数据库来源。"));
            return;
        }
        // Joining the bound fields gives an empty string only when no row is bound.
        if (boundFields().join(QString()).isEmpty()) {
            dialogs::information(this, tr("请选择绑定字段！"));
            return;
        }
    } else if (!m_sheet) {
        // For an Excel source, only a read sheet is required, not any binding.
        dialogs::error(this, tr("请先选择要导入的 Excel 文件和工作表。"));
        return;
    }
    runImport();
}

void TLoadData_F::BitBtn4Click()
{
    if (m_tableFilePath.isEmpty())
        return;
    std::optional<DatabaseImport> stored;
    std::optional<DatabaseConnection> connection;
    try {
        // The stored import and the connection are both read from files, and a damaged one is
        // reported.
        stored = StoredDatabaseImport(m_tableFilePath, programFolder());
        if (stored)
            connection = FindDatabaseConnection(programFolder(), stored->connection);
    } catch (const KartovoError &e) {
        dialogs::error(this, e.message());
        return;
    }
    if (!stored) {
        dialogs::information(this, tr("这个数据表不是从数据库导入的，无法刷新。"));
        return;
    }
    if (!connection) {
        dialogs::error(this, tr("没有名为“%1”的数据库连接，无法刷新。").arg(stored->connection));
        return;
    }
    // The name shown in the question is the file name without its last extension.
    const QString table = QFileInfo(m_tableFilePath).completeBaseName();
    if (!dialogs::question(this, tr("用数据库中的当前数据替换数据表“%1”的全部记录（包括尚未保存的修改）吗？").arg(table), tr("刷新")))
        return;
    // The password is asked only after the user has agreed to replace the records.
    const std::optional<QString> password = AskPasswordFor(this, *connection);
    if (!password)
        return;
    // The refresh uses the stored source as it stands, bindings included, and replaces m_database,
    // dropping any database choice made earlier in this dialog.
    m_database = std::make_unique<DatabaseChoice>(DatabaseChoice{*connection, *password, *stored});
    // m_replace is true only during runImport, which reads it to choose Replace mode and keep the
    // stored bindings.
    m_replace = true;
    runImport();
    m_replace = false;
}

void TLoadData_F::runImport()
{
    BackgroundWork work;
    QProgressDialog progressBox(tr("正在导入数据..."), tr("取消"), 0, 0, this);
    progressBox.setWindowTitle(tr("导入数据"));
    progressBox.setWindowModality(Qt::WindowModal);
    // The box appears only if the import lasts longer than 500 ms, and without auto reset or close
    // it stays up until it is closed below.
    progressBox.setMinimumDuration(500);
    progressBox.setAutoReset(false);
    progressBox.setAutoClose(false);
    // The box shows itself after the minimum duration. Its bar is moved directly: the box's
    // own setValue would run a nested event pass on every step.
    auto *bar = new QProgressBar;
    // A 0..0 range shows a busy bar until the first report that carries a total.
    bar->setRange(0, 0);
    progressBox.setBar(bar);
    const bool searchingFaces = m_lastSource == FolderSource && ck_Face->isChecked();
    // A refresh counts as a database read even when another kind of source is checked.
    const bool readingRows = m_replace || m_lastSource == DatabaseSource;
    // Cancel in the box sets the work's cancel flag, which the import reads through
    // progress.cancel.
    connect(&progressBox, &QProgressDialog::canceled, &work, &BackgroundWork::cancel);
    connect(&work, &BackgroundWork::progressed, &progressBox, [&](qint64 done, qint64 total) {
        if (total > 0) {
            // The bar takes int, so values are capped at INT_MAX; for example, a total of
            // 3000000000 shows as 2147483647.
            bar->setMaximum(int(qMin<qint64>(total, INT_MAX)));
            bar->setValue(int(qMin<qint64>(done, INT_MAX)));
        } else if (readingRows) {
            progressBox.setLabelText(tr("正在从数据库读取... 已读取 %1 行").arg(done));
        } else if (!searchingFaces) {
            progressBox.setLabelText(tr("正在导入数据... 已找到 %1 个文件").arg(done));
        } else {
            progressBox.setLabelText(tr("正在导入数据并查找人脸... 已处理 %1 个文件").arg(done));
        }
    });
    ImportProgress progress;
    progress.cancel = work.cancelFlag();
    progress.report = [&work](qint64 done, qint64 total) { work.report(done, total); };

    // Everything the import reads is taken from the controls before it starts on a pool
    // thread.
    FolderImport folder;
    if (m_lastSource == FolderSource) {
        folder.folder = QDir::fromNativeSeparators(edt_Source->text());
        folder.extensions = edt_Filter->text().isEmpty() ? QStringList() : ImportExtensions(edt_Filter->text());
        folder.fileNameField = m_bindings.size() > 0 ? m_bindings[0].field : QString();
        folder.fullFileField = m_bindings.size() > 1 ? m_bindings[1].field : QString();
        // The search for faces runs with the rest of the import, on the worker.
        folder.faceField = ck_Face->isChecked() ? cb_FaceField->currentText() : QString();
    }
    // Photos inside the program folder are stored relative to it, so the folder can move.
    const QString programFolder = paths::programFolderOfTableFolder(QFileInfo(m_tableFilePath).absolutePath());
    folder.programFolder = programFolder;
    const bool fromFolder = m_lastSource == FolderSource;
    const std::vector<SheetBinding> bindings = m_bindings;
    const QString tablePath = m_tableFilePath;
    const WorkbookReader *workbook = m_workbook.get();
    const WorkbookSheet *sheet = m_sheet.get();
    const bool fromDatabase = m_replace || m_lastSource == DatabaseSource;
    const bool replace = m_replace;
    DatabaseImport database;
    // For a new database import, the dialog's current bindings and photo-name column replace those
    // in the source; a refresh keeps the stored ones.
    if (fromDatabase && m_database) {
        database = m_database->source;
        if (!replace) {
            database.bindings = bindings;
            database.photoNameColumn = ComboBox1->currentText();
        }
    }
    // The worker gets raw pointers to the dialog's own database choice, workbook and sheet.
    const DatabaseChoice *choice = m_database.get();

    // The controls wait while the import runs; "取消" stays, to cancel it.
    QList<QWidget *> disabled;
    // Only direct children that are enabled now are disabled and remembered, so controls that were
    // already disabled, such as the refresh button, stay disabled afterwards.
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w != BitBtn3 && !w->isWindow() && w->isEnabled()) {
            w->setEnabled(false);
            disabled << w;
        }
    // The file, not the editor's copy, is what the records are appended to: edits not yet
    // saved stay in the editor's hands.
    ClientDataSet target;
    int before = 0;
    ImportResult result;
    std::exception_ptr failure;
    // m_running lets reject cancel the work instead of closing the dialog.
    m_running = &work;
    try {
        // One writer per table: the editor that shows the table holds its lock already (and
        // shares it); on its own the dialog takes it for the import.
        FileWriteLock lock(tablePath);
        lock.acquire();
        work.run([&] {
            FileStamp stamp;
            // The file is read afresh on the worker, and its stamp is handed on to the import.
            target.loadFromBytes(ReadWholeFileStamped(tablePath, stamp), tablePath);
            // before marks where the new records start, for appendByName below.
            before = target.recordCount();
            if (fromDatabase)
                result = ImportDatabaseIntoTable(target, tablePath, choice->connection, choice->password, database,
                                                 replace ? DatabaseImportMode::Replace : DatabaseImportMode::Append,
                                                 progress, &stamp, programFolder);
            else if (fromFolder)
                result = ImportFolderIntoTable(target, tablePath, folder, progress, &stamp);
            else
                result = ImportSheetIntoTable(target, tablePath, workbook->filePath(), *sheet, bindings, progress,
                                              &stamp, programFolder);
        });
    } catch (...) {
        // Any exception is held, so that the controls are enabled again and the box is closed
        // before it is rethrown.
        failure = std::current_exception();
    }
    m_running = nullptr;
    for (QWidget *w : disabled)
        w->setEnabled(true);
    progressBox.close();

    try {
        // Only KartovoError is reported here; any other exception leaves this method.
        if (failure)
            std::rethrow_exception(failure);
    } catch (const KartovoError &e) {
        dialogs::error(this, e.message());
        return;
    }
    // A cancelled import shows no message and leaves the dialog open.
    if (result.cancelled)
        return;
    // m_imported takes the added count reported by the import, for a refresh as well.
    m_imported = result.added;
    if (replace) {
        // The file holds the refreshed records; the editor loads them from there.
        m_refreshed = true;
        dialogs::information(this, tr("已从数据库刷新数据表：%1 条记录。").arg(result.added));
        accept();
        return;
    }
    try {
        // Only the records from before onwards are copied into the editor's table, matched by
        // field name.
        appendByName(m_table, target, before);
    } catch (const KartovoError &) {
        // The file holds the records; the editor reloads it after the dialog.
    }
    dialogs::information(this, tr("数据导入成功！"));
    accept();
}

void TLoadData_F::reject()
{
    // "取消" and the window's close button cancel an import that runs; the dialog stays.
    if (m_running) {
        // The dialog stays open until runImport returns; a cancelled import leaves it open.
        m_running->cancel();
        return;
    }
    QDialog::reject();
}
