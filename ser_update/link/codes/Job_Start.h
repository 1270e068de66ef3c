#pragma once
// What a start method of the transfer worker returns: the job started, or
// why not. The numbers are the worker's own and stay as they are.
enum Job_Start : int
{
    Job_Started = 1,
    Job_Busy = -1,         // a job is already running; nothing was changed
    Job_File_Error = -2,   // the file cannot be created (read) or opened (write)
    Job_Does_Not_Fit = -3, // no such section, or the file or Dim is larger than the section
};
