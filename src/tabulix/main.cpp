// Tabulix, the data editor started by Kartovo.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tabulix"));
    if (argc < 2)
        return 0;
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("数据编辑"));
    w.show();
    return app.exec();
}
