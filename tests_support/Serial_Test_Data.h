#pragma once
// What the serial link's tests share: a timing that keeps fault tests short,
// and reproducible block contents.
#include "Link_Timing.h"
#include "Random_Bytes.h"

// The product's 11 s of silence is long to wait out for a dropped
// acknowledge, so fault tests shorten it; the rules stay the same. It stays
// far above the time the simulated device takes to answer, even on a
// loaded machine, so that no good reply is ever counted as missing.
inline Link_Timing Quick_Timing()
{
    Link_Timing t;
    t.Ack_Silence_Ms = 1000;
    t.Data_Reply_Ms = 500;
    return t;
}
