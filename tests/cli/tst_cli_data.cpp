// Designing with the data from the command line: a badge printed with card numbers counted per
// card (copies from a field), an expiry date, a band coloured by department, a stamp only for
// visitors and names that fit their box, each read back from the PDF by poppler (text, pixels)
// and ZXing (the number as a Code 128); numbers that go on across runs and survive a killed
// run; the check listing what would come out wrong; and JSON templates with the new keys.
#include "support/BadgeFixture.h"
#include "support_cli.h"

#include "output/RunCards.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <csignal>

namespace {

const QString kLong = QStringLiteral("欧阳娜娜·阿卜杜热西提买买提明");

std::vector<badge::Person> people()
{
    return {{QStringLiteral("王小明"), QStringLiteral("行政部"), QStringLiteral("员工"), QStringLiteral("2026-01-31"), QStringLiteral("1")},
            {kLong, QStringLiteral("研发部"), QStringLiteral("访客"), QStringLiteral("2024-02-29"), QStringLiteral("2")},
            {QStringLiteral("李四"), QStringLiteral("销售部"), QStringLiteral("员工"), QStringLiteral("2020-05-05"), QStringLiteral("0")},
            {QStringLiteral("赵六"), QStringLiteral("行政部"), QStringLiteral("访客"), QStringLiteral("2023/12/31"), QString()}};
}

QStringList args(const badge::Fixture &f, const QString &command)
{
    return {command, QStringLiteral("--template"), f.templatePath(), QStringLiteral("--table"), QStringLiteral("人员")};
}

QString squeezed(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

} // namespace

class TestCliData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!badge::popplerAvailable())
            QSKIP("poppler-utils is not installed");
    }

    // Four records: one card, two copies, none (数量 0), one (数量 empty). Every card carries
    // its own number in text and in its code, in record order.
    void printsTheBadgeFromTheData_data()
    {
        QTest::addColumn<bool>("vector");
        QTest::newRow("vector") << true;
        QTest::newRow("pictures") << false;
    }

    void printsTheBadgeFromTheData()
    {
        QFETCH(bool, vector);
        badge::Fixture f(people());
        QVERIFY(f.isValid());
        const QString pdf = f.file(QStringLiteral("卡.pdf"));
        QStringList a = args(f, QStringLiteral("print"))
            + QStringList{QStringLiteral("--pdf"), pdf, QStringLiteral("--copies-field"), QStringLiteral("数量")};
        if (vector)
            a << QStringLiteral("--vector");
        const Run r = cli(a);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(badge::pdfPages(pdf), 1);
        QCOMPARE(badge::pdfCodes(pdf, 1), (QStringList{QStringLiteral("000001"), QStringLiteral("000002"),
                                                       QStringLiteral("000003"), QStringLiteral("000004")}));
        // The band by department: 行政部 red, 研发部 blue (both copies), 行政部 red.
        const QList<QColor> bands{badge::kRed, badge::kBlue, badge::kBlue, badge::kRed};
        for (int slot = 0; slot < 4; ++slot) {
            const QColor c = badge::pdfBandColor(pdf, 1, slot);
            QVERIFY2(near(c, bands.at(slot)), qPrintable(QStringLiteral("slot %1: %2").arg(slot).arg(c.name())));
        }
        if (!vector)
            return;   // the rest is read as text
        struct Card
        {
            const char *number;
            QString name;
            const char *expiry;   // 入职日期 + 4 years: a leap day lands on the leap day
            bool stamp;
        };
        const QList<Card> cards{{"编号000001", QStringLiteral("王小明"), "有效期至2030年1月31日", false},
                                {"编号000002", kLong, "有效期至2028年2月29日", true},
                                {"编号000003", kLong, "有效期至2028年2月29日", true},
                                {"编号000004", QStringLiteral("赵六"), "有效期至2027年12月31日", true}};
        for (int slot = 0; slot < 4; ++slot) {
            const Card &c = cards.at(slot);
            const QString text = squeezed(badge::pdfCardText(pdf, 1, slot));
            QVERIFY2(text.contains(QString::fromUtf8(c.number)), qPrintable(text));
            QVERIFY2(text.contains(squeezed(c.name)), qPrintable(text));   // whole, wrapped or not
            QVERIFY2(text.contains(QString::fromUtf8(c.expiry)), qPrintable(text));
            QCOMPARE(text.contains(QStringLiteral("访客")), c.stamp);
        }
    }

    void checkListsWhatWouldComeOutWrong()
    {
        std::vector<badge::Person> list = people();
        list.push_back({QString(60, QChar(u'长')), QStringLiteral("研发部"), QStringLiteral("员工"), QStringLiteral("不记得"),
                        QStringLiteral("2.5")});
        badge::Fixture f(list);
        const Run r = cli(args(f, QStringLiteral("check")) + QStringList{QStringLiteral("--copies-field"), QStringLiteral("数量")});
        QCOMPARE(r.code, 3);
        const QStringList lines = QString::fromUtf8(r.out).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // Only the fifth record is wrong: its copies, its date and its name.
        QVERIFY2(lines.size() == 4, qPrintable(lines.join(u'\n')));
        for (const QString &line : lines.mid(1))
            QVERIFY2(line.startsWith(QStringLiteral("5,")), qPrintable(line));
        QVERIFY2(lines.size() > 1 && lines.at(1).contains(QStringLiteral("份数“2.5”不是整数")), qPrintable(lines.join(u'\n')));
        const QString all = lines.join(u'\n');
        QVERIFY2(all.contains(QStringLiteral("最小字号 8 磅仍放不下")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("“不记得”不是日期")), qPrintable(all));
    }

    // Two runs go on from each other; a run killed half-way leaves the numbers where they were.
    void numbersGoOnAcrossRuns()
    {
        std::vector<badge::Person> many;
        for (int i = 0; i < 400; ++i)
            many.push_back({QStringLiteral("持卡人%1").arg(i + 1), QStringLiteral("研发部"), QStringLiteral("员工"),
                            QStringLiteral("2025-01-01"), QStringLiteral("1")});
        badge::Fixture f(many);
        const auto print = [&](const QString &records, const QString &name) {
            const QString pdf = f.file(name);
            const Run r = cli(args(f, QStringLiteral("print")) + QStringList{QStringLiteral("--pdf"), pdf, QStringLiteral("--records"),
                                                                             records, QStringLiteral("--continue-count")});
            return r.code == 0 ? badge::pdfCodes(pdf, 1) : QStringList{r.err};
        };
        QCOMPARE(print(QStringLiteral("1-3"), QStringLiteral("a.pdf")),
                 (QStringList{QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("000003")}));
        QCOMPARE(print(QStringLiteral("7"), QStringLiteral("b.pdf")), QStringList{QStringLiteral("000004")});
        const QString counters = CounterFilePath(f.templatePath());
        QVERIFY(QFileInfo::exists(counters));
        const QByteArray kept = [&] {
            QFile file(counters);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        // Killed while the PDF of every record is being written.
        QProcess p;
        p.start(QStringLiteral(KARTOVO_CLI_PATH), args(f, QStringLiteral("print"))
                                                        + QStringList{QStringLiteral("--pdf"), f.file(QStringLiteral("all.pdf")),
                                                                      QStringLiteral("--continue-count"), QStringLiteral("--threads"),
                                                                      QStringLiteral("1")});
        QVERIFY(p.waitForStarted());
        QElapsedTimer clock;
        clock.start();
        bool writing = false;
        while (!writing && p.state() == QProcess::Running && clock.elapsed() < 60000) {
            writing = !QDir(f.file(QString())).entryList({QStringLiteral(".kartovo-*.tmp")}, QDir::Files | QDir::Hidden).isEmpty();
            if (!writing)
                QTest::qWait(5);
        }
        if (!writing)
            QSKIP("the print ended before it could be killed");
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished();
        QVERIFY(!QFileInfo::exists(f.file(QStringLiteral("all.pdf"))));
        QFile after(counters);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), kept);
        QCOMPARE(print(QStringLiteral("2"), QStringLiteral("c.pdf")), QStringList{QStringLiteral("000005")});

        // Picture export goes on from the same numbers, and the next print after it.
        const QString out = f.file(QStringLiteral("图片"));
        const Run e = cli(args(f, QStringLiteral("export"))
                          + QStringList{QStringLiteral("--out"), out, QStringLiteral("--records"), QStringLiteral("1-2"),
                                        QStringLiteral("--continue-count"), QStringLiteral("--name-field"), QStringLiteral("姓名")});
        QVERIFY2(e.code == 0, qPrintable(e.err));
        QCOMPARE(print(QStringLiteral("3"), QStringLiteral("d.pdf")), QStringList{QStringLiteral("000008")});
    }

    // The keys travel through JSON unchanged; a placeholder that cannot work is refused there.
    void jsonTemplatesCarryTheKeys()
    {
        badge::Fixture f(people());
        const Run exported = cli({QStringLiteral("template"), QStringLiteral("export"), f.templatePath()});
        QVERIFY2(exported.code == 0, qPrintable(exported.err));
        const QString json = f.file(QStringLiteral("t.json"));
        QFile out(json);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(exported.out) == exported.out.size());
        out.close();
        const QString copy = f.file(QStringLiteral("template/证件/副本.tml"));
        const Run imported = cli({QStringLiteral("template"), QStringLiteral("import"), json, copy});
        QVERIFY2(imported.code == 0, qPrintable(imported.err));
        const Run again = cli({QStringLiteral("template"), QStringLiteral("export"), copy});
        QCOMPARE(again.out, exported.out);
        QVERIFY(exported.out.contains("\"ShowWhen\"") && exported.out.contains("\"ColorMap\"")
                && exported.out.contains("\"ShrinkToFit\""));

        const auto refused = [&](const QByteArray &from, const QByteArray &to) {
            QByteArray bad = exported.out;
            bad.replace(from, to);
            QFile b(json);
            if (!b.open(QIODevice::WriteOnly) || b.write(bad) != bad.size())
                return QString();
            b.close();
            const Run r = cli({QStringLiteral("template"), QStringLiteral("import"), json, copy});
            return r.code != 0 ? r.err : QString();
        };
        QVERIFY2(refused("{计数:1,1,6}", "{计数:1,1}").contains(QStringLiteral("计数应写作")), "counter");
        QVERIFY2(refused("yyyy年M月d日}", "}").contains(QStringLiteral("日期格式")), "date");
        QVERIFY2(refused("\"Op\": \"=\"", "\"Op\": \"like\"").contains(QStringLiteral("like")), "comparison");
    }
};

QTEST_MAIN(TestCliData)
#include "tst_cli_data.moc"
