#include <QApplication>

#include "velmoraadmin.h"

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setStyle("Plastique");
    VelmoraAdmin window;
    window.show();
    return application.exec();
}
