// The dialog "数据库来源": a stored connection, then a table or view from its list or a SELECT
// the user writes, the limits of the read, and the folder for photos kept as BLOBs. On OK
// the result's columns are read, for the import dialog's bindings.
#pragma once

#include "data/DatabaseImport.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;

class TDatabaseSource_F : public QDialog
{
    Q_OBJECT

public:
    // initial: the source shown at first (the table's stored one, or an empty one).
    TDatabaseSource_F(const QString &programFolder, const DatabaseImport &initial, QWidget *parent = nullptr);

    // After OK: the chosen connection, its password (kept in memory for this import only),
    // the source without bindings, and the columns of its result.
    const DatabaseConnection &connection() const { return m_connection; }
    const QString &password() const { return m_password; }
    DatabaseImport source() const;
    const QStringList &columns() const { return m_columns; }

    QComboBox *connectionList() const { return cb_Connection; }
    QRadioButton *tableButton() const { return rb_Table; }
    QComboBox *tableList() const { return cb_Table; }
    QRadioButton *queryButton() const { return rb_Query; }
    QPlainTextEdit *queryBox() const { return edt_Query; }
    QSpinBox *maxRowsBox() const { return sb_MaxRows; }
    QSpinBox *timeoutBox() const { return sb_Timeout; }
    QLineEdit *photoFolderBox() const { return edt_PhotoFolder; }

public slots:
    void editConnections();   // "管理连接..."
    void listTables();        // "列出表和视图"
    void accept() override;   // "确定": reads the result's columns

private:
    void fillConnections(const QString &chosen);
    // The chosen connection with its password (asked once per connection while the dialog
    // lives); false when there is none or the user cancels.
    bool takeConnection();

    QString m_programFolder;
    DatabaseConnection m_connection;
    QString m_password;
    QString m_passwordFor;   // the connection the password belongs to
    QStringList m_columns;

    QComboBox *cb_Connection = nullptr;
    QRadioButton *rb_Table = nullptr;
    QComboBox *cb_Table = nullptr;
    QRadioButton *rb_Query = nullptr;
    QPlainTextEdit *edt_Query = nullptr;
    QSpinBox *sb_MaxRows = nullptr;
    QSpinBox *sb_Timeout = nullptr;
    QLineEdit *edt_PhotoFolder = nullptr;
};
