/*
 * Picks the session class by the target's kind: Ethernet gets its own, every other kind the serial
 * one.
 */
#include "Session_Factory.h"
#include "Ethernet_Device_Session.h"
#include "Serial_Device_Session.h"

std::unique_ptr<Device_Session> Make_Device_Session(const Update_Target& target)
{
    if (target.Kind == Target_Kind::Ethernet)
        return std::make_unique<Ethernet_Device_Session>(target.Address, target.Boot_Port);
    return std::make_unique<Serial_Device_Session>(target.Port_Path);
}
