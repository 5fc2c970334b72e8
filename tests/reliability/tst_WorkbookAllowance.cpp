// The CSV reader used to ask for its whole byte allowance in one read, whatever the file's
// size: 200 MB for every file, and nothing at all (an empty sheet) for an allowance larger
// than one QByteArray can hold. It now reads what the file holds.
#include "data/WorkbookReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestWorkbookAllowance : public QObject
{
    Q_OBJECT

private slots:
    void csvReadAsksForWhatTheFileHolds();
};

void TestWorkbookAllowance::csvReadAsksForWhatTheFileHolds()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("名单.csv"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("姓名,编号\r\n张三,1001\r\n");
    f.close();
    WorkbookLimits limits;
    limits.maxUnpackedBytes = 1LL << 40;
    const WorkbookSheet sheet = OpenWorkbook(path, limits)->readSheet(0);
    QCOMPARE(sheet.columns, (QStringList{QStringLiteral("姓名"), QStringLiteral("编号")}));
    QCOMPARE(sheet.rows.size(), size_t(1));
    QCOMPARE(sheet.value(0, 1), QStringLiteral("1001"));
}

QTEST_GUILESS_MAIN(TestWorkbookAllowance)
#include "tst_WorkbookAllowance.moc"
