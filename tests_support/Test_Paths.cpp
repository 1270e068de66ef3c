/*
 * Read from the environment at each call; an unset variable gives an empty string.
 */
#include "Test_Paths.h"

#include <QProcessEnvironment>

QString Portable_Dir()
{
    return qEnvironmentVariable("PLEXOR_PORTABLE_DIR");
}
