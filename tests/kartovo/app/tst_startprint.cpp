// Kartovo started by the data editor's "打印选中的记录...": the command line is checked part by
// part, and a good one opens the template and goes straight to its print with the table chosen
// and the records filled in.
#include "support_window.h"

#include "app/Main_U.h"
#include "app/StartPrint.h"
#include "common/FileLock.h"
#include "fields/SelectTable_U.h"
#include "printing/PrintRunOptions_U.h"

#include "common/Error.h"
#include "store/ClientDataSet.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// The template "证件/工 卡.tml" with two pages and, in its table folder, the tables "人员" (8
// records) and "老师" (2 records).
struct StartFixture
{
    StartFixture()
    {
        templatePath = writeSampleTemplate(folder.file(QStringLiteral("template/证件")), QStringLiteral("工 卡"),
                                           {QStringLiteral("正面"), QStringLiteral("背面")});
        QDir().mkpath(folder.file(QStringLiteral("table/证件/工 卡")));
        writeTable(QStringLiteral("人员"), 8);
        writeTable(QStringLiteral("老师"), 2);
    }
    void writeTable(const QString &name, int records)
    {
        ClientDataSet t;
        t.addFieldDef(QStringLiteral("name"), FieldType::ftString, 20);
        t.createDataSet();
        for (int i = 0; i < records; ++i)
            t.appendRow({QStringLiteral("r%1").arg(i + 1)});
        t.saveToFile(folder.file(QStringLiteral("table/证件/工 卡/") + name + QStringLiteral(".DBF")));
    }
    // As the data editor passes them once the program folder option is taken out.
    QStringList arguments(const QString &table, const QString &records) const
    {
        return {QStringLiteral("--print"), table, QStringLiteral("--records"), records, templatePath};
    }

    ProgramFolder folder;
    QString templatePath;
};

} // namespace

class TestStartPrint : public QObject
{
    Q_OBJECT
private slots:
    void refused_data();
    void refused();
    void accepted();
    void opensThePrint();
};

void TestStartPrint::refused_data()
{
    QTest::addColumn<QStringList>("arguments");   // "@" stands for the template's path
    QTest::addColumn<QString>("message");          // a part of the message
    QTest::newRow("no such table") << QStringList{"--print", "学生", "@"} << "模板“工 卡”没有名为“学生”的数据表";
    QTest::newRow("table of another folder") << QStringList{"--print", "../人员", "@"} << "模板“工 卡”没有名为“../人员”";
    QTest::newRow("record beyond the table") << QStringList{"--print", "人员", "--records", "3,5-9", "@"}
                                             << "要打印的记录“3,5-9”无效：记录 9 超出数据表";
    QTest::newRow("not a range") << QStringList{"--print", "人员", "--records", "3;5", "@"} << "要打印的记录“3;5”无效";
    QTest::newRow("records without print") << QStringList{"--records", "1", "@"} << "命令行参数 --records 只能和 --print";
    QTest::newRow("print without table") << QStringList{"--print", "--records", "1", "@"} << "命令行参数 --print 后面缺少值";
    QTest::newRow("no template") << QStringList{"--print", "人员"} << "打印需要恰好一个模板文件";
    QTest::newRow("two templates") << QStringList{"--print", "人员", "@", "@"} << "打印需要恰好一个模板文件";
    QTest::newRow("template missing") << QStringList{"--print", "人员", "template/证件/无.tml"} << "不是模板库";
    QTest::newRow("outside the library") << QStringList{"--print", "人员", "elsewhere.tml"} << "不是模板库";
    QTest::newRow("out through ..") << QStringList{"--print", "人员", "template/../elsewhere.tml"} << "不是模板库";
    QTest::newRow("not a template file") << QStringList{"--print", "人员", "table/证件/工 卡/人员.DBF"} << "不是模板库";
}

// Whatever comes in is checked before any window opens; nothing is written.
void TestStartPrint::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    StartFixture f;
    // Files the arguments name, so that only their place is wrong.
    QVERIFY(writeBytes(f.folder.file(QStringLiteral("elsewhere.tml")), readBytes(f.templatePath)));
    for (QString &a : arguments) {
        if (a == QLatin1String("@"))
            a = f.templatePath;
        else if (a.contains(QLatin1Char('/')) && !a.startsWith(QLatin1String("..")))
            a = f.folder.file(a);
        else if (a == QLatin1String("elsewhere.tml"))
            a = f.folder.file(a);
    }
    try {
        ParseStartPrint(arguments, f.folder.path());
        QFAIL("accepted");
    } catch (const KartovoError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
}

void TestStartPrint::accepted()
{
    StartFixture f;
    QVERIFY(!ParseStartPrint({f.templatePath}, f.folder.path()));   // a template to open, no print
    const std::optional<StartPrintRequest> r = ParseStartPrint(f.arguments(QStringLiteral("人员"), QStringLiteral("3,5-7")),
                                                               f.folder.path());
    QVERIFY(r);
    QCOMPARE(r->templatePath, f.templatePath);
    QCOMPARE(r->tableName, QStringLiteral("人员"));
    QCOMPARE(r->records, QStringLiteral("3,5-7"));
}

// The arguments the data editor gives: the template opens, "选择打印数据" offers the table
// (not the first one) and "打印选项" has the records filled in; the person goes on from there.
// The designer that started the data editor has the template open: this one reads it without
// taking its lock, stays out of the recent list, and closes when the print is over.
void TestStartPrint::opensThePrint()
{
    StartFixture f;
    MessageLog log;
    const std::optional<StartPrintRequest> request = ParseStartPrint(f.arguments(QStringLiteral("老师"), QStringLiteral("2")),
                                                                     f.folder.path());
    QVERIFY(request);
    QString chosenTable;
    QString records;
    bool someRecords = false;
    OnDialog<TSelectTable_F> select([&](TSelectTable_F *d) {
        chosenTable = d->tableName();
        d->accept();
    });
    QString holderDuringPrint = QStringLiteral("not asked");
    OnDialog<PrintRunOptionsDialog> options([&](PrintRunOptionsDialog *d) {
        holderDuringPrint = FileWriteLock::holderOf(f.templatePath);
        records = d->rangeEdit()->text();
        someRecords = !d->allRecords()->isChecked();
        QVERIFY(d->take());
        QCOMPARE(d->options().rows, std::vector<int>{1});
        d->reject();
    });
    TMain_F w;
    w.setStartPrint(*request);
    w.show();
    QTRY_VERIFY(options.ran());
    QVERIFY(select.ran());
    QVERIFY2(log.messages.isEmpty(), qPrintable(log.texts().join('\n')));
    QCOMPARE(w.document().name(), QStringLiteral("工 卡"));
    QCOMPARE(chosenTable, QStringLiteral("老师"));
    QCOMPARE(records, QStringLiteral("2"));
    QVERIFY(someRecords);
    QCOMPARE(holderDuringPrint, QString());
    QTRY_VERIFY(!w.isVisible());
    QVERIFY(!w.HistoryList().contains(f.templatePath));
}

QTEST_MAIN(TestStartPrint)
#include "tst_startprint.moc"
