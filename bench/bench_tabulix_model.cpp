// The data editor on a table of 100 000 records x 10 fields: opening it in the window (load,
// field synchronisation, sheet model, first paint), scrolling, storing and saving, each
// against the dataset store's own load and save of the same file in the same run.
// Run: build-*/bench/bench_tabulix_model (uses the offscreen platform unless told otherwise).
#include "Dialogs.h"
#include "SheetView.h"
#include "XLSheet_U.h"
#include "data/TableFields.h"
#include "data/TableSheetModel.h"
#include "store/ClientDataSet.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kRows = 100000;
constexpr int kFields = 10;

double ms(QElapsedTimer &t)
{
    const double v = t.nsecsElapsed() / 1e6;
    t.restart();
    return v;
}

void writeInputs(const QString &folder, const QString &fieldList)
{
    ClientDataSet fields;
    fields.addFieldDef(QStringLiteral("sName"), FieldType::ftString, 20);
    fields.addFieldDef(QStringLiteral("iSize"), FieldType::ftInteger);
    fields.addFieldDef(QStringLiteral("iControlType"), FieldType::ftInteger);
    fields.createDataSet();
    ClientDataSet table;
    for (int f = 0; f < kFields; ++f) {
        const QString name = QStringLiteral("字段%1").arg(f);
        fields.appendRow({name, 50, 0});
        table.addFieldDef(name, FieldType::ftString, 255);
    }
    fields.saveToFile(fieldList);
    table.createDataSet();
    std::vector<QVariant> row(kFields);
    for (int r = 0; r < kRows; ++r) {
        for (int f = 0; f < kFields; ++f)
            row[size_t(f)] = QStringLiteral("记录%1-值%2").arg(r).arg(f);
        table.appendRow(row);
    }
    table.saveToFile(folder + QStringLiteral("/big.DBF"));
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Messages ("数据已保存！") are answered without a person.
    dialogs::setHook([](const dialogs::Message &) { return true; });

    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/tables");
    QDir().mkpath(folder);
    const QString table = folder + QStringLiteral("/big.DBF");
    const QString fieldList = dir.path() + QStringLiteral("/cdsFieldList.cds");
    writeInputs(folder, fieldList);

    // The machine may be busy: every figure is the best of a few runs.
    constexpr int kRuns = 3;
    QElapsedTimer t;
    double storeLoad = 1e12, storeSave = 1e12;
    for (int i = 0; i < kRuns; ++i) {
        ClientDataSet plain;
        t.restart();
        plain.loadFromFile(table);
        storeLoad = qMin(storeLoad, ms(t));
        plain.saveToFile(dir.path() + QStringLiteral("/plain.DBF"));
        storeSave = qMin(storeSave, ms(t));
    }

    TXLSheetDesigner w;
    w.show();
    QCoreApplication::processEvents();
    // The first open starts the window on its folder; the others reload the table ("撤消").
    double open = 1e12;
    for (int i = 0; i < kRuns; ++i) {
        t.restart();
        if (i == 0)
            w.start(folder, fieldList);
        else
            w.findChild<QAction *>(QStringLiteral("myUndo"))->trigger();
        w.grid()->viewport()->repaint();
        QCoreApplication::processEvents();
        open = qMin(open, ms(t));
    }
    if (w.sheet()->rowCount() != kRows + 1) {
        std::fprintf(stderr, "the table did not load (%d rows)\n", w.sheet()->rowCount());
        return 1;
    }

    // A screenful of data() calls at many positions through the table.
    TableSheetModel *m = w.sheet();
    qsizetype chars = 0;
    for (int top = 0; top < kRows; top += 97)
        for (int r = top; r < qMin(top + 40, kRows); ++r)
            for (int c = 0; c < kFields; ++c)
                chars += m->data(m->index(r, c)).toString().size();
    const double dataCalls = ms(t);
    const int positions = (kRows + 96) / 97;

    // Painting the grid at 200 scroll positions.
    QScrollBar *bar = w.grid()->verticalScrollBar();
    for (int i = 0; i < 200; ++i) {
        bar->setValue(bar->maximum() / 200 * i);
        w.grid()->viewport()->repaint();
    }
    const double paints = ms(t);

    double save = 1e12;
    for (int i = 0; i < kRuns; ++i) {
        t.restart();
        w.findChild<QAction *>(QStringLiteral("mySave"))->trigger();
        save = qMin(save, ms(t));
    }
    m->setCellText(kRows / 2, 0, QString());
    for (int c = 1; c < kFields; ++c)
        m->setCellText(kRows / 2, c, QString());
    double saveDropping = 1e12;
    for (int i = 0; i < kRuns; ++i) {
        t.restart();
        w.findChild<QAction *>(QStringLiteral("mySave"))->trigger();
        saveDropping = qMin(saveDropping, ms(t));
    }

    std::printf("table: %d records x %d fields\n", kRows, kFields);
    std::printf("store load            %8.1f ms\n", storeLoad);
    std::printf("store save            %8.1f ms\n", storeSave);
    std::printf("open in the window    %8.1f ms   ratio to store load %.2f\n", open, open / storeLoad);
    std::printf("store and save        %8.1f ms   ratio to store save %.2f\n", save, save / storeSave);
    std::printf("  with an empty row   %8.1f ms   ratio to store save %.2f\n", saveDropping, saveDropping / storeSave);
    std::printf("data(), 40x%d cells at %d positions %8.1f ms (%.1f us per screenful, %lld chars)\n", kFields,
                positions, dataCalls, dataCalls * 1000 / positions, qlonglong(chars));
    std::printf("paint at 200 scroll positions %8.1f ms (%.2f ms per paint)\n", paints, paints / 200);
    return 0;
}
