#pragma once
// Where a test finds the built programs and its own fixture files.
#include <QString>

// The portable program folder of the build (programs side by side).
QString Portable_Dir();
// The data/ folder beside the running test's sources.
QString Test_Data_Dir();
