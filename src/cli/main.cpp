// kartovo-cli: batch export, printing and import without a window.
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::fputs("usage: kartovo-cli (export|print|import) ...\n", stderr);
    return 2;
}
