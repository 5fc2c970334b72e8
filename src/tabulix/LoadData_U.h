// The import dialog "导入数据": records from a folder of picture files, a workbook sheet or a
// database appended to the selected table, with the source remembered in the table folder's
// import settings; "刷新" re-imports a table from the database source it came from.
#pragma once

#include "data/DatabaseImport.h"
#include "data/ImportEngine.h"
#include "data/WorkbookReader.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <vector>

class BackgroundWork;
class ClientDataSet;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class TLoadData_F : public QDialog
{
    Q_OBJECT

public:
    enum Source { FolderSource = 0, ExcelSource = 1, DatabaseSource = 2 };

    // table: the table as the editor holds it (it may carry edits not yet saved); the import
    // reads and writes tableFilePath, and on success appends the imported records to table
    // as well, so that neither the edits nor the imported rows are lost.
    TLoadData_F(ClientDataSet &table, const QString &tableFilePath, QWidget *parent = nullptr);
    ~TLoadData_F() override;

    // The names offered in "绑定字段" (the field list's names, in order). The table's field
    // names until set.
    void setBindableFields(const QStringList &names);
    QStringList bindableFields() const { return m_fieldNames; }

    // The folder or workbook as if chosen with "..": shown in the source box; a workbook is
    // opened and its first sheet chosen.
    void setSourcePath(const QString &path);
    // The database source as if chosen with ".." (TDatabaseSource_F): the connection, its
    // password for this dialog's imports, the source, and the columns of its result, which
    // become the binding rows (each bound to the field of its name, if any).
    void setDatabaseSource(const DatabaseConnection &connection, const QString &password,
                           const DatabaseImport &source, const QStringList &columns);
    Source source() const { return m_lastSource; }
    int importedCount() const { return m_imported; }
    // True after "刷新" replaced the table's records: the file holds them all.
    bool refreshed() const { return m_refreshed; }

    // Binding rows (sFieldName, sBindField), in grid order.
    QStringList bindingNames() const;
    QStringList boundFields() const;

    // The controls, for the editor's tests and for keyboard-free scripting.
    QRadioButton *folderButton() const { return rb_Folder; }
    QRadioButton *excelButton() const { return rb_Excel; }
    QRadioButton *databaseButton() const { return rb_Database; }
    QPushButton *refreshButton() const { return BitBtn4; }
    QLineEdit *sourceBox() const { return edt_Source; }
    QTableWidget *bindingGrid() const { return dxDBGrid1; }
    QLineEdit *filterBox() const { return edt_Filter; }
    QComboBox *sheetList() const { return ComboBox1; }
    // Folder source: whether to record per photo if a face was found, and in which field.
    QCheckBox *faceCheck() const { return ck_Face; }
    QComboBox *faceFieldList() const { return cb_FaceField; }
    QLabel *filterCaption() const { return lbl_Filter; }
    QComboBox *bindingCombo(int row) const;

public slots:
    void FormShow();
    void RadioGroup1Click();
    void BitBtn1Click();   // ".."
    void ComboBox1Change();
    // A table field picked for a binding row; refused when another row already binds it.
    void dxDBGrid1Column2CloseUp(int row, const QString &picked);
    void BitBtn2Click();   // "确定"
    // "刷新": the table's records replaced by the rows of its stored database source.
    void BitBtn4Click();
    // "取消" and closing: cancel an import that runs, otherwise close the dialog.
    void reject() override;

private:
    void buildLayout();
    void setBindingRows(const QStringList &names);
    void showSourceControls(Source source);
    void fillFaceFields();
    void runImport();
    void chooseDatabaseSource();
    QString programFolder() const;

    ClientDataSet &m_table;
    QString m_tableFilePath;
    QStringList m_fieldNames;
    std::vector<SheetBinding> m_bindings;
    Source m_lastSource = FolderSource;
    std::unique_ptr<WorkbookReader> m_workbook;
    std::unique_ptr<WorkbookSheet> m_sheet;
    // The database source chosen, with the password typed for it (memory only).
    struct DatabaseChoice
    {
        DatabaseConnection connection;
        QString password;
        DatabaseImport source;
    };
    std::unique_ptr<DatabaseChoice> m_database;
    bool m_replace = false;   // the import running is a refresh
    bool m_refreshed = false;
    int m_imported = 0;
    BackgroundWork *m_running = nullptr;   // the import while it runs

    QRadioButton *rb_Folder = nullptr;
    QRadioButton *rb_Excel = nullptr;
    QRadioButton *rb_Database = nullptr;
    QLineEdit *edt_Source = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QTableWidget *dxDBGrid1 = nullptr;
    QLabel *lbl_Filter = nullptr;
    QLineEdit *edt_Filter = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QCheckBox *ck_Face = nullptr;
    QComboBox *cb_FaceField = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn4 = nullptr;
};
