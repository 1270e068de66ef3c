#include "Get_Devide_Type.h"

#include "Par_Gen_Raw.h"

int Get_DevideType(const QString& pargen_file)
{
    const Par_Gen_Raw_Result read = Read_Par_Gen_Raw(pargen_file);
    if (read.Status != Par_Gen_Read_Status::Read)
        return 0;
    const std::optional<QString> text = read.Raw.Element_Text(QStringLiteral("Device_Type_Type"));
    return text && (*text == QLatin1String("1") || *text == QLatin1String("2")) ? 1 : 0;
}
