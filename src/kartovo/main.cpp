// Kartovo, the card designer.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kartovo"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Kartovo"));
    w.resize(1024, 720);
    w.show();
    return app.exec();
}
