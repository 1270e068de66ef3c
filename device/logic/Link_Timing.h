#pragma once
// Time-outs and retry bounds of the bootloader link. The defaults are the
// product's; tests shorten them so that a silent device fails quickly.
struct Link_Timing
{
    int Ack_Silence_Ms = 11000;  // silence before a write counts as failed
    int Data_Reply_Ms = 500;     // the whole data reply must arrive within this
    int Max_Block_Attempts = 20; // failed attempts in a row on one block before giving up
    int Job_Stall_Ms = 60000;    // time without a completed block before giving up
    // After a request that got no reply at all in time, the line must stay
    // quiet this long before it is sent again: a late reply to the first
    // attempt is let go instead of passing for the second's.
    int Settle_Quiet_Ms = 1000;
    // After a reply that came but was not good (refused, cut short, garbled),
    // the line must stay quiet this long, counted from its last byte: the
    // device has spoken, and anything more is the rest of that reply. A
    // reply that holds no "O.K." is judged a refusal after this quiet, and
    // every job ends with this quiet (plus the device's answer time), to
    // see that no reply is left over.
    int Answered_Quiet_Ms = 100;
    // A block that reads back other than written, or whose reply may belong
    // to another request, is read this many times more, after a quiet line,
    // before the device is said to differ.
    int Reread_Attempts = 3;
};
