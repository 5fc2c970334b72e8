// The dialog "选择打印数据": the print command chooses a data table of the template's table
// folder and one of its pages.
#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;

// The tables a print command can read: the names ListDataTables finds, kept only when the
// table file lies in tableFolder itself (tables of subfolders belong to other templates).
QStringList PrintableTables(const QString &tableFolder);

class TSelectTable_F : public QDialog
{
    Q_OBJECT
public:
    explicit TSelectTable_F(QWidget *parent = nullptr);

    // The table list from tableFolder and the page list from the page captions (tab order),
    // the first entry of each selected.
    void LoadLists(const QString &tableFolder, const QStringList &pageCaptions);

    QString tableName() const;
    QString pageName() const;
    QComboBox *ComboBox1() const { return m_tables; }
    QComboBox *ComboBox2() const { return m_pages; }

    // "确定": refuses with "请选择一个数据表！" while no table is selected.
    void accept() override;

private:
    QComboBox *m_tables;
    QComboBox *m_pages;
};
