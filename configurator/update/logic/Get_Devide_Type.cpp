#include "Get_Devide_Type.h"

#include "Par_Gen_Raw.h"

int Get_DevideType(const QString& pargen_file)
{
    const Result<std::optional<Par_Gen_Raw>> read = Read_Par_Gen_Raw(pargen_file);
    if (!read.Is_Ok() || !read.Value())
        return 0;
    const std::optional<QString> text = read.Value()->Element_Text(u"Device_Type_Type");
    return text && (*text == QLatin1String("1") || *text == QLatin1String("2")) ? 1 : 0;
}
