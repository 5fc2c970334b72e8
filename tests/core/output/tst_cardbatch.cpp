// Batches of cards for print and preview: record order, fitted size, JPEG output, cancel,
// errors from the receiver, and the same cards whatever the number of threads.
#include "support_output.h"

#include "common/Error.h"
#include "output/CardBatch.h"
#include "output/JpegIO.h"
#include "photo/PhotoDecode.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Each row gets its own hue in steps of 47 degrees, wrapping at 360 (row 2 gets hue 94). This lets
// the photo area of a card show which record it came from.
QColor rowColor(int row)
{
    return QColor::fromHsv((row * 47) % 360, 255, 230);
}

} // namespace

class TestCardBatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cardsComeInRecordOrder_data();
    void cardsComeInRecordOrder();
    void fittedJpegCards();
    void cancelStopsAfterAPrefix();
    void receiverErrorStopsTheBatch();

private:
    QTemporaryDir m_dir;
    ClientDataSet m_table;
    // Built once in initTestCase and shared by every test, as is m_table, whose cursor
    // cardsComeInRecordOrder moves and must restore.
    std::unique_ptr<CardTemplate> m_card;
};

void TestCardBatch::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QList<QVariantList> rows;
    // Each row has name 持卡人i, number 5000+i, and the path of a JPEG in rowColor(i) written into
    // the temporary folder.
    for (int i = 0; i < 23; ++i)
        rows.append({QStringLiteral("持卡人%1").arg(i), 5000 + i,
                     writePhoto(m_dir.filePath(QStringLiteral("%1.jpg").arg(i)), rowColor(i))});
    m_table = makeTable({{QStringLiteral("姓名"), FieldType::ftString}, {QStringLiteral("编号"), FieldType::ftInteger},
                         {QStringLiteral("照片"), FieldType::ftString}},
                        rows);
    // The template comes from the saved content of makeCardPage, whose objects carry the three
    // field names of the table as hints.
    m_card = std::make_unique<CardTemplate>(makeCardPage()->SaveContent());
}

void TestCardBatch::cardsComeInRecordOrder_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("rows");
    // An empty expected list with a count of 23 is filled with rows 0..22 in the test itself. For
    // "nothing" the count is 4, so the list stays empty.
    QTest::newRow("all") << 0 << 23 << QList<int>{};
    QTest::newRow("a sheet in the middle") << 8 << 4 << QList<int>{8, 9, 10, 11};
    // A count reaching past the end is clipped: starting at 21 and asking for 10 yields only rows
    // 21 and 22.
    QTest::newRow("past the end") << 21 << 10 << QList<int>{21, 22};
    QTest::newRow("nothing") << 23 << 4 << QList<int>{};
}

void TestCardBatch::cardsComeInRecordOrder()
{
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(QList<int>, rows);
    if (count == 23)
        for (int i = 0; i < 23; ++i)
            rows << i;
    // The cursor is moved to record 5 before rendering; the last check expects RenderCards to
    // leave it there.
    m_table.setRecNo(5);

    // The same batch is rendered with one thread and then with three. The images of both runs must
    // be identical and in the same order.
    QList<QImage> byThreads[2];
    for (int t = 0; t < 2; ++t) {
        CardBatchOptions options;
        options.threads = t == 0 ? 1 : 3;
        QList<int> delivered;
        QList<int> progress;
        options.progress = [&](int done, int total) {
            // The total reported to progress must be the number of cards actually rendered, not
            // the count asked for.
            QCOMPARE(total, int(rows.size()));
            progress << done;
        };
        // The return value, the order in which the receiver sees rows and the last progress value
        // must all match the expected rows. With the default output, card.jpeg stays empty.
        const int n = RenderCards(*m_card, m_table, first, count, options, [&](RenderedCard &card) {
            delivered << card.row;
            byThreads[t] << card.image;
            QVERIFY(card.jpeg.isEmpty());
        });
        QCOMPARE(n, int(rows.size()));
        QCOMPARE(delivered, rows);
        if (!rows.isEmpty())
            QCOMPARE(progress.last(), int(rows.size()));
    }
    QCOMPARE(byThreads[1], byThreads[0]);
    for (int i = 0; i < rows.size(); ++i) {
        const QImage &card = byThreads[0].at(i);
        QCOMPARE(card.size(), QSize(240, 150));
        // Matching the photo area against the row's colour shows that each card used its own
        // record.
        QVERIFY(nearColor(averageColor(card, kPhotoRect), rowColor(rows.at(i))));
    }
    QCOMPARE(m_table.recNo(), 5);
}

void TestCardBatch::fittedJpegCards()
{
    CardBatchOptions options;
    options.output = CardBatchOptions::Output::ImageAndJpeg;
    // Each side is capped at its limit on its own. A 240 x 150 card fitted to 120 x 200 becomes
    // 120 x 150, not a proportional 120 x 75.
    options.fitTo = QSize(120, 200);
    int n = 0;
    RenderCards(*m_card, m_table, 0, 3, options, [&](RenderedCard &card) {
        QCOMPARE(card.image.size(), QSize(120, 150));
        const JpegInfo info = ReadJpegInfo(card.jpeg);
        QVERIFY(info.ok);
        QCOMPARE(QSize(info.width, info.height), QSize(120, 150));
        QCOMPARE(info.components, 3);
        ++n;
    });
    QCOMPARE(n, 3);

    // Jpeg-only output leaves card.image null and encodes the full card size with the page's 300
    // dpi.
    options.output = CardBatchOptions::Output::Jpeg;
    options.fitTo = QSize();
    RenderCards(*m_card, m_table, 0, 1, options, [&](RenderedCard &card) {
        QVERIFY(card.image.isNull());
        const JpegInfo info = ReadJpegInfo(card.jpeg);
        QCOMPARE(QSize(info.width, info.height), QSize(240, 150));
        QCOMPARE(info.xDensity, 300);
    });
}

void TestCardBatch::cancelStopsAfterAPrefix()
{
    // Cancel is set from inside the receiver at the fourth card. With two threads, more cards may
    // already be under way, so any count from 4 to 22 is accepted. The cards delivered must still
    // be exactly rows 0..n-1 in order.
    std::atomic_bool cancel{false};
    CardBatchOptions options;
    options.threads = 2;
    options.cancel = &cancel;
    QList<int> delivered;
    const int n = RenderCards(*m_card, m_table, 0, 23, options, [&](RenderedCard &card) {
        delivered << card.row;
        if (delivered.size() == 4)
            cancel = true;
    });
    QCOMPARE(n, int(delivered.size()));
    QVERIFY(n >= 4 && n < 23);
    for (int i = 0; i < n; ++i)
        QCOMPARE(delivered.at(i), i);
}

void TestCardBatch::receiverErrorStopsTheBatch()
{
    // The check runs with one thread and with two. The exception thrown by the receiver on the
    // fifth card must leave RenderCards with its message intact, and no further card may reach the
    // receiver.
    for (int threads : {1, 2}) {
        CardBatchOptions options;
        options.threads = threads;
        int delivered = 0;
        try {
            RenderCards(*m_card, m_table, 0, 23, options, [&](RenderedCard &) {
                if (++delivered == 5)
                    throw KartovoError(QStringLiteral("磁盘已满"));
            });
            QFAIL("no error");
        } catch (const KartovoError &e) {
            QCOMPARE(e.message(), QStringLiteral("磁盘已满"));
        }
        QCOMPARE(delivered, 5);
    }
}

QTEST_MAIN(TestCardBatch)
#include "tst_cardbatch.moc"
