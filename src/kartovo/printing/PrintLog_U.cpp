/*
 * A dialog for browsing the print log, filtering it by dates, template, table and text, copying or
 * saving the shown entries as CSV, and reprinting chosen entries. PrintLogModel is a flat table
 * over the LogRow list that the last query returned. fillChoices reopens the log and rebuilds the
 * template and table boxes. reload queries the log through the current filter and replaces the
 * model's rows. fillChoices must run before reload, because reload reads the log it opened.
 * reprintChosen finds the chosen entries' keys in the table as it is now and passes a
 * ReprintRequest to the reprint callback, then refreshes the list.
 */
#include "PrintLog_U.h"

#include "ReprintReason_U.h"

#include "widgets/Dialogs.h"

#include "common/AtomicFile.h"
#include "common/Error.h"
#include "common/Paths.h"
#include "common/ProgramFolder.h"
#include "printlog/PrintedRecords.h"
#include "store/ClientDataSet.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <set>

void PrintLogModel::setRows(std::vector<LogRow> rows)
{
    // The rows are replaced wholesale inside a reset, so the view drops its selection. Pointers
    // returned earlier by chosenRows no longer hold afterwards.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int PrintLogModel::rowCount(const QModelIndex &parent) const
{
    // The model is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PrintLogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant PrintLogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return QVariant();
    const LogRow &row = m_rows[size_t(index.row())];
    if (role == Qt::DisplayRole)
        return LogCell(row, index.column());
    // Unconfirmed entries are drawn in dark red. All other roles fall back to the defaults.
    if (role == Qt::ForegroundRole && row.state == EntryState::Unconfirmed)
        return QColor(Qt::darkRed);
    return QVariant();
}

QVariant PrintLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_titles.value(section);
    return QVariant();
}

TPrintLog_F::TPrintLog_F(const QString &programFolder, Reprint reprint, QWidget *parent)
    : QDialog(parent), m_programFolder(programFolder), m_reprint(std::move(reprint))
{
    setObjectName(QStringLiteral("TPrintLog_F"));
    setWindowTitle(tr("打印记录"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1100, 600);

    auto *filters = new QHBoxLayout;
    m_useDates = new QCheckBox(tr("日期："), this);
    // By default the range runs from a month ago to today. The date boxes stay off until the date
    // checkbox is ticked.
    m_from = new QDateEdit(QDate::currentDate().addMonths(-1), this);
    m_to = new QDateEdit(QDate::currentDate(), this);
    for (QDateEdit *d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setEnabled(false);
    }
    m_template = new QComboBox(this);
    m_table = new QComboBox(this);
    m_template->setMinimumContentsLength(16);
    m_table->setMinimumContentsLength(10);
    m_text = new QLineEdit(this);
    m_text->setPlaceholderText(tr("查找：标识、姓名、文件、原因、用户……"));
    m_text->setClearButtonEnabled(true);
    filters->addWidget(m_useDates);
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(tr("至"), this));
    filters->addWidget(m_to);
    filters->addWidget(new QLabel(tr("模板："), this));
    filters->addWidget(m_template);
    filters->addWidget(new QLabel(tr("数据表："), this));
    filters->addWidget(m_table);
    filters->addWidget(m_text, 1);

    m_model = new PrintLogModel(this);
    m_view = new QTableView(this);
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    // Every row as high as the first: a long log opens without measuring each row.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Columns are fitted to the first entries, not to every one of a long log.
    m_view->verticalHeader()->setResizeContentsPrecision(100);
    m_view->horizontalHeader()->setStretchLastSection(true);

    auto *copy = new QAction(tr("复制"), this);
    copy->setShortcut(QKeySequence::Copy);
    // Limits Ctrl+C to when the view or a child of it has focus, so the text box keeps its own
    // copy.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_view->addAction(copy);
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(copy, &QAction::triggered, this, &TPrintLog_F::copyEntries);

    auto *buttons = new QHBoxLayout;
    m_count = new QLabel(this);
    buttons->addWidget(m_count, 1);
    // Each button is made not auto-default, so pressing Enter in the search box does not also
    // click a button.
    const auto button = [&](const QString &text, const char *name, auto slot) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button(tr("复制"), "copy", [this] { copyEntries(); });
    button(tr("另存为 CSV..."), "saveCsv", [this] { saveCsv(); });
    button(tr("重新打印..."), "reprint", [this] { reprintChosen(); });
    // Refresh reopens the log, so entries written since the dialog opened show up.
    button(tr("刷新"), "refresh", [this] { fillChoices(); reload(); });
    button(tr("关闭"), "close", [this] { close(); });

    auto *box = new QVBoxLayout(this);
    box->addLayout(filters);
    box->addWidget(m_view, 1);
    box->addLayout(buttons);

    connect(m_useDates, &QCheckBox::toggled, this, [this](bool on) {
        m_from->setEnabled(on);
        m_to->setEnabled(on);
        reload();
    });
    connect(m_from, &QDateEdit::dateChanged, this, [this] { reload(); });
    connect(m_to, &QDateEdit::dateChanged, this, [this] { reload(); });
    connect(m_template, &QComboBox::currentIndexChanged, this, [this] { reload(); });
    connect(m_table, &QComboBox::currentIndexChanged, this, [this] { reload(); });
    // The text filter is applied on Enter, or when the box is emptied, rather than on every
    // keystroke.
    connect(m_text, &QLineEdit::returnPressed, this, [this] { reload(); });
    connect(m_text, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (t.isEmpty())
            reload();
    });
    fillChoices();
    reload();
    // Columns are fitted once, after the first load, and not again on later reloads.
    m_view->resizeColumnsToContents();
}

TPrintLog_F::~TPrintLog_F() = default;

namespace {

// The log to read: opened to write where it can be (a run whose program ended is settled
// first), else only to read. A damaged log is set aside and said.
std::unique_ptr<PrintLog> openLog(const QString &programFolder, QWidget *parent)
{
    // When opening for writing fails, a warning is shown only if the log file does not exist. An
    // existing log is then tried for reading only.
    try {
        return std::make_unique<PrintLog>(programFolder, PrintLog::Access::Write);
    } catch (const KartovoError &e) {
        if (!QFileInfo::exists(PrintLog::filePath(programFolder))) {
            Dialogs::warning(parent, e.message());
            return nullptr;
        }
    }
    try {
        return std::make_unique<PrintLog>(programFolder, PrintLog::Access::Read);
    } catch (const KartovoError &e) {
        Dialogs::warning(parent, e.message());
        return nullptr;
    }
}

} // namespace

void TPrintLog_F::fillChoices()
{
    // The log is opened anew on each fill, and this replaces any log opened before. If opening
    // fails, the log is null, and both boxes offer only the all entry.
    m_log = openLog(m_programFolder, this);
    PrintLog *log = m_log.get();
    // The current choices are kept by their data, so a refresh keeps the filter. A choice that has
    // disappeared falls back to index 0, the all entry.
    const QString keepTemplate = m_template->currentData().toString();
    const QString keepTable = m_table->currentData().toString();
    // m_filling stops reload from running while clear and addItem fire index changes on
    // half-filled boxes.
    m_filling = true;
    m_template->clear();
    m_table->clear();
    m_template->addItem(tr("（全部）"), QString());
    m_table->addItem(tr("（全部）"), QString());
    if (log) {
        try {
            for (const QString &t : LoggedTemplates(*log))
                m_template->addItem(QFileInfo(t).completeBaseName(), t);
            for (const auto &[path, name] : LoggedTables(*log))
                m_table->addItem(name, path);
        } catch (const KartovoError &e) {
            Dialogs::warning(this, e.message());
        }
    }
    m_template->setCurrentIndex(std::max(0, m_template->findData(keepTemplate)));
    m_table->setCurrentIndex(std::max(0, m_table->findData(keepTable)));
    // Index 0 is the all entry, so tooltips showing the full path start at 1.
    for (int i = 1; i < m_template->count(); ++i)
        m_template->setItemData(i, QDir::toNativeSeparators(m_template->itemData(i).toString()), Qt::ToolTipRole);
    m_filling = false;
}

void TPrintLog_F::reload()
{
    if (m_filling)
        return;
    LogFilter filter;
    // The dates filter only while the checkbox is ticked. Otherwise from and to stay unset.
    if (m_useDates->isChecked()) {
        filter.from = m_from->date();
        filter.to = m_to->date();
    }
    // Empty data on a box means all, so that box adds nothing to the filter.
    if (!m_template->currentData().toString().isEmpty())
        filter.templates << m_template->currentData().toString();
    if (!m_table->currentData().toString().isEmpty())
        filter.tables << m_table->currentData().toString();
    filter.text = m_text->text().trimmed();
    std::vector<LogRow> rows;
    // With no log open, the list is shown empty and the count reads 0.
    if (m_log) {
        try {
            rows = ReadLog(*m_log, filter);
        } catch (const KartovoError &e) {
            Dialogs::warning(this, e.message());
        }
    }
    m_model->setRows(std::move(rows));
    m_count->setText(countText());
}

QString TPrintLog_F::countText() const
{
    return tr("共 %1 条记录").arg(m_model->rows().size());
}

std::vector<const LogRow *> TPrintLog_F::chosenRows() const
{
    // selectedIndexes yields one index per cell. The set therefore turns, for example, two
    // selected rows of five columns into the rows {r1, r2}, in ascending order.
    std::set<int> rows;
    for (const QModelIndex &i : m_view->selectionModel()->selectedIndexes())
        rows.insert(i.row());
    std::vector<const LogRow *> chosen;
    for (int r : rows)
        chosen.push_back(&m_model->rows()[size_t(r)]);
    return chosen;
}

void TPrintLog_F::copyEntries()
{
    std::vector<const LogRow *> rows = chosenRows();
    // When nothing is selected, every shown entry is copied.
    if (rows.empty())
        for (const LogRow &r : m_model->rows())
            rows.push_back(&r);
    QStringList lines{LogColumnTitles().join(QLatin1Char('\t'))};
    for (const LogRow *r : rows) {
        QStringList cells;
        for (int c = 0; c < m_model->columnCount(); ++c)
            cells << LogCell(*r, c).replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        lines << cells.join(QLatin1Char('\t'));
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TPrintLog_F::saveCsv(const QString &given)
{
    QString path = given;
    // A given path skips the file dialog. Cancelling that dialog leaves the path empty and saves
    // nothing.
    if (path.isEmpty())
        path = QFileDialog::getSaveFileName(this, tr("另存为 CSV"), QDir(m_programFolder).filePath(tr("打印记录.csv")),
                                            tr("CSV 文件 (*.csv)"));
    if (path.isEmpty())
        return;
    try {
        // Only the rows shown under the current filter are written, and they are written
        // atomically.
        WriteFileAtomic(path, LogCsv(m_model->rows()));
    } catch (const KartovoError &e) {
        Dialogs::error(this, e.message());
    }
}

void TPrintLog_F::reprintChosen()
{
    const std::vector<const LogRow *> chosen = chosenRows();
    if (chosen.empty()) {
        Dialogs::information(this, tr("请先选中要重新打印的记录。"));
        return;
    }
    const LogRow &first = *chosen.front();
    // One request carries one template, one table and one page, so the chosen entries must all
    // share them.
    for (const LogRow *r : chosen)
        if (r->templatePath != first.templatePath || r->tablePath != first.tablePath || r->page != first.page) {
            Dialogs::information(this, tr("一次只能重新打印同一模板、同一数据表、同一页面的记录。"));
            return;
        }
    const QString templatePath = paths::fromStoredPath(first.templatePath, m_programFolder);
    const QString tablePath = paths::fromStoredPath(first.tablePath, m_programFolder);
    // An empty stored template path belongs to a template that was never saved, so there is
    // nothing to reprint from.
    if (first.templatePath.isEmpty() || !QFileInfo(templatePath).isFile()) {
        Dialogs::information(this, tr("找不到模板“%1”，无法重新打印。").arg(QDir::toNativeSeparators(templatePath)));
        return;
    }
    ReprintRequest request;
    request.templatePath = templatePath;
    request.tableName = first.tableName;
    request.page = first.page;
    QStringList missing;
    try {
        ClientDataSet table;
        table.loadFromFile(tablePath);
        // Each record is found by the key it was printed under, wherever it is in the table now.
        std::set<int> rows;
        for (const LogRow *r : chosen)
            for (int row : RowsOfKeys(table, r->keyField, {r->key}, &missing))
                rows.insert(row);
        request.rows.assign(rows.begin(), rows.end());
    } catch (const KartovoError &e) {
        Dialogs::error(this, e.message());
        return;
    }
    if (request.rows.empty()) {
        Dialogs::information(this, tr("选中的记录已不在数据表“%1”中，无法重新打印。").arg(first.tableName));
        return;
    }
    // The question lists at most the first five missing keys. For example, with 7 keys missing, it
    // names 5 of them and gives the count as 7.
    if (!missing.isEmpty()
        && !Dialogs::question(this, tr("%1 条记录已不在数据表中（%2），是否只重新打印其余 %3 条？")
                                        .arg(missing.size()).arg(missing.mid(0, 5).join(QStringLiteral("、")))
                                        .arg(request.rows.size()),
                              tr("重新打印")))
        return;
    // An empty reason means the person cancelled, so nothing is printed.
    request.reason = AskReprintReason(int(request.rows.size()), this);
    if (request.reason.isEmpty())
        return;
    // Without a reprint callback, choosing to reprint ends here and nothing is printed.
    if (m_reprint) {
        m_reprint(request);
        // The new entries, if the print went out.
        fillChoices();
        reload();
    }
}
