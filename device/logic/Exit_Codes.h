#pragma once

// How a serial update run ended, as the process exit status of the serial
// updater and of the `plexor` command line. Scripts and fleet tools rely on
// these numbers: never renumber them.
enum Update_Exit_Code
{
    Exit_OK = 0,               // every asked stage ended OK
    Exit_Bad_Command_Line = 2, // arguments missing, unknown or malformed
    Exit_Port_Not_Opened = 3,  // the port is missing, not a serial device, held by another program,
                               // or nothing answers at the device's address
    Exit_Port_Permission = 4,  // the port exists but this user may not open it
    Exit_Stage_Error = 5,      // a stage ended in error (device silent, file not found, write failed)
    Exit_Read_Back_Differs = 6 // a read-back did not match what was written
};
