#pragma once
// Where a test finds the built programs.
#include <QString>

// The portable program folder of the build (programs side by side).
QString Portable_Dir();
