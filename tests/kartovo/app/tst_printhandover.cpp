// The data editor's print reaching the designer that runs already: "kartovo --print ..." hands
// its request over a real local socket to a listening main window, which checks it as the
// command line is checked and goes to its print; anything else that comes in is refused.
#include "support_window.h"

#include "app/Main_U.h"
#include "app/PrintHandOver.h"
#include "app/StartPrint.h"
#include "fields/SelectTable_U.h"
#include "printing/PrintRunOptions_U.h"

#include "store/ClientDataSet.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocalSocket>
#include <QRadioButton>
#include <QTest>

#include <chrono>
#include <future>

namespace {

// The template "证件/工 卡.tml" with the tables "人员" (8 records) and "老师" (2 records) in its
// table folder, and a second template "证件/其他.tml".
struct HandOverFixture
{
    HandOverFixture()
    {
        const QString templates = folder.file(QStringLiteral("template/证件"));
        templatePath = writeSampleTemplate(templates, QStringLiteral("工 卡"), {QStringLiteral("正面"), QStringLiteral("背面")});
        otherPath = writeSampleTemplate(templates, QStringLiteral("其他"), {QStringLiteral("第一页")});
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
    StartPrintRequest request(const QString &table, const QString &records) const
    {
        return *ParseStartPrint({QStringLiteral("--print"), table, QStringLiteral("--records"), records, templatePath},
                                folder.path());
    }

    ProgramFolder folder;
    QString templatePath;
    QString otherPath;
};

// HandOverPrint as "kartovo --print ..." calls it, from a thread of its own: it waits for the
// answer, which this thread's event loop gives.
bool handOver(const StartPrintRequest &request, const QString &programFolder)
{
    std::future<bool> taken = std::async(std::launch::async, [&] { return HandOverPrint(request, programFolder); });
    bool answered = false;
    [&] { QTRY_VERIFY(answered = taken.wait_for(std::chrono::seconds(0)) == std::future_status::ready); }();
    return answered && taken.get();
}

// One raw request line, as any program of the same user could send it; the answer line.
QByteArray rawRequest(const QString &programFolder, const QByteArray &line)
{
    QLocalSocket socket;
    socket.connectToServer(PrintSocketName(programFolder));
    if (!socket.waitForConnected(1000))
        return "no connection";
    socket.write(line);
    [&] { QTRY_VERIFY(socket.canReadLine()); }();
    return socket.readLine().trimmed();
}

QByteArray printLine(const QStringList &arguments)
{
    QByteArray line = "{\"print\":[";
    for (qsizetype i = 0; i < arguments.size(); ++i)
        line += (i ? "," : "") + ('"' + arguments[i].toUtf8() + '"');
    return line + "]}\n";
}

} // namespace

class TestPrintHandOver : public QObject
{
    Q_OBJECT
private slots:
    void handedToTheRunningDesigner_data();
    void handedToTheRunningDesigner();
    void refused_data();
    void refused();
    void busyOrNobodyListening();
};

void TestPrintHandOver::handedToTheRunningDesigner_data()
{
    QTest::addColumn<bool>("sameTemplateOpen");
    QTest::newRow("its template open") << true;
    QTest::newRow("another template open, unsaved") << false;
}

// The request reaches "打印..." of the running window, the table chosen and the records filled
// in. The window stays, on its own template: an unsaved other template is neither replaced
// nor asked about.
void TestPrintHandOver::handedToTheRunningDesigner()
{
    QFETCH(bool, sameTemplateOpen);
    HandOverFixture f;
    MessageLog log;
    TMain_F w;
    const QString open = sameTemplateOpen ? f.templatePath : f.otherPath;
    w.setStartTemplate(open);
    w.show();
    QCOMPARE(w.document().path(), open);
    if (!sameTemplateOpen)
        w.markModified();
    QVERIFY(w.listenForPrintRequests());
    // Socket of the user's own, for this program folder only.
    const QString socketName = PrintSocketName(f.folder.path());
    QVERIFY(QFileInfo(socketName).isAbsolute());
    QCOMPARE(QFile::permissions(socketName) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    QCOMPARE(PrintSocketName(f.folder.file(QStringLiteral("template/.."))), socketName);
    QVERIFY(PrintSocketName(f.folder.file(QStringLiteral("template"))) != socketName);

    QString chosenTable;
    QStringList pages;
    QString records;
    bool someRecords = false;
    OnDialog<TSelectTable_F> select([&](TSelectTable_F *d) {
        chosenTable = d->tableName();
        for (int i = 0; i < d->ComboBox2()->count(); ++i)
            pages << d->ComboBox2()->itemText(i);
        d->accept();
    });
    OnDialog<PrintRunOptionsDialog> options([&](PrintRunOptionsDialog *d) {
        records = d->rangeEdit()->text();
        someRecords = !d->allRecords()->isChecked();
        d->reject();
    });
    QVERIFY(handOver(f.request(QStringLiteral("老师"), QStringLiteral("2")), f.folder.path()));
    QTRY_VERIFY(options.ran());
    QVERIFY(select.ran());
    QVERIFY2(log.messages.isEmpty(), qPrintable(log.texts().join('\n')));
    QCOMPARE(chosenTable, QStringLiteral("老师"));
    QCOMPARE(pages, (QStringList{QStringLiteral("正面"), QStringLiteral("背面")}));
    QCOMPARE(records, QStringLiteral("2"));
    QVERIFY(someRecords);
    QVERIFY(w.isVisible());
    QCOMPARE(w.document().path(), open);
    QCOMPARE(w.isModified(), !sameTemplateOpen);
}

void TestPrintHandOver::refused_data()
{
    QTest::addColumn<QByteArray>("line");     // "@" stands for the template's path, "~" for the folder's
    QTest::addColumn<QString>("message");      // a part of the answer
    QTest::newRow("not a request") << QByteArray("print 人员\n") << "无法识别的打印请求";
    QTest::newRow("arguments not texts") << QByteArray("{\"print\":[1,2]}\n") << "无法识别的打印请求";
    QTest::newRow("no print") << printLine({"@"}) << "请求中没有要打印的数据表";
    QTest::newRow("no such table") << printLine({"--print", "学生", "@"}) << "模板“工 卡”没有名为“学生”的数据表";
    QTest::newRow("table of another folder") << printLine({"--print", "../人员", "@"}) << "没有名为“../人员”";
    QTest::newRow("record beyond the table") << printLine({"--print", "人员", "--records", "3,5-9", "@"})
                                             << "要打印的记录“3,5-9”无效";
    QTest::newRow("template outside the library") << printLine({"--print", "人员", "~elsewhere.tml"}) << "不是模板库";
    QTest::newRow("out through ..") << printLine({"--print", "人员", "~template/../elsewhere.tml"}) << "不是模板库";
    QTest::newRow("another program folder") << printLine({"--program-folder", "~", "--print", "人员", "@"})
                                            << "打印需要恰好一个模板文件";
}

// What comes in on the socket is checked exactly as the command line is; a refusal is
// answered with the reason and nothing opens.
void TestPrintHandOver::refused()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, message);
    HandOverFixture f;
    QVERIFY(writeBytes(f.folder.file(QStringLiteral("elsewhere.tml")), readBytes(f.templatePath)));
    line.replace("\"@\"", '"' + f.templatePath.toUtf8() + '"');
    line.replace("\"~", '"' + f.folder.path().toUtf8());
    MessageLog log;
    TMain_F w;
    w.setStartTemplate(f.otherPath);
    w.show();
    QVERIFY(w.listenForPrintRequests());
    OnDialog<TSelectTable_F> select([](TSelectTable_F *d) { d->reject(); });
    const QString answer = QString::fromUtf8(rawRequest(f.folder.path(), line));
    QVERIFY2(answer.startsWith(QLatin1String("refused ")) && answer.contains(message), qPrintable(answer));
    QCoreApplication::sendPostedEvents();
    QVERIFY(!select.ran());
    QVERIFY(log.messages.isEmpty());
    QCOMPARE(w.document().path(), f.otherPath);
}

// A designer in the middle of a dialog does not take the print, nor does a folder nobody
// listens for: "kartovo --print" then opens a window of its own. A second designer of the
// same folder leaves the prints to the first.
void TestPrintHandOver::busyOrNobodyListening()
{
    HandOverFixture f;
    const StartPrintRequest request = f.request(QStringLiteral("人员"), QStringLiteral("1-3"));
    QVERIFY(!handOver(request, f.folder.path()));

    MessageLog log;
    TMain_F w;
    w.setStartTemplate(f.templatePath);
    w.show();
    QVERIFY(w.listenForPrintRequests());
    TMain_F second;
    second.setStartTemplate(f.otherPath);
    second.show();
    QVERIFY(!second.listenForPrintRequests());

    QDialog busy(&w);
    busy.setModal(true);
    busy.show();
    QTRY_VERIFY(QApplication::activeModalWidget() == &busy);
    OnDialog<TSelectTable_F> select([](TSelectTable_F *d) { d->reject(); });
    const QString answer = QString::fromUtf8(rawRequest(f.folder.path(), printLine({"--print", "人员", f.templatePath})));
    QVERIFY2(answer.startsWith(QLatin1String("refused ")) && answer.contains(QStringLiteral("正忙")), qPrintable(answer));
    QVERIFY(!handOver(request, f.folder.path()));
    QCoreApplication::sendPostedEvents();
    busy.close();
    QVERIFY(!select.ran());

    // Free again: the same request is taken.
    QVERIFY(handOver(request, f.folder.path()));
    QTRY_VERIFY(select.ran());
}

QTEST_MAIN(TestPrintHandOver)
#include "tst_printhandover.moc"
