/*
 * Measures how fast SheetRowBinder copies spreadsheet rows into a ClientDataSet. It builds one
 * 1024-row, five-column sheet, then binds it 100 times per round into a fresh dataset. It keeps
 * the fastest of 30 rounds in CPU milliseconds.
 */
#include "data/ImportEngine.h"
#include "store/ClientDataSet.h"
#include <QCoreApplication>
#include <cstdio>
#include <ctime>
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    WorkbookSheet sheet;
    sheet.name = "s"; sheet.firstRow = 0;
    sheet.columns = {"id","name","class","born","photo"};
    for (int i = 1; i <= 1024; ++i)
        sheet.rows.push_back({QString::number(i), QStringLiteral("持卡人%1").arg(i), QStringLiteral("%1班").arg(i%40+1), "2010-01-01", QStringLiteral("photos/%1.jpg").arg(i)});
    std::vector<SheetBinding> b{{"id","学号"},{"name","姓名"},{"class","班级"},{"born","生日"},{"photo","照片"}};
    // Minimum CPU time over the rounds, in ms; the start value stays only if every round somehow
    // took longer.
    double best = 1e9;
    for (int round = 0; round < 30; ++round) {
        ClientDataSet t;
        t.addFieldDef("学号", FieldType::ftInteger);
        for (const char *n : {"姓名","班级","生日","照片"}) t.addFieldDef(QString::fromUtf8(n), FieldType::ftString, 255);
        t.createDataSet();
        std::clock_t c0 = std::clock();
        SheetRowBinder binder(t, sheet, b);
        for (int k = 0; k < 100; ++k)
            for (int r = 0; r < 1024; ++r) binder.add(sheet.rows[r], r + 1);
        binder.finish();
        // The clock spans binder construction through finish(), so per-binder setup is counted;
        // field definitions and createDataSet are not.
        best = std::min(best, (std::clock()-c0)*1000.0/CLOCKS_PER_SEC);
    }
    std::printf("cpu: bind of 102400 hot rows %.1f ms\n", best);
}
