// Naming of the window's widgets and layouts after the members that hold them.
#ifndef VELMORA_APP_WIDGETNAMING_H
#define VELMORA_APP_WIDGETNAMING_H

#include <QLatin1String>

// Every widget and layout carries its member's name, so that style sheets and
// tests can address it.
template <typename Object>
Object *Named(Object *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

#endif
