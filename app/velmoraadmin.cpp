#include "velmoraadmin.h"

VelmoraAdmin::VelmoraAdmin(QWidget *parent) : QWidget(parent)
{
    setWindowTitle("Velmora 2.2");
}
