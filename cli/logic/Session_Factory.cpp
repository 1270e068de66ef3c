#include "Session_Factory.h"

std::unique_ptr<Device_Session> Make_Device_Session(const Update_Target& target)
{
    (void)target;
    return nullptr;
}
