#ifndef VELMORA_APP_VELMORAADMIN_H
#define VELMORA_APP_VELMORAADMIN_H

#include <QWidget>

class VelmoraAdmin : public QWidget {
    Q_OBJECT
public:
    explicit VelmoraAdmin(QWidget *parent = 0);
};

#endif
