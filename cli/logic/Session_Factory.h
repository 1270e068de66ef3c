#pragma once
// The session that talks to a target over its channel: the one place that
// knows the real sessions.
#include "Device_Session.h"
#include "Update_Target.h"
#include <functional>
#include <memory>

using Session_Maker = std::function<std::unique_ptr<Device_Session>(const Update_Target&)>;

std::unique_ptr<Device_Session> Make_Device_Session(const Update_Target& target);
