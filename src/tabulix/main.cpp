// Tabulix, the data editor that Kartovo starts with a table folder and a field-list file.
#include "XLSheet_U.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Started without arguments there is nothing to edit: end before touching the display.
    if (argc < 2)
        return 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tabulix"));
    const QStringList args = QApplication::arguments();
    if (args.size() < 2)
        return 0;
    TXLSheetDesigner window;
    window.show();
    window.start(args.at(1), args.value(2));
    return app.exec();
}
