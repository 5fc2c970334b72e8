// The dialog "数据结构": edits a working copy of the template's field list; the main list and
// the template record change only when the dialog ends with OK.
#pragma once

#include "document/TemplateFile.h"
#include "store/ClientDataSet.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QTableWidget;

class TDBStruct_F : public QDialog
{
    Q_OBJECT
public:
    explicit TDBStruct_F(QWidget *parent = nullptr);

    // Fills the working copy from the main field list (sName and iControlType of every
    // record, in order); the last field becomes the current row.
    void LoadFieldList(ClientDataSet &mainFieldList);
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

// Replaces the records of the main field list with fields (iSize left null), saves the list
// whole into the blob bDBStruct of cdsTemplate's first record and posts it.
void StoreFieldList(ClientDataSet &mainFieldList, ClientDataSet &cdsTemplate,
                    const std::vector<FieldEntry> &fields);

// The command "数据结构...": shows the dialog over mainFieldList; on OK stores the edited list
// into mainFieldList and the template record and returns true. Any other close changes
// nothing and returns false.
bool EditDataStructure(QWidget *parent, ClientDataSet &mainFieldList, ClientDataSet &cdsTemplate);
