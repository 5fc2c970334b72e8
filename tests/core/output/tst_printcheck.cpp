// The check before a run: a table made to hold one problem of each kind gives exactly those,
// a clean table gives nothing.
#include "support_output.h"

#include "output/CardBatch.h"
#include "output/JpegIO.h"
#include "output/PrintCheck.h"
#include "photo/FaceFinder.h"
#include "support/TestPortrait.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestPrintCheck : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<CardTemplate> m_card;

    QString photo(const QString &name, const QColor &c) { return writePhoto(m_dir.filePath(name), c); }

    static ClientDataSet table(const QList<QVariantList> &rows)
    {
        return makeTable({{QStringLiteral("姓名"), FieldType::ftString}, {QStringLiteral("编号"), FieldType::ftString},
                          {QStringLiteral("照片"), FieldType::ftString}},
                         rows);
    }

    static QStringList lines(const std::vector<PrintProblem> &problems)
    {
        QStringList out;
        for (const PrintProblem &p : problems)
            out << QStringLiteral("%1|%2|%3").arg(p.record).arg(p.field, p.problem);
        return out;
    }

private slots:
    void initTestCase()
    {
        // The name box keeps its size (no AutoSize), the code is an EAN-13.
        auto page = makeCardPage();
        auto &name = static_cast<TAALabel &>(*page->objectAt(0));
        name.AutoSize = false;
        auto &code = static_cast<TBarCode &>(*page->objectAt(1));
        code.BarType = barcode::bcCodeEAN13;
        code.SetBarCode(QStringLiteral("590123412345"));
        m_card = std::make_unique<CardTemplate>(*page);
    }

    void oneProblemOfEachKind()
    {
        QFile text(m_dir.filePath(QStringLiteral("bad.jpg")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
        text.close();
        const QString ok = QStringLiteral("590123412345");
        ClientDataSet t = table({
            {QStringLiteral("张三"), ok, photo(QStringLiteral("a.jpg"), Qt::red)},
            {QStringLiteral("李四"), ok, m_dir.filePath(QStringLiteral("missing.jpg"))},
            {QStringLiteral("王五"), ok, m_dir.filePath(QStringLiteral("bad.jpg"))},
            {QStringLiteral("赵六"), QStringLiteral("12345"), photo(QStringLiteral("b.jpg"), Qt::green)},
            {QStringLiteral("一个非常长的名字"), ok, photo(QStringLiteral("c.jpg"), Qt::blue)},
            {QVariant(), ok, photo(QStringLiteral("d.jpg"), Qt::cyan)},
            {QStringLiteral("孙七"), ok, m_dir.filePath(QStringLiteral("a.jpg"))},
        });
        t.setRecNo(3);
        PrintCheckRequest request;
        request.pages = {m_card.get()};
        request.table = &t;
        const QStringList got = lines(CheckPrintRecords(request));
        QCOMPARE(t.recNo(), 3);   // the cursor is put back
        const QStringList expected{
            QStringLiteral("2|照片|图片文件不存在"),
            QStringLiteral("3|照片|无法读取图片文件"),
            QStringLiteral("4|编号|条码无法编码"),
            QStringLiteral("5|姓名|文字超出对象"),
            QStringLiteral("6|姓名|字段为空"),
            QStringLiteral("7|照片|与第 1 条记录使用同一个图片文件"),
        };
        QCOMPARE(got.size(), expected.size());
        for (int i = 0; i < got.size(); ++i)
            QVERIFY2(got.at(i).startsWith(expected.at(i)), qPrintable(got.at(i)));

        // A range looks at those records only; an export also finds file names used twice.
        request.rows = {0, 6};
        request.fileNameField = QStringLiteral("编号");
        const QStringList some = lines(CheckPrintRecords(request));
        QCOMPARE(some.size(), 2);
        QVERIFY(some.at(0).startsWith(QStringLiteral("7|照片|与第 1 条记录")));
        QVERIFY2(some.at(1).startsWith(QStringLiteral("7|编号|图片文件名 \"590123412345\" 与第 1 条记录相同")), qPrintable(some.at(1)));
    }

    void cleanTableAndMissingField()
    {
        ClientDataSet clean = table({{QStringLiteral("张三"), QStringLiteral("590123412345"), photo(QStringLiteral("e.jpg"), Qt::red)},
                                     {QStringLiteral("李四"), QStringLiteral("5901234123457"), photo(QStringLiteral("f.png"), Qt::green)}});
        PrintCheckRequest request;
        request.pages = {m_card.get()};
        request.table = &clean;
        QVERIFY(CheckPrintRecords(request).empty());
        QCOMPARE(PrintProblemsCsv({}), QByteArray("记录,字段,问题\r\n"));

        // A binding the table lacks is said once, for every record.
        ClientDataSet partial = makeTable({{QStringLiteral("姓名"), FieldType::ftString}, {QStringLiteral("编号"), FieldType::ftString}},
                                          {{QStringLiteral("张三"), QStringLiteral("590123412345")}});
        request.table = &partial;
        const std::vector<PrintProblem> problems = CheckPrintRecords(request);
        QCOMPARE(problems.size(), size_t(1));
        QCOMPARE(problems.front().record, 0);
        QCOMPARE(problems.front().field, QStringLiteral("照片"));
        QCOMPARE(PrintProblemsCsv(problems), QByteArray("记录,字段,问题\r\n全部,照片,数据表没有这个字段\r\n"));
        QCOMPARE(PrintProblemsCsv({{3, QStringLiteral("a,b"), QStringLiteral("say \"x\"")}}),
                 QByteArray("记录,字段,问题\r\n3,\"a,b\",\"say \"\"x\"\"\"\r\n"));
    }

    // Composed values ("组合内容", no field bound): a text may come out empty, a code may not.
    void composedValues()
    {
        auto page = makeCardPage();
        auto &name = static_cast<TAALabel &>(*page->objectAt(0));
        name.Hint.clear();
        name.AutoSize = true;
        name.Pattern = QStringLiteral("{姓名}");
        auto &code = static_cast<TBarCode &>(*page->objectAt(1));
        code.Hint.clear();
        code.Pattern = QStringLiteral("{编号}");
        page->objectAt(2)->Hint.clear();
        const CardTemplate card(*page);
        ClientDataSet t = table({{QStringLiteral("张三"), QStringLiteral("A1"), QString()},
                                 {QString(), QStringLiteral("A2"), QString()},
                                 {QStringLiteral("李四"), QString(), QString()}});
        PrintCheckRequest request;
        request.pages = {&card};
        request.table = &t;
        const QStringList got = lines(CheckPrintRecords(request));
        QCOMPARE(got.size(), 1);
        QVERIFY2(got.first().startsWith(QStringLiteral("3|{编号}|字段为空")), qPrintable(got.first()));
    }

    // Codes no scanner reads: cut at their ends by the object or the page, or with bars finer
    // than a dot of the output; each looked at with the value of its record.
    void unreadableCodes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("autoWidth");
        QTest::addColumn<double>("cardWidthMm");   // at 300 dpi; 0: resolution not looked at
        QTest::addColumn<QString>("problem");      // the start of the one problem; empty: none
        QTest::newRow("fits") << "A1" << false << 0.0 << QString();
        QTest::newRow("cut by its object") << "12345678901234567890123456" << false << 0.0 << "条码超出对象";
        QTest::newRow("grows beyond the page") << "1234567890ABCDEFGHIJ1234567890ABCDEF" << true << 0.0 << "条码超出页面";
        QTest::newRow("bars under a dot") << "A1" << false << 10.0 << "条码最细的线条打印出来不到 1 个打印点";
        QTest::newRow("bars of one dot") << "A1" << false << 20.32 << QString();
    }

    void unreadableCodes()
    {
        QFETCH(QString, value);
        QFETCH(bool, autoWidth);
        QFETCH(double, cardWidthMm);
        QFETCH(QString, problem);
        auto page = makeCardPage();   // 240 x 150 pixels at 300 dpi: 20.32 mm wide
        page->objectAt(0)->Hint.clear();
        page->objectAt(2)->Hint.clear();
        auto &code = static_cast<TBarCode &>(*page->objectAt(1));
        code.BarType = barcode::bcCode128B;
        code.Modul = 1;
        code.AutoWidth = autoWidth;
        const CardTemplate card(*page);
        ClientDataSet t = table({{QStringLiteral("张三"), value, QString()}});
        PrintCheckRequest request;
        request.pages = {&card};
        request.table = &t;
        if (cardWidthMm > 0) {
            request.outputDpi = 300;
            request.cardWidthMm = cardWidthMm;
            request.cardHeightMm = cardWidthMm * 150 / 240;
        }
        const QStringList got = lines(CheckPrintRecords(request));
        if (problem.isEmpty()) {
            QVERIFY2(got.isEmpty(), qPrintable(got.join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(got.size(), 1);
            QVERIFY2(got.first().startsWith(QStringLiteral("1|编号|") + problem), qPrintable(got.first()));
        }
    }

    // Photos cropped around a face: one without a face is listed (only for objects in that
    // mode), a missing file only as missing, and the faces found are kept for the print.
    void photosWithoutAFace()
    {
        const QString face = m_dir.filePath(QStringLiteral("portrait.jpg"));
        QFile f(face);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(EncodeJpeg(drawPortrait(800, 600, QPointF(400, 150), 220).image, 90));
        f.close();
        const QString ok = QStringLiteral("590123412345");
        ClientDataSet t = table({{QStringLiteral("张三"), ok, face},
                                 {QStringLiteral("李四"), ok, photo(QStringLiteral("plain.jpg"), Qt::darkGreen)},
                                 {QStringLiteral("王五"), ok, m_dir.filePath(QStringLiteral("gone.jpg"))}});
        auto page = makeCardPage();
        static_cast<TAALabel &>(*page->objectAt(0)).AutoSize = true;
        page->objectAt(1)->Hint.clear();   // the photos only: this number would not fit the code's box
        auto &image = static_cast<TRotateImage &>(*page->objectAt(2));
        PrintCheckRequest request;
        request.table = &t;

        image.FitMode = fmFillCentre;
        CardTemplate centred(*page);
        request.pages = {&centred};
        QCOMPARE(lines(CheckPrintRecords(request)).size(), 1);   // the missing file only

        image.FitMode = fmFillFace;
        CardTemplate faced(*page);
        request.pages = {&faced};
        int lastDone = 0, lastTotal = 0;
        request.progress = [&](int done, int total) { lastDone = done; lastTotal = total; };
        const QStringList got = lines(CheckPrintRecords(request));
        QCOMPARE(lastDone, lastTotal);
        if (!FaceFinderProblem().isEmpty()) {
            // Without the cascades: said once for the field, not per record.
            QCOMPARE(got.size(), 2);
            QVERIFY2(got.at(0).startsWith(QStringLiteral("0|照片|无法查找人脸，照片将按居中裁剪：")), qPrintable(got.at(0)));
            QVERIFY(got.at(1).startsWith(QStringLiteral("3|照片|图片文件不存在")));
            return;
        }
        QCOMPARE(got.size(), 2);
        QCOMPARE(got.at(0), QStringLiteral("2|照片|照片中找不到人脸，将按居中裁剪"));
        QVERIFY(got.at(1).startsWith(QStringLiteral("3|照片|图片文件不存在")));
        const std::optional<FileFace> known = KnownFileFace(face);
        QVERIFY(known && known->face && known->size == QSize(800, 600));
        QVERIFY(known->face->contains(QPointF(400, 150 + 220 * 1.2 * 0.43)));   // between the eyes
    }
};

QTEST_MAIN(TestPrintCheck)
#include "tst_printcheck.moc"
