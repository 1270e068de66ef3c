#pragma once
// Which update channel a configuration needs.
#include <QString>

// 1 when the configuration's device has an Ethernet port (Device_Type_Type
// exactly "1" or "2"), else 0; also 0 when the file or the element is
// missing. The document's first node is taken as its root.
int Get_DevideType(const QString& pargen_file);
