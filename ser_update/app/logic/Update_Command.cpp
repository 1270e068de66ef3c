#include "Update_Command.h"

namespace {

// Flags are matched in upper case at their own position only. Blanks
// around a flag are ignored: a caller that splits "FW NO PW NO" on its
// blanks and one that passes "FW " as a list entry mean the same thing.
bool Flag_At(const QStringList& args, int position, const char* word)
{
    return args.value(position - 1).trimmed().toUpper() == QLatin1String(word);
}

} // namespace

Update_Command Parse_Command_Line(const QStringList& args)
{
    Update_Command c;
    c.PCount = int(args.size());
    c.Com_Port = args.value(0);
    c.PFirm = Flag_At(args, 2, "FW");
    c.PRFirm = Flag_At(args, 3, "FR") && c.PFirm;
    c.PProj = Flag_At(args, 4, "PW");
    c.PRProj = Flag_At(args, 5, "PR") && c.PProj;
    c.Firm_File = args.value(5);
    c.Proj_File = args.value(6);
    return c;
}

Start_Layout Layout_For(const Update_Command& command)
{
    if (command.PCount == 0)
        return Start_Layout::Service;
    if (command.PFirm || command.PProj)
        return Start_Layout::Automatic;
    return Start_Layout::No_Update;
}
