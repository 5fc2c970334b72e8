/*
 * Builds the database-source form and ties it to the stored connections. The connection combo is
 * filled from the program folder, and takeConnection turns the chosen name into a connection with
 * a password. listTables and accept then run a DatabaseSession on a background work, using copies
 * of that connection and password. The password is cached together with the name it belongs to,
 * and it is forgotten after a failed session or after the connections are edited. accept closes
 * the dialog only once the result's columns have been read.
 */
#include "DatabaseSource_U.h"

#include "Connections_U.h"
#include "DatabasePassword.h"
#include "Dialogs.h"
#include "common/Error.h"
#include "widgets/Progress_U.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TDatabaseSource_F::TDatabaseSource_F(const QString &programFolder, const DatabaseImport &initial, QWidget *parent)
    : QDialog(parent), m_programFolder(programFolder)
{
    setObjectName(QStringLiteral("DatabaseSource_F"));
    setWindowTitle(tr("数据库来源"));
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;

    auto *connectionRow = new QHBoxLayout;
    cb_Connection = new QComboBox(this);
    cb_Connection->setObjectName(QStringLiteral("cb_Connection"));
    auto *manage = new QPushButton(tr("管理连接..."), this);
    manage->setObjectName(QStringLiteral("btn_Connections"));
    connectionRow->addWidget(cb_Connection, 1);
    connectionRow->addWidget(manage);
    form->addRow(tr("连接："), connectionRow);
    connect(manage, &QPushButton::clicked, this, &TDatabaseSource_F::editConnections);
    // Any change of connection empties the table list, since the names in it belonged to the
    // previous connection.
    connect(cb_Connection, &QComboBox::currentIndexChanged, this, [this] { cb_Table->clear(); });

    rb_Table = new QRadioButton(tr("表或视图："), this);
    rb_Table->setObjectName(QStringLiteral("rb_Table"));
    auto *tableRow = new QHBoxLayout;
    cb_Table = new QComboBox(this);
    cb_Table->setObjectName(QStringLiteral("cb_Table"));
    auto *list = new QPushButton(tr("列出表和视图"), this);
    list->setObjectName(QStringLiteral("btn_List"));
    tableRow->addWidget(cb_Table, 1);
    tableRow->addWidget(list);
    form->addRow(rb_Table, tableRow);
    connect(list, &QPushButton::clicked, this, &TDatabaseSource_F::listTables);

    rb_Query = new QRadioButton(tr("SELECT 查询："), this);
    rb_Query->setObjectName(QStringLiteral("rb_Query"));
    edt_Query = new QPlainTextEdit(this);
    edt_Query->setObjectName(QStringLiteral("edt_Query"));
    edt_Query->setTabChangesFocus(true);
    form->addRow(rb_Query, edt_Query);
    // Typing in the query box, or picking a table, checks the matching radio button, so source()
    // follows the part the user last touched.
    connect(edt_Query, &QPlainTextEdit::textChanged, this, [this] { rb_Query->setChecked(true); });
    connect(cb_Table, &QComboBox::activated, this, [this] { rb_Table->setChecked(true); });

    sb_MaxRows = new QSpinBox(this);
    sb_MaxRows->setObjectName(QStringLiteral("sb_MaxRows"));
    // The ranges start at 1; an initial value outside them is clamped by the spin box when it is
    // set below.
    sb_MaxRows->setRange(1, kMaxDatabaseRows);
    form->addRow(tr("最多行数："), sb_MaxRows);
    sb_Timeout = new QSpinBox(this);
    sb_Timeout->setObjectName(QStringLiteral("sb_Timeout"));
    sb_Timeout->setRange(1, kMaxDatabaseTimeoutSeconds);
    sb_Timeout->setSuffix(tr(" 秒"));
    form->addRow(tr("时间上限："), sb_Timeout);

    auto *photoRow = new QHBoxLayout;
    edt_PhotoFolder = new QLineEdit(this);
    edt_PhotoFolder->setObjectName(QStringLiteral("edt_PhotoFolder"));
    edt_PhotoFolder->setPlaceholderText(tr("照片以二进制保存在数据库中时，写入这个文件夹"));
    auto *browse = new QPushButton(QStringLiteral(".."), this);
    browse->setFixedWidth(32);
    photoRow->addWidget(edt_PhotoFolder, 1);
    photoRow->addWidget(browse);
    form->addRow(tr("照片文件夹："), photoRow);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, tr("照片文件夹"), edt_PhotoFolder->text());
        if (!folder.isEmpty())
            edt_PhotoFolder->setText(QDir::toNativeSeparators(folder));
    });
    outer->addLayout(form, 1);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("确定"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("btn_Ok"));
    buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TDatabaseSource_F::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TDatabaseSource_F::reject);
    outer->addWidget(buttons);

    // fillConnections falls back to the first connection when the initial name is not found.
    fillConnections(initial.connection);
    // A non-empty SQL text selects the query button, and otherwise the table button is selected
    // even when no table is stored. setPlainText fires textChanged, which checks rb_Query, so the
    // setChecked call after it is what decides.
    const bool query = !initial.query.sql.isEmpty();
    if (!initial.query.table.isEmpty()) {
        cb_Table->addItem(initial.query.table);
        cb_Table->setCurrentIndex(0);
    }
    edt_Query->setPlainText(initial.query.sql);
    (query ? rb_Query : rb_Table)->setChecked(true);
    sb_MaxRows->setValue(initial.query.maxRows);
    sb_Timeout->setValue(initial.query.timeoutSeconds);
    edt_PhotoFolder->setText(QDir::toNativeSeparators(initial.photoFolder));
    resize(520, 380);
}

void TDatabaseSource_F::fillConnections(const QString &chosen)
{
    // Signals are blocked so that clearing and refilling do not fire currentIndexChanged and empty
    // the table list.
    const QSignalBlocker block(cb_Connection);
    cb_Connection->clear();
    try {
        for (const DatabaseConnection &c : LoadDatabaseConnections(m_programFolder))
            cb_Connection->addItem(c.name);
    } catch (const KartovoError &e) {
        dialogs::error(this, e.message());
    }
    // findText gives -1 for a missing name, and qMax turns that into the first entry; an empty
    // combo stays at -1.
    cb_Connection->setCurrentIndex(qMax(0, cb_Connection->findText(chosen)));
}

void TDatabaseSource_F::editConnections()
{
    TConnections_F dlg(m_programFolder, this);
    if (dlg.exec() == QDialog::Accepted) {
        // The current name stays selected across the refill when it still exists.
        fillConnections(cb_Connection->currentText());
        // A changed connection may need another password.
        m_passwordFor.clear();
        m_password.clear();
    }
}

bool TDatabaseSource_F::takeConnection()
{
    std::optional<DatabaseConnection> c;
    try {
        c = FindDatabaseConnection(m_programFolder, cb_Connection->currentText());
    } catch (const KartovoError &e) {
        dialogs::error(this, e.message());
        return false;
    }
    if (!c) {
        dialogs::information(this, tr("请先在“管理连接...”中建立数据库连接。"));
        return false;
    }
    // The password is asked again when the name differs from the one it was given for, or when the
    // stored connection no longer equals the cached one, for example after its host or user
    // changed in the file.
    if (m_passwordFor != c->name || !(*c == m_connection)) {
        const std::optional<QString> password = AskPasswordFor(this, *c);
        if (!password)
            return false;
        // For a connection that needs no typed password, the empty string is cached like any other
        // password.
        m_password = *password;
        m_passwordFor = c->name;
    }
    m_connection = *c;
    return true;
}

void TDatabaseSource_F::listTables()
{
    if (!takeConnection())
        return;
    BackgroundWork work;
    QStringList names;
    try {
        const DatabaseConnection c = m_connection;
        const QString password = m_password;
        work.run([&] { names = DatabaseSession(c, password).tables(); }, BackgroundWork::Input::Held);
    } catch (const KartovoError &e) {
        // A wrong password is asked again next time.
        m_passwordFor.clear();
        dialogs::error(this, e.message());
        return;
    }
    // The previously shown table stays selected if the new list still has it; otherwise the first
    // name is chosen.
    const QString current = cb_Table->currentText();
    cb_Table->clear();
    cb_Table->addItems(names);
    cb_Table->setCurrentIndex(qMax(0, cb_Table->findText(current)));
    rb_Table->setChecked(true);
}

DatabaseImport TDatabaseSource_F::source() const
{
    // Only one of sql and table is filled, chosen by the checked button. The connection is the one
    // last taken by takeConnection, not the combo's current text.
    DatabaseImport s;
    s.connection = m_connection.name;
    if (rb_Query->isChecked())
        s.query.sql = edt_Query->toPlainText();
    else
        s.query.table = cb_Table->currentText();
    s.query.maxRows = sb_MaxRows->value();
    s.query.timeoutSeconds = sb_Timeout->value();
    // The folder is trimmed and stored with forward slashes.
    s.photoFolder = QDir::fromNativeSeparators(edt_PhotoFolder->text().trimmed());
    return s;
}

void TDatabaseSource_F::accept()
{
    // The table choice and the SELECT text are checked before any password is asked or the
    // database is reached.
    if (rb_Table->isChecked() && cb_Table->currentText().isEmpty()) {
        dialogs::information(this, tr("请选择表或视图，或输入 SELECT 查询。"));
        return;
    }
    if (rb_Query->isChecked())
        if (const QString problem = SelectStatementProblem(edt_Query->toPlainText()); !problem.isEmpty()) {
            dialogs::information(this, problem);
            return;
        }
    if (!takeConnection())
        return;
    BackgroundWork work;
    QStringList columns;
    try {
        const DatabaseConnection c = m_connection;
        const QString password = m_password;
        const DatabaseQuery query = source().query;
        // Reading the columns proves that the connection, password and query work before the
        // dialog closes; the query is the same one that source() returns afterwards.
        work.run([&] { columns = DatabaseSession(c, password).columns(query); }, BackgroundWork::Input::Held);
    } catch (const KartovoError &e) {
        // As in listTables, a failure forgets the password so that the next attempt asks again.
        m_passwordFor.clear();
        dialogs::error(this, e.message());
        return;
    }
    // m_columns is set only on success, so a failed OK leaves the earlier columns in place.
    m_columns = columns;
    QDialog::accept();
}
