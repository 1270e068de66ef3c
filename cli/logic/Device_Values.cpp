#include "Device_Values.h"
#include "Config_Assignment.h"
#include "Default_Texts.h"
#include "Par_Gen_File.h"
#include "Par_Gen_Model.h"
#include "Par_Gen_Rules.h"
#include <QFileInfo>

Result<Device_Values_Image> Build_Device_Values_Image(const Update_Target& target)
{
    const QString pargen = target.Project_Dir + QLatin1Char('/') + Par_Gen_File_Name;
    if (!QFileInfo(pargen).isFile())
        return Fail(QStringLiteral("project folder %1 has no %2").arg(target.Project_Dir, Par_Gen_File_Name));
    Result<Par_Gen_Values> values = Read_Par_Gen_File(pargen);
    if (!values)
        return Fail(values.Error_Message());
    // A fleet run speaks the built-in English texts.
    const QStringList texts = Default_Texts();
    const QString where = target.Origin + QStringLiteral(": ");
    if (const Result<> applied = Apply_Config_Assignments(values.Value(), target.Overrides, texts); !applied)
        return Fail(where + applied.Error_Message());
    if (const std::optional<Par_Gen_Rule_Failure> failure = First_Failing_Rule(values.Value()))
        return Fail(where + texts.value(failure->Message_Index));

    Device_Values_Image built;
    built.Image = Build_Device_Image(Par_Gen_Model_Of(values.Value()));
    built.Ethernet = values.Value().Device_Type_Type == 1 || values.Value().Device_Type_Type == 2;
    for (const QString& word : target.Overrides) {
        const QString name = word.left(word.indexOf(QLatin1Char('=')));
        built.Effective << name + QLatin1Char('=') + Config_Value_Text(values.Value(), name);
    }
    return built;
}
