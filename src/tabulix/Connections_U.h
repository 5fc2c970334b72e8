// The dialog "数据库连接": the named database connections of the program folder, edited and
// tested; a password is never kept (asked at each import, or left to the driver).
#pragma once

#include "data/DatabaseConnection.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TConnections_F : public QDialog
{
    Q_OBJECT

public:
    // Loads the stored connections; a damaged file is reported and shown as empty.
    explicit TConnections_F(const QString &programFolder, QWidget *parent = nullptr);

    const std::vector<DatabaseConnection> &connections() const { return m_connections; }
    // The connection shown, by index in the list (-1 for none).
    void choose(int index);

    QListWidget *list() const { return lb_Connections; }
    QLineEdit *nameBox() const { return edt_Name; }
    QComboBox *driverList() const { return cb_Driver; }
    QLineEdit *hostBox() const { return edt_Host; }
    QSpinBox *portBox() const { return sb_Port; }
    QLineEdit *databaseBox() const { return edt_Database; }
    QLineEdit *userBox() const { return edt_User; }
    QRadioButton *askButton() const { return rb_Ask; }
    QRadioButton *driverButton() const { return rb_Driver; }

public slots:
    void addConnection();      // "新建"
    void removeConnection();   // "删除"
    void testConnection();     // "测试连接"
    void accept() override;    // "确定": stores the list

private:
    void buildLayout();
    void showCurrent();
    // The form into the current entry; false (with a message) when it is refused.
    bool takeForm();
    void updateDriverControls();

    QString m_programFolder;
    std::vector<DatabaseConnection> m_connections;
    int m_current = -1;

    QListWidget *lb_Connections = nullptr;
    QLineEdit *edt_Name = nullptr;
    QComboBox *cb_Driver = nullptr;
    QLineEdit *edt_Host = nullptr;
    QSpinBox *sb_Port = nullptr;
    QLineEdit *edt_Database = nullptr;
    QPushButton *btn_Database = nullptr;
    QLineEdit *edt_User = nullptr;
    QRadioButton *rb_Ask = nullptr;
    QRadioButton *rb_Driver = nullptr;
};
