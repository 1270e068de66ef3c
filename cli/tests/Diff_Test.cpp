#include "Cli_Fixture.h"
