#pragma once
// The exit status of a finished run, from its final status codes and the
// port problem that stopped it, if any.
#include "Exit_Codes.h"
#include "Port_Problem.h"

Update_Exit_Code Run_Exit_Code(int init, int firm, int proj, Port_Problem_Kind problem);
