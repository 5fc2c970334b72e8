/*
 * Data structure dialog. A ClientDataSet with sName and iControlType holds the working copy of the
 * field list, and a read-only QTableWidget mirrors it. LoadFields fills the set. The add, edit and
 * delete buttons change the set through TFieldEdit_F, and each change ends in refreshGrid, which
 * rebuilds the grid and selects the set's current record. Choosing a grid row moves the set's
 * cursor. EditDataStructure runs the whole cycle and returns Fields() only on OK.
 */
#include "DBStruct_U.h"

#include "FieldEdit_U.h"
#include "widgets/Dialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// These indexes serve both the grid columns and the data set fields, since CreateWorkingCopy
// defines sName first and iControlType second.
constexpr int kNameCol = 0;
constexpr int kTypeCol = 1;

ClientDataSet CreateWorkingCopy()
{
    ClientDataSet ds;
    ds.addFieldDef(QStringLiteral("sName"), FieldType::ftString, kFieldNameSize);
    ds.addFieldDef(QStringLiteral("iControlType"), FieldType::ftInteger);
    ds.createDataSet();
    return ds;
}

// A null cell shows as empty text.
QString cellText(const QVariant &v)
{
    return v.isValid() ? v.toString() : QString();
}

} // namespace

TDBStruct_F::TDBStruct_F(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_fields(CreateWorkingCopy())
    , m_grid(new QTableWidget(0, 2, this))
{
    setWindowTitle(tr("数据结构"));
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setHorizontalHeaderLabels({tr("名称"), tr("类型")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->setColumnWidth(kNameCol, 300);
    m_grid->setColumnWidth(kTypeCol, 80);
    m_grid->setFixedHeight(321);
    // The row is -1 when no cell is current, and the guard skips it. refreshGrid blocks signals,
    // so only the user's selection moves the cursor.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && row < m_fields.recordCount())
            m_fields.setRecNo(row);
    });

    auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Keeps the dialog from turning whichever button holds focus into the Enter default.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *add = button(tr("增加"), "btnAdd");
    QPushButton *edit = button(tr("编辑"), "btnEdit");
    QPushButton *del = button(tr("删除"), "btnDelete");
    QPushButton *ok = button(tr("确定"), "btnOK");
    QPushButton *cancel = button(tr("取消"), "btnCancel");
    connect(add, &QPushButton::clicked, this, &TDBStruct_F::btnAddClick);
    connect(edit, &QPushButton::clicked, this, &TDBStruct_F::btnEditClick);
    connect(del, &QPushButton::clicked, this, &TDBStruct_F::btnDeleteClick);
    connect(ok, &QPushButton::clicked, this, &TDBStruct_F::accept);
    connect(cancel, &QPushButton::clicked, this, &TDBStruct_F::reject);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->addWidget(add);
    buttons->addWidget(edit);
    buttons->addWidget(del);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_grid);
    layout->addStretch();
    layout->addLayout(buttons);
    setFixedSize(418, 398);
}

void TDBStruct_F::LoadFields(const std::vector<FieldEntry> &fields)
{
    // Cleared first, so a second load replaces the list instead of adding to it.
    m_fields.emptyDataSet();
    for (const FieldEntry &f : fields) {
        m_fields.append();
        m_fields.field(kNameCol).setAsString(f.sName);
        m_fields.field(kTypeCol).setAsInteger(f.iControlType);
        m_fields.post();
    }
    refreshGrid();
}

std::vector<FieldEntry> TDBStruct_F::Fields() const
{
    std::vector<FieldEntry> fields;
    fields.reserve(size_t(m_fields.recordCount()));
    for (int r = 0; r < m_fields.recordCount(); ++r) {
        FieldEntry f;
        f.sName = cellText(m_fields.cell(r, kNameCol));
        // A missing type reads as 0, the first control type.
        f.iControlType = m_fields.cell(r, kTypeCol).isValid() ? m_fields.cell(r, kTypeCol).toInt() : 0;
        fields.push_back(std::move(f));
    }
    return fields;
}

bool TDBStruct_F::holdsName(const QString &name) const
{
    // Table fields and bindings find fields without regard to case, so "Name" and "name"
    // would be one column of a data table.
    for (int r = 0; r < m_fields.recordCount(); ++r)
        if (cellText(m_fields.cell(r, kNameCol)).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TDBStruct_F::btnAddClick()
{
    TFieldEdit_F dialog(this);
    dialog.setWindowTitle(tr("增加字段"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The check runs after the field dialog closed with OK. A duplicate name, in any letter case,
    // is dropped with a message, and nothing is added.
    if (holdsName(dialog.FieldName())) {
        Dialogs::information(this, tr("已存在相同的字段名称，保存失败！"));
        return;
    }
    m_fields.append();
    m_fields.field(kNameCol).setAsString(dialog.FieldName());
    m_fields.field(kTypeCol).setAsInteger(dialog.ControlType());
    m_fields.post();
    refreshGrid();
}

void TDBStruct_F::btnEditClick()
{
    if (m_fields.isEmpty())
        return;
    TFieldEdit_F dialog(this);
    dialog.setWindowTitle(tr("修改字段"));
    const QVariant type = m_fields.field(kTypeCol).value();
    // A missing type is passed as -1, which ShowField shows as the first type.
    dialog.ShowField(m_fields.field(kNameCol).asString(), type.isValid() ? type.toInt() : -1);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // ShowField disables the name box, so FieldName is the current record's own name. The record
    // is found by sName and only its type changes. If no record is found, nothing changes.
    if (m_fields.locate(QStringLiteral("sName"), dialog.FieldName())) {
        m_fields.edit();
        m_fields.field(kTypeCol).setAsInteger(dialog.ControlType());
        m_fields.post();
    }
    refreshGrid();
}

void TDBStruct_F::btnDeleteClick()
{
    if (m_fields.isEmpty())
        return;
    if (!Dialogs::question(this, tr("是否确定删除所选项?"), tr("删除字段")))
        return;
    // Deletes the cursor's record, which the currentCellChanged hook keeps equal to the grid's
    // selected row.
    m_fields.deleteRecord();
    refreshGrid();
}

void TDBStruct_F::refreshGrid()
{
    // Without the blocker, clearing rows and setting the current cell would fire
    // currentCellChanged and move the cursor during the rebuild.
    const QSignalBlocker blocker(m_grid);
    const int rows = m_fields.recordCount();
    m_grid->clearContents();
    m_grid->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        const QVariant type = m_fields.cell(r, kTypeCol);
        m_grid->setItem(r, kNameCol, new QTableWidgetItem(cellText(m_fields.cell(r, kNameCol))));
        m_grid->setItem(r, kTypeCol, new QTableWidgetItem(type.isValid() ? ControlTypeCaption(type.toInt()) : QString()));
    }
    // An empty set leaves no current cell to select.
    if (rows > 0)
        m_grid->setCurrentCell(m_fields.recNo(), kNameCol);
}

std::optional<std::vector<FieldEntry>> EditDataStructure(QWidget *parent, const std::vector<FieldEntry> &fields)
{
    TDBStruct_F dialog(parent);
    dialog.LoadFields(fields);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Any close other than OK returns nullopt before this line, so the caller's list stays as it
    // was.
    return dialog.Fields();
}
