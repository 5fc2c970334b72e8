// The dialog "数据结构": edits a working copy of the template's field list; the main list and
// the template record change only when the dialog ends with OK.
#pragma once

#include "document/TemplateFile.h"
#include "store/ClientDataSet.h"

#include <QDialog>

#include <optional>
#include <vector>

class QPushButton;
class QTableWidget;

class TDBStruct_F : public QDialog
{
    Q_OBJECT
public:
    explicit TDBStruct_F(QWidget *parent = nullptr);

    // Fills the working copy from the template's field list (sName and iControlType of every
    // field, in order); the last field becomes the current row.
    void LoadFields(const std::vector<FieldEntry> &fields);

    // The working copy in order; iSize is not part of it and reads 0.
    std::vector<FieldEntry> Fields() const;

    // The working copy (fields sName and iControlType); its cursor is the grid's current row.
    ClientDataSet &cdsFieldList() { return m_fields; }
    QTableWidget *DBGrid1() const { return m_grid; }

    // "增加", "编辑", "删除".
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();

private:
    void refreshGrid();
    bool holdsName(const QString &name) const;

    ClientDataSet m_fields;
    QTableWidget *m_grid;
};

// The command "数据结构...": shows the dialog over the template's field list; OK returns the
// edited list, any other close returns nothing.
std::optional<std::vector<FieldEntry>> EditDataStructure(QWidget *parent, const std::vector<FieldEntry> &fields);
