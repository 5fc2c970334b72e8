/*
 * Edits the list of database connections of a program folder in a master–detail dialog.
 * m_connections is the working copy, lb_Connections mirrors its names row for row, and m_current
 * is the row the form shows (-1 for none). takeForm validates the form and writes it back into
 * m_connections before the selection moves, a connection is added or tested, or the dialog is
 * accepted; a refusal keeps the current row. Nothing is written until accept saves the whole list.
 */
#include "Connections_U.h"

#include "DatabasePassword.h"
#include "Dialogs.h"
#include "common/Error.h"
#include "data/DatabaseSource.h"
#include "widgets/Progress_U.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TConnections_F::TConnections_F(const QString &programFolder, QWidget *parent)
    : QDialog(parent), m_programFolder(programFolder)
{
    setObjectName(QStringLiteral("Connections_F"));
    setWindowTitle(tr("数据库连接"));
    try {
        // A load failure is reported and the dialog still opens, with the list left as it was
        // constructed.
        m_connections = LoadDatabaseConnections(programFolder);
    } catch (const KartovoError &e) {
        dialogs::error(this, e.message());
    }
    buildLayout();
    for (const DatabaseConnection &c : m_connections)
        lb_Connections->addItem(c.name);
    // Index -1 is chosen for an empty list, which clears and disables the form.
    choose(m_connections.empty() ? -1 : 0);
}

void TConnections_F::buildLayout()
{
    auto *outer = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    lb_Connections = new QListWidget(this);
    lb_Connections->setObjectName(QStringLiteral("lb_Connections"));
    left->addWidget(lb_Connections, 1);
    auto *listButtons = new QHBoxLayout;
    auto *add = new QPushButton(tr("新建"), this);
    add->setObjectName(QStringLiteral("btn_New"));
    auto *remove = new QPushButton(tr("删除"), this);
    remove->setObjectName(QStringLiteral("btn_Delete"));
    listButtons->addWidget(add);
    listButtons->addWidget(remove);
    left->addLayout(listButtons);
    body->addLayout(left, 2);
    connect(add, &QPushButton::clicked, this, &TConnections_F::addConnection);
    connect(remove, &QPushButton::clicked, this, &TConnections_F::removeConnection);
    connect(lb_Connections, &QListWidget::currentRowChanged, this, [this](int row) {
        // A change to the row already shown needs no work.
        if (row == m_current)
            return;
        // When the form fails validation, the list goes back to the old row with its signals
        // blocked, so this handler does not run again for the revert.
        if (m_current >= 0 && !takeForm()) {
            const QSignalBlocker block(lb_Connections);
            lb_Connections->setCurrentRow(m_current);
            return;
        }
        m_current = row;
        showCurrent();
    });

    auto *form = new QFormLayout;
    edt_Name = new QLineEdit(this);
    edt_Name->setObjectName(QStringLiteral("edt_Name"));
    form->addRow(tr("名称："), edt_Name);
    cb_Driver = new QComboBox(this);
    cb_Driver->setObjectName(QStringLiteral("cb_Driver"));
    for (const DatabaseDriverInfo &d : DatabaseDrivers()) {
        // Drivers that are not available stay selectable but are labelled with the package they
        // need.
        const QString text = DatabaseDriverAvailable(d.driver) ? d.title : tr("%1（未安装 %2）").arg(d.title, d.package);
        cb_Driver->addItem(text, d.driver);
    }
    form->addRow(tr("驱动："), cb_Driver);
    connect(cb_Driver, &QComboBox::currentIndexChanged, this, &TConnections_F::updateDriverControls);
    edt_Host = new QLineEdit(this);
    edt_Host->setObjectName(QStringLiteral("edt_Host"));
    form->addRow(tr("主机："), edt_Host);
    sb_Port = new QSpinBox(this);
    sb_Port->setObjectName(QStringLiteral("sb_Port"));
    // 0, the lowest value, shows as "默认" through the special value text.
    sb_Port->setRange(0, 65535);
    sb_Port->setSpecialValueText(tr("默认"));
    form->addRow(tr("端口："), sb_Port);
    auto *databaseRow = new QHBoxLayout;
    edt_Database = new QLineEdit(this);
    edt_Database->setObjectName(QStringLiteral("edt_Database"));
    btn_Database = new QPushButton(QStringLiteral(".."), this);
    btn_Database->setFixedWidth(32);
    databaseRow->addWidget(edt_Database, 1);
    databaseRow->addWidget(btn_Database);
    form->addRow(tr("数据库："), databaseRow);
    connect(btn_Database, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, tr("选择数据库文件"), edt_Database->text());
        if (!file.isEmpty())
            edt_Database->setText(file);
    });
    edt_User = new QLineEdit(this);
    edt_User->setObjectName(QStringLiteral("edt_User"));
    form->addRow(tr("用户名："), edt_User);
    rb_Ask = new QRadioButton(tr("每次导入时输入"), this);
    rb_Ask->setObjectName(QStringLiteral("rb_Ask"));
    rb_Driver = new QRadioButton(tr("由驱动提供（如 .pgpass、ODBC 数据源）"), this);
    rb_Driver->setObjectName(QStringLiteral("rb_Driver"));
    auto *passwordBox = new QVBoxLayout;
    passwordBox->addWidget(rb_Ask);
    passwordBox->addWidget(rb_Driver);
    form->addRow(tr("密码："), passwordBox);
    auto *test = new QPushButton(tr("测试连接"), this);
    test->setObjectName(QStringLiteral("btn_Test"));
    form->addRow(QString(), test);
    connect(test, &QPushButton::clicked, this, &TConnections_F::testConnection);
    body->addLayout(form, 3);
    outer->addLayout(body, 1);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("确定"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("btn_Ok"));
    buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TConnections_F::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TConnections_F::reject);
    outer->addWidget(buttons);
    resize(560, 340);
}

void TConnections_F::updateDriverControls()
{
    const DatabaseDriverInfo *d = FindDatabaseDriver(cb_Driver->currentData().toString());
    // A driver not found is treated as a server database.
    const bool file = d && d->fileDatabase;
    for (QWidget *w : {static_cast<QWidget *>(edt_Host), static_cast<QWidget *>(sb_Port), static_cast<QWidget *>(edt_User),
                       static_cast<QWidget *>(rb_Ask), static_cast<QWidget *>(rb_Driver)})
        w->setEnabled(!file && m_current >= 0);
    btn_Database->setVisible(file);
}

void TConnections_F::choose(int index)
{
    lb_Connections->setCurrentRow(index);
    // Set here as well because setCurrentRow emits no signal when the list is already on index.
    m_current = index;
    showCurrent();
}

void TConnections_F::showCurrent()
{
    const bool any = m_current >= 0 && m_current < int(m_connections.size());
    // With no current row, the form is cleared from a default DatabaseConnection.
    const DatabaseConnection c = any ? m_connections[size_t(m_current)] : DatabaseConnection{};
    for (QWidget *w : {static_cast<QWidget *>(edt_Name), static_cast<QWidget *>(cb_Driver), static_cast<QWidget *>(edt_Database)})
        w->setEnabled(any);
    edt_Name->setText(c.name);
    // An empty driver shows as QPSQL. A driver missing from the combo makes findData return -1,
    // which is clamped to the first entry.
    cb_Driver->setCurrentIndex(qMax(0, cb_Driver->findData(c.driver.isEmpty() ? QStringLiteral("QPSQL") : c.driver)));
    edt_Host->setText(c.host);
    sb_Port->setValue(c.port);
    edt_Database->setText(c.database);
    edt_User->setText(c.user);
    (c.password == PasswordSource::Ask ? rb_Ask : rb_Driver)->setChecked(true);
    updateDriverControls();
}

bool TConnections_F::takeForm()
{
    // With no connection selected there is nothing to take, so it succeeds.
    if (m_current < 0 || m_current >= int(m_connections.size()))
        return true;
    DatabaseConnection c;
    c.name = edt_Name->text().trimmed();
    c.driver = cb_Driver->currentData().toString();
    c.host = edt_Host->text().trimmed();
    c.port = sb_Port->value();
    c.database = edt_Database->text().trimmed();
    c.user = edt_User->text().trimmed();
    c.password = rb_Driver->isChecked() ? PasswordSource::Driver : PasswordSource::Ask;
    QString problem = DatabaseConnectionProblem(c);
    // Names must be unique ignoring case, so "Main" and "main" clash. This check runs only when
    // DatabaseConnectionProblem found nothing.
    for (size_t i = 0; problem.isEmpty() && i < m_connections.size(); ++i)
        if (int(i) != m_current && m_connections[i].name.compare(c.name, Qt::CaseInsensitive) == 0)
            problem = tr("已有名为“%1”的连接。").arg(c.name);
    if (!problem.isEmpty()) {
        dialogs::information(this, problem);
        return false;
    }
    m_connections[size_t(m_current)] = c;
    // The list item's text is kept equal to the stored name.
    lb_Connections->item(m_current)->setText(c.name);
    return true;
}

void TConnections_F::addConnection()
{
    // An invalid current form blocks adding.
    if (!takeForm())
        return;
    DatabaseConnection c;
    c.driver = QStringLiteral("QPSQL");
    c.host = QStringLiteral("localhost");
    // Picks the first free numbered name: with 连接1 and 连接2 taken, it gives 连接3.
    for (int n = 1;; ++n) {
        c.name = tr("连接%1").arg(n);
        bool taken = false;
        for (const DatabaseConnection &o : m_connections)
            taken = taken || o.name.compare(c.name, Qt::CaseInsensitive) == 0;
        if (!taken)
            break;
    }
    m_connections.push_back(c);
    lb_Connections->addItem(c.name);
    // Cleared so the row handler that choose triggers does not take the form again into the
    // previous row.
    m_current = -1;
    choose(int(m_connections.size()) - 1);
    edt_Name->setFocus();
    edt_Name->selectAll();
}

void TConnections_F::removeConnection()
{
    if (m_current < 0)
        return;
    m_connections.erase(m_connections.begin() + m_current);
    const int row = m_current;
    // Cleared before the list changes, so the row handler does not write the deleted connection's
    // form into the row that shifts into its place.
    m_current = -1;
    delete lb_Connections->takeItem(row);
    // Selects the row that took the removed one's place, or the new last row. Removing index 2 of
    // 3 selects index 1; emptying the list gives -1 and a disabled form.
    choose(qMin(row, int(m_connections.size()) - 1));
}

void TConnections_F::testConnection()
{
    // Edits are validated and stored first, and the test uses that stored copy.
    if (!takeForm() || m_current < 0)
        return;
    const DatabaseConnection c = m_connections[size_t(m_current)];
    const std::optional<QString> password = AskPasswordFor(this, c);
    // An empty optional means the password prompt was cancelled.
    if (!password)
        return;
    BackgroundWork work;
    int tables = 0;
    try {
        // Opening the session and listing tables both run inside BackgroundWork. A KartovoError
        // that reaches here is shown and ends the test.
        work.run([&] { tables = int(DatabaseSession(c, *password).tables().size()); }, BackgroundWork::Input::Held);
    } catch (const KartovoError &e) {
        dialogs::error(this, e.message());
        return;
    }
    dialogs::information(this, tr("连接成功：有 %1 个表和视图。").arg(tables));
}

void TConnections_F::accept()
{
    // A form that fails validation keeps the dialog open.
    if (!takeForm())
        return;
    try {
        SaveDatabaseConnections(m_programFolder, m_connections);
    } catch (const KartovoError &e) {
        dialogs::error(this, e.message());
        // A failed save keeps the dialog open, so the edits are not lost.
        return;
    }
    QDialog::accept();
}
