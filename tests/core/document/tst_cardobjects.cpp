// Card objects: checked setters, insertion defaults and pictures.
#include "support_fixtures.h"

#include "common/AtomicFile.h"
#include "common/Error.h"
#include "document/InsertDefaults.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestCardObjects : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a barcode type, a value and whether SetBarCode takes it. Types that take
    // digits only refuse a minus sign and letters, but accept blanks around the digits. Code 39
    // takes the same "-1234" that EAN-13 refuses.
    void barcodeValueIsChecked_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("negative number, digits only") << int(barcode::bcCodeEAN13) << "-1234" << false;
        QTest::newRow("letter, digits only") << int(barcode::bcCode_2_5_interleaved) << "12a4" << false;
        QTest::newRow("blanks around digits") << int(barcode::bcCodeEAN13) << " 1234 " << true;
        QTest::newRow("negative number, Code 39") << int(barcode::bcCode39) << "-1234" << true;
        // Taken even though EAN-8 cannot encode three digits: the layout reports that.
        QTest::newRow("wrong length") << int(barcode::bcCodeEAN8) << "123" << true;
    }

    // A refused value must raise KartovoError and leave the code as it was. An accepted value is
    // stored as given, blanks included.
    void barcodeValueIsChecked()
    {
        QFETCH(int, type);
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        TBarCode bar;
        bar.BarType = type;
        // Storing "42" first gives the refused case a known earlier code to check against after
        // the throw.
        bar.SetBarCode(QStringLiteral("42"));
        if (accepted) {
            bar.SetBarCode(value);
            QCOMPARE(bar.BarCode(), value);
            return;
        }
        try {
            bar.SetBarCode(value);
            QFAIL("value accepted");
        } catch (const KartovoError &e) {
            // The message is the offending value followed by ": Barcode must be numeric.", e.g.
            // "12a4: Barcode must be numeric.".
            QCOMPARE(e.message(), value + QStringLiteral(": Barcode must be numeric."));
        }
        QCOMPARE(bar.BarCode(), QStringLiteral("42"));
    }

    // SetBarHeight keeps a value only when it fits the usable extent of the object and stores 0
    // otherwise. With a raised bevel the usable height is 41 - 2 = 39, so 39 is kept and 40
    // becomes 0. With a vertical orientation the limit is the width, 185.
    void barHeightOutsideTheObjectStoresZero_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("bevel");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("stored");
        // The object is 185 x 41.
        QTest::newRow("below 0") << int(toLeftRight) << int(bvNone) << -1 << 0;
        QTest::newRow("inside") << int(toLeftRight) << int(bvNone) << 20 << 20;
        QTest::newRow("full height") << int(toLeftRight) << int(bvNone) << 41 << 41;
        QTest::newRow("above") << int(toLeftRight) << int(bvNone) << 42 << 0;
        QTest::newRow("frame takes 2") << int(toLeftRight) << int(bvRaised) << 40 << 0;
        QTest::newRow("inside frame") << int(toLeftRight) << int(bvRaised) << 39 << 39;
        QTest::newRow("vertical uses the width") << int(toTopBottom) << int(bvNone) << 185 << 185;
        QTest::newRow("vertical above") << int(toBottomTop) << int(bvNone) << 186 << 0;
    }

    void barHeightOutsideTheObjectStoresZero()
    {
        QFETCH(int, orientation);
        QFETCH(int, bevel);
        QFETCH(int, value);
        QFETCH(int, stored);
        TBarCode bar;
        // Orientation and bevel are set before the height because the setter checks the value
        // against them.
        bar.Orientation = orientation;
        bar.BevelOuter = bevel;
        bar.SetBarHeight(value);
        QCOMPARE(bar.BarHeight(), stored);
    }

    void insertionDefaults()
    {
        // These are the values an object gets on insertion, not its class defaults. A loaded
        // barcode, for instance, keeps bvRaised while an inserted one gets bvNone.
        TBarCode bar;
        ApplyInsertDefaults(bar);
        QCOMPARE(bar.BevelOuter, int(bvNone));
        QVERIFY(bar.AutoWidth);
        QCOMPARE(bar.BarCode(), QStringLiteral("12345678"));
        QCOMPARE(bar.TextShow, int(tsBarCode));
        QCOMPARE(bar.BarType, int(barcode::bcCode39));

        TAALabel text;
        ApplyInsertDefaults(text);
        QCOMPARE(text.Caption, QStringLiteral("新建文本"));
        QCOMPARE(text.Font.Name, QStringLiteral("宋体"));
        QCOMPARE(text.Font.Size, 12);
        QVERIFY(text.AutoSize);
        QVERIFY(text.Effect.Transparent);
        QCOMPARE(text.Effect.FontEffect.Alpha, 100);

        for (int shape : {stRectangle, stRoundRect, stEllipse, stCircle}) {
            TShape s;
            // The pen is made red first so that the reset to black by ApplyInsertDefaults can be
            // seen for each of the four shapes.
            s.Pen.Color = clRed;
            ApplyInsertDefaults(s, shape);
            QCOMPARE(s.Shape, shape);
            QCOMPARE(s.Pen.Color, clBlack);
        }

        TLMDTechnicalLine line;
        // A technical line is built with spEnd, and insertion changes it to spNoWhere.
        QCOMPARE(line.SignPlaces, int(spEnd));
        ApplyInsertDefaults(line);
        QCOMPARE(line.SignPlaces, int(spNoWhere));
    }

    void imageDefaultsLoadDefaultJpg()
    {
        QTemporaryDir dir;
        const QByteArray jpeg = makePictureBytes("jpg", 16, 12);
        // The file name is in upper case, so the check relies on the default picture being found
        // whatever its letter case.
        WriteFileAtomic(dir.filePath(QStringLiteral("Default.JPG")), jpeg); // any letter case

        TRotateImage image;
        QString error;
        // On success the call returns true, leaves the error text empty and stores the file's
        // bytes unchanged, together with the Stretch and UniqueSize settings.
        QVERIFY(ApplyInsertDefaults(image, dir.path(), &error));
        QVERIFY(error.isEmpty());
        QCOMPARE(image.Picture.bytes(), jpeg);
        QCOMPARE(image.Picture.image().size(), QSize(16, 12));
        QVERIFY(image.Stretch);
        QVERIFY(!image.UniqueSize);
    }

    void imageDefaultsWithoutDefaultJpg()
    {
        QTemporaryDir dir;
        TRotateImage image;
        QString error;
        // Without the picture the call returns false and fills the error text. Stretch and
        // UniqueSize are still applied while the picture stays empty.
        QVERIFY(!ApplyInsertDefaults(image, dir.path(), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(image.Picture.isEmpty());
        QVERIFY(image.Stretch);
        QVERIFY(!image.UniqueSize);
    }

    void pictureKeepsItsFileBytes_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("jpeg") << QByteArray("jpg");
        QTest::newRow("bitmap") << QByteArray("bmp");
        QTest::newRow("png") << QByteArray("png");
    }

    // loadFromFile keeps the exact bytes of the file for each format, and also decodes them (9 x 7
    // here). isBitmap is true for the bmp row alone.
    void pictureKeepsItsFileBytes()
    {
        QFETCH(QByteArray, format);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.") + QString::fromLatin1(format));
        const QByteArray bytes = makePictureBytes(format.constData(), 9, 7);
        WriteFileAtomic(path, bytes);
        CardPicture picture;
        picture.loadFromFile(path);
        QCOMPARE(picture.bytes(), bytes);
        QCOMPARE(picture.image().size(), QSize(9, 7));
        QCOMPARE(picture.isBitmap(), format == "bmp");
    }

    void unreadablePictureKeepsThePrevious_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        // A null QByteArray marks "write no file". QByteArray("") is empty but not null, so the
        // empty-file row does create a file.
        QTest::newRow("missing file") << "missing.jpg" << QByteArray();
        QTest::newRow("empty file") << "empty.jpg" << QByteArray("");
        QTest::newRow("not a picture") << "notes.jpg" << QByteArray("just some text\n");
        // The first 20 bytes of a 40 x 40 JPEG give a file that starts like a picture but cannot
        // be decoded.
        QTest::newRow("cut-off jpeg") << "cut.jpg" << makePictureBytes("jpg", 40, 40).left(20);
    }

    void unreadablePictureKeepsThePrevious()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (!content.isNull())
            WriteFileAtomic(path, content);

        TRotateImage image;
        const QByteArray old = makePictureBytes("png", 5, 5);
        // A 5 x 5 PNG is loaded first, so the failed load can be checked against both its bytes
        // and its decoded size.
        image.Picture.loadFromBytes(old);
        QVERIFY_THROWS_EXCEPTION(KartovoError, image.Picture.loadFromFile(path));
        QCOMPARE(image.Picture.bytes(), old);
        QCOMPARE(image.Picture.image().size(), QSize(5, 5));
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, with no GUI application.
QTEST_GUILESS_MAIN(TestCardObjects)
#include "tst_cardobjects.moc"
