/*
 * Picks the exit status by the first rule that matches, so the order of the tests is their
 * priority.
 */
#include "Run_Exit_Code.h"

#include "Status_Codes.h"

namespace {

// A stage that was skipped counts as done.
bool Stage_Done(int code)
{
    return code == Stage_Not_Used || code == Stage_OK;
}

} // namespace

Update_Exit_Code Run_Exit_Code(int init, int firm, int proj, Port_Problem_Kind problem)
{
    if (problem == Port_Problem_Kind::Permission_Denied)
        return Exit_Port_Permission;
    // A silent device passes this test, and its status comes from the stage codes.
    if (init != Init_OK && problem != Port_Problem_Kind::Silent)
        return Exit_Port_Not_Opened;
    if (firm == Stage_Error_After_Read || proj == Stage_Error_After_Read)
        return Exit_Read_Back_Differs;
    if (Stage_Done(firm) && Stage_Done(proj))
        return Exit_OK;
    return Exit_Stage_Error;
}
