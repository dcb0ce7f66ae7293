#include "vesk.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Vesk vesk;
    vesk.show();
    return app.exec();
}
