/*
 * Builds the ground the print tests stand on. The fixture writes eight solid 8 x 8 PNGs into its
 * temporary folder, and writeTable fills a table's "photo" field with those picture paths in turn.
 * pageContent and pageRecord give a page whose single stretched image object is bound to that
 * field, so every card shows its record's colour, taken modulo 8. recordOfColour maps a read-back
 * pixel to that record index. onNextModal lets a test drive a dialog that blocks in exec().
 */
#include "support_print.h"

#include "common/Paths.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "store/ClientDataSet.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QSettings>
#include <QImage>
#include <QTimer>

// Polls every 10 ms instead of acting once, because the call that opens the dialog blocks in
// exec(). The timer keeps firing inside that event loop, and it keeps polling until a matching
// dialog is visible.
void onNextModal(const char *className, std::function<void(QDialog *)> action)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    const QByteArray cls(className);
    QObject::connect(timer, &QTimer::timeout, [timer, action, cls] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // inherits() compares through the meta-object, so a subclass of className also matches.
        // The timer is stopped before action runs, so the action fires once even if it spins an
        // event loop. deleteLater defers freeing the timer that is still emitting.
        if (dlg && dlg->inherits(cls.constData()) && dlg->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(dlg);
        }
    });
    timer->start();
}

void useProgramFolder(const QString &folder)
{
    paths::setProgramFolder(folder);
    // Also points user-scope INI settings below the given folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QDir(folder).filePath(QStringLiteral(".user-config")));
}

PrintFixture::PrintFixture()
{
    QDir().mkpath(tableFolder());
    // Eight pictures, one per entry of colourOf, stored at the root of the temporary folder.
    for (int i = 0; i < 8; ++i) {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(colourOf(i));
        const QString path = m_dir.filePath(QStringLiteral("photo%1.png").arg(i));
        img.save(path);
        m_pictures << path;
    }
}

QColor PrintFixture::colourOf(int record)
{
    static const QColor colours[8] = {QColor(200, 0, 0),   QColor(0, 150, 0),   QColor(0, 0, 200),
                                      QColor(200, 200, 0), QColor(0, 180, 180), QColor(180, 0, 180),
                                      QColor(90, 90, 90),  QColor(230, 120, 0)};
    // Example: record 24 gives 24 % 8 = 0, so it gets the same red as record 0.
    return colours[record % 8];
}

QString PrintFixture::writeTable(const QString &name, int records)
{
    ClientDataSet table;
    table.addFieldDef(QStringLiteral("photo"), FieldType::ftString, 250);
    table.createDataSet();
    for (int i = 0; i < records; ++i)
        table.appendRow({m_pictures.at(i % 8)});
    // tableFolder ends in '/', so name "x" becomes ".../table/<template>/x.DBF".
    const QString path = tableFolder() + name + QStringLiteral(".DBF");
    table.saveToFile(path);
    return path;
}

QByteArray PrintFixture::pageContent(QColor background)
{
    TEditor_F page(QStringLiteral("正面"), 100, 60, 72);
    page.Color = RGBColor(background.red(), background.green(), background.blue());
    auto image = std::make_unique<TRotateImage>();
    image->setBounds(QRect(10, 10, 80, 40));
    image->Stretch = true;
    image->UniqueSize = false;
    image->Hint = QStringLiteral("photo");
    page.addObject(std::move(image));
    return page.SaveContent();
}

PageRecord PrintFixture::pageRecord(const QString &name, int rows, int cols, double w, double h, double gap,
                                    double offset)
{
    PageRecord r;
    r.sName = name;
    r.bContext = pageContent();
    r.iWidth = 100;
    r.iHeight = 60;
    r.iRowCount = rows;
    r.iColCount = cols;
    r.fReportWidth = w;
    r.fReportHeight = h;
    r.fColumnGap = gap;
    r.fRowGap = gap;
    r.fMarginLeft = offset;
    r.fMarginTop = offset;
    return r;
}

int recordOfColour(QRgb c, int records)
{
    auto near = [c](const QColor &k) {
        // Sum of channel differences below 60. Example: pixel (205, 5, 0) against (200, 0, 0)
        // gives 5 + 5 + 0 = 10, which counts as near.
        return std::abs(qRed(c) - k.red()) + std::abs(qGreen(c) - k.green()) + std::abs(qBlue(c) - k.blue()) < 60;
    };
    // White is tested first, so an empty slot on white paper reads -1 before any card colour is
    // tried.
    if (near(Qt::white))
        return -1;
    // Only the first min(records, 8) colours count. With records = 3, a pixel of colour 5 gives
    // -2.
    for (int i = 0; i < std::min(records, 8); ++i)
        if (near(PrintFixture::colourOf(i)))
            return i;
    return -2;
}
