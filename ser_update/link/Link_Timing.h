#pragma once
// Time-outs and retry bounds of the bootloader link. The defaults are the
// product's; tests shorten them so that a silent device fails quickly.
struct Link_Timing
{
    int ack_silence_ms = 11000;  // silence before a write counts as failed
    int data_reply_ms = 500;     // the whole data reply must arrive within this
    int max_block_attempts = 20; // failed attempts in a row on one block before giving up
    int job_stall_ms = 60000;    // time without a completed block before giving up
    // After a write that got no acknowledge in time, the line must stay quiet
    // this long before the block is sent again: a late acknowledge of the
    // first attempt is let go instead of passing for the second's.
    int settle_quiet_ms = 1000;
};
