/*
 * Lays a target's overrides over a copy of its project's values, checks the result and builds the
 * device image from it in memory. The first failing step returns its message, so
 * Build_Device_Image gets only values that passed the checks. The shared project values stay
 * unchanged for the next device.
 */
#include "Device_Values.h"
#include "Config_Assignment.h"
#include "Default_Texts.h"
#include "Par_Gen_File.h"
#include "Par_Gen_Model.h"
#include "Par_Gen_Rules.h"
#include <QFileInfo>

Result<Device_Values_Image> Build_Device_Values_Image(const Update_Target& target,
                                                      const Result<Par_Gen_Values>& project)
{
    if (!project)
        return Fail(project.Error_Message());
    Result<Par_Gen_Values> values = project.Value();
    // A fleet run speaks the built-in English texts.
    static const QStringList texts = Default_Texts();
    if (const Result<> applied = Apply_Config_Assignments(values.Value(), target.Overrides, texts); !applied)
        return Fail(applied.Error_Message());
    if (const QString invalid = Invalid_Value_Text(values.Value(), texts); !invalid.isEmpty())
        return Fail(invalid);
    if (const std::optional<Par_Gen_Rule_Failure> failure = First_Failing_Rule(values.Value())) {
        Par_Gen_Save_Refusal refused;
        refused.Rule = failure;
        refused.Rule_Value = Config_Value_Text(values.Value(), Par_Gen_Name(Field_Element(failure->Field)));
        return Fail(Refusal_Text(refused, texts));
    }

    Device_Values_Image built;
    built.Image = Build_Device_Image(Par_Gen_Model_Of(values.Value()));
    // Read after the overrides, as a device may have a type of its own.
    built.Ethernet = values.Value().Device_Type_Type == 1 || values.Value().Device_Type_Type == 2;
    // The name is the part before the first '='; the value is read from the final values, not
    // copied from the override.
    for (const QString& word : target.Overrides) {
        const QString name = word.left(word.indexOf(QLatin1Char('=')));
        built.Effective << name + QLatin1Char('=') + Config_Value_Text(values.Value(), name);
    }
    return built;
}
