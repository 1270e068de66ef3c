#pragma once
// The hint printed when the port exists but the user may not open it.
#include <QString>

// The name of the group that owns `port` ("dialout" on most systems), or
// empty when the device cannot be examined.
QString Port_Group(const QString& port);

// "hint: permission denied on <port>; add your user to the group
// '<group>' ..." naming the device's group when it can be found.
QString Port_Permission_Hint(const QString& port);
