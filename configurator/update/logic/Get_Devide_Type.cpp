/*
 * Reads the configuration through its model and compares the stored device type as text, not as a
 * number, so "01" gives 0.
 */
#include "Get_Devide_Type.h"

#include "Par_Gen_Model.h"

int Get_DevideType(const QString& pargen_file)
{
    const Result<Par_Gen_Model> read = Read_Par_Gen_Model(pargen_file);
    if (!read.Is_Ok() || !read.Value().Stored)
        return 0;
    const std::optional<QString>& text = read.Value().Stored->Text(Par_Gen_Element::Device_Type_Type);
    return text && (*text == QLatin1String("1") || *text == QLatin1String("2")) ? 1 : 0;
}
