#include "Test_Paths.h"

#include <QProcessEnvironment>

QString Portable_Dir()
{
    return qEnvironmentVariable("PLEXOR_PORTABLE_DIR");
}

QString Test_Data_Dir()
{
    return qEnvironmentVariable("PLEXOR_TEST_DATA");
}
