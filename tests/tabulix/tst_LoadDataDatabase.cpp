// The import dialog's database source against a real SQLite file (and a PostgreSQL server of
// the test's own): connections edited in
// "数据库连接", a table chosen in "数据库来源", columns bound by name, BLOB photos written, the
// table refreshed with "刷新", and refusals that leave the table file as it was.
#include "Connections_U.h"
#include "DatabasePassword.h"
#include "DatabaseSource_U.h"
#include "LoadData_U.h"
#include "common/AtomicFile.h"
#include "store/ClientDataSet.h"
#include "support/PostgresServer.h"
#include "support/SchoolDatabase.h"
#include "support_tabulix.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

namespace {

const std::vector<FieldDef> kFields{{"name", FieldType::ftString, 40, false},
                                    {"class", FieldType::ftString, 40, false},
                                    {"photo", FieldType::ftString, 255, false}};

void click(QWidget *parent, const char *name)
{
    auto *button = parent->findChild<QPushButton *>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    button->click();
}

} // namespace

class TestLoadDataDatabase : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramFolder> m_program;
    QString m_sqlite;
    QString m_tablePath;

private slots:
    void init()
    {
        m_program.reset();   // the old folder stops being the program folder first
        m_program = std::make_unique<ProgramFolder>();
        m_sqlite = m_program->file(QStringLiteral("学校.sqlite"));
        QString error;
        QVERIFY2(school::createSqlite(m_sqlite, &error), qPrintable(error));
        m_tablePath = m_program->file(QStringLiteral("table/证件/学生.DBF"));
        QDir().mkpath(QFileInfo(m_tablePath).absolutePath());
        writeTable(m_tablePath, kFields, {{QStringLiteral("旧"), QString(), QString()}});
    }

    // A connection made in the dialog is stored without a password; a password written into
    // an ODBC data source is refused.
    void connectionsDialog()
    {
        MessageLog log;
        TConnections_F dlg(m_program->path());
        click(&dlg, "btn_New");
        dlg.nameBox()->setText(QStringLiteral("教务"));
        dlg.driverList()->setCurrentIndex(dlg.driverList()->findData(QStringLiteral("QODBC")));
        dlg.databaseBox()->setText(QStringLiteral("DSN=教务;PWD=secret"));
        click(&dlg, "btn_Ok");
        QVERIFY2(log.last().contains(QStringLiteral("不能写密码")), qPrintable(log.last()));
        QVERIFY(LoadDatabaseConnections(m_program->path()).empty());

        dlg.driverList()->setCurrentIndex(dlg.driverList()->findData(QStringLiteral("QSQLITE")));
        dlg.databaseBox()->setText(m_sqlite);
        click(&dlg, "btn_Test");
        QVERIFY2(log.last().contains(QStringLiteral("连接成功")), qPrintable(log.last()));
        click(&dlg, "btn_Ok");
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        const auto stored = LoadDatabaseConnections(m_program->path());
        QCOMPARE(int(stored.size()), 1);
        QCOMPARE(stored[0].name, QStringLiteral("教务"));
        QCOMPARE(stored[0].database, m_sqlite);
    }

    // Through the windows: the source chosen in "数据库来源", columns bound to fields of the
    // same name, photos named after a column, then "刷新" after the database changed.
    void importAndRefresh()
    {
        SaveDatabaseConnections(m_program->path(), {{QStringLiteral("本地库"), QStringLiteral("QSQLITE"), QString(), 0, m_sqlite,
                                                     QString(), PasswordSource::Driver}});
        const QString photos = m_program->file(QStringLiteral("照片"));
        MessageLog log;
        ClientDataSet table;
        table.loadFromFile(m_tablePath);
        {
            TLoadData_F dlg(table, m_tablePath);
            dlg.setBindableFields({QStringLiteral("name"), QStringLiteral("class"), QStringLiteral("photo")});
            QVERIFY(!dlg.refreshButton()->isEnabled());
            dlg.databaseButton()->setChecked(true);
            OnDialog<TDatabaseSource_F> fill([&](TDatabaseSource_F *source) {
                click(source, "btn_List");
                source->tableList()->setCurrentText(school::tableName());
                source->photoFolderBox()->setText(photos);
                click(source, "btn_Ok");
                if (source->isVisible())
                    source->reject();
            });
            click(&dlg, "BitBtn1");
            QVERIFY(fill.ran());
            QCOMPARE(dlg.bindingNames(), (QStringList{"id", "name", "class", "born", "active", "photo", "notes"}));
            QCOMPARE(dlg.boundFields(), (QStringList{"", "name", "class", "", "", "photo", ""}));
            dlg.sheetList()->setCurrentText(QStringLiteral("name"));
            click(&dlg, "BitBtn2");
            QCOMPARE(log.last(), QStringLiteral("数据导入成功！"));
            QCOMPARE(dlg.importedCount(), 3);
        }
        QCOMPARE(readTableTexts(m_tablePath),
                 (QList<QStringList>{{"旧", "", ""}, {"张三", "一班", "照片/张三.png"}, {"李四", "", ""}, {"王五", "一班", "照片/王五.bmp"}}));
        QCOMPARE(ReadWholeFile(photos + QStringLiteral("/张三.png")), school::pngPhoto());

        // The database changes; "刷新" replaces every record of the table with its rows.
        QString error;
        QVERIFY2(school::createSqlite(m_sqlite, &error), qPrintable(error));
        {
            TLoadData_F dlg(table, m_tablePath);
            QVERIFY(dlg.refreshButton()->isEnabled());
            log.answers = {true};
            click(&dlg, "BitBtn4");
            QCOMPARE(log.last(), QStringLiteral("已从数据库刷新数据表：3 条记录。"));
            QVERIFY(dlg.refreshed());
        }
        QCOMPARE(readTableTexts(m_tablePath).size(), 3);
    }

    // The same import from a PostgreSQL server, whose rows arrive through COPY while the
    // dialog's worker binds them: the records, NULLs and the BLOB photos as from SQLite.
    void importFromPostgres()
    {
        if (PostgresServer::binFolder().isEmpty())
            QSKIP("the PostgreSQL server packages (postgresql) are not installed");
        PostgresServer server;
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        QVERIFY2(school::createInPostgres(server, &error), qPrintable(error));
        const DatabaseConnection c{QStringLiteral("教务"), QStringLiteral("QPSQL"), server.host(), server.port(),
                                   school::databaseName(), school::reader(), PasswordSource::Ask};
        SaveDatabaseConnections(m_program->path(), {c});
        const QString photos = m_program->file(QStringLiteral("照片"));
        DatabaseImport source;
        source.connection = c.name;
        source.query.table = school::tableName();
        source.photoFolder = photos;
        source.photoNameColumn = QStringLiteral("name");
        MessageLog log;
        ClientDataSet table;
        table.loadFromFile(m_tablePath);
        {
            TLoadData_F dlg(table, m_tablePath);
            dlg.setBindableFields({QStringLiteral("name"), QStringLiteral("class"), QStringLiteral("photo")});
            dlg.setDatabaseSource(c, school::readerPassword(), source,
                                  {"id", "name", "class", "born", "active", "photo", "notes"});
            QCOMPARE(dlg.boundFields(), (QStringList{"", "name", "class", "", "", "photo", ""}));
            click(&dlg, "BitBtn2");
            QCOMPARE(log.last(), QStringLiteral("数据导入成功！"));
            QCOMPARE(dlg.importedCount(), 3);
        }
        server.stop();
        QCOMPARE(readTableTexts(m_tablePath),
                 (QList<QStringList>{{"旧", "", ""}, {"张三", "一班", "照片/张三.png"}, {"李四", "", ""}, {"王五", "一班", "照片/王五.bmp"}}));
        QCOMPARE(ReadWholeFile(photos + QStringLiteral("/张三.png")), school::pngPhoto());
        QCOMPARE(ReadWholeFile(photos + QStringLiteral("/王五.bmp")), school::bmpPhoto());
    }

    // A write refused before any connection, and a source that fails at import time: a
    // message naming the source, and the table file as it was.
    void refusals()
    {
        SaveDatabaseConnections(m_program->path(), {{QStringLiteral("本地库"), QStringLiteral("QSQLITE"), QString(), 0, m_sqlite,
                                                     QString(), PasswordSource::Driver}});
        MessageLog log;
        {
            TDatabaseSource_F source(m_program->path(), DatabaseImport{});
            source.queryBox()->setPlainText(QStringLiteral("DELETE FROM students"));
            click(&source, "btn_Ok");
            QVERIFY2(log.last().contains(QStringLiteral("只能执行 SELECT")), qPrintable(log.last()));
            QCOMPARE(source.result(), int(QDialog::Rejected));
        }
        const QByteArray before = ReadWholeFile(m_tablePath);
        ClientDataSet table;
        table.loadFromFile(m_tablePath);
        TLoadData_F dlg(table, m_tablePath);
        const DatabaseConnection c{QStringLiteral("本地库"), QStringLiteral("QSQLITE"), QString(), 0, m_sqlite, QString(), PasswordSource::Driver};
        DatabaseImport source;
        source.connection = c.name;
        source.query.table = school::tableName();
        dlg.setDatabaseSource(c, QString(), source, {QStringLiteral("name"), QStringLiteral("notes")});
        dlg.dxDBGrid1Column2CloseUp(1, QStringLiteral("photo"));   // no folder for the BLOBs
        click(&dlg, "BitBtn2");
        QVERIFY2(log.last().contains(QStringLiteral("请选择存放照片的文件夹")) && log.last().contains(QStringLiteral("本地库")),
                 qPrintable(log.last()));
        QVERIFY(dlg.isVisible() || dlg.result() != QDialog::Accepted);
        QCOMPARE(ReadWholeFile(m_tablePath), before);
    }
};

QTEST_MAIN(TestLoadDataDatabase)
#include "tst_LoadDataDatabase.moc"
