#include "Par_Gen_Save.h"
#include "Par_Gen_File.h"

std::optional<Par_Gen_Save_Refusal> Save_Checked_Par_Gen(const QString& path, const Par_Gen_Values& values)
{
    if (std::optional<Par_Gen_Rule_Failure> failure = First_Failing_Rule(values))
        return Par_Gen_Save_Refusal{failure, {}};
    if (const Result<> written = Write_Par_Gen_File(path, values); !written)
        return Par_Gen_Save_Refusal{std::nullopt, written.Error_Message()};
    return std::nullopt;
}
