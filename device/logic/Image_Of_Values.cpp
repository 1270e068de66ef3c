#include "Image_Of_Values.h"
#include "Device_Image.h"
#include "Par_Gen_File.h"

namespace {

Image_Bytes Build_From(const Par_Gen_Raw* raw)
{
    Image_Builder builder;
    builder.Build_Bank_Table(raw);
    builder.Build_Record_Image(raw);
    return {builder.Bank_Table(), builder.Record_Image(), builder.ID_Tables()};
}

} // namespace

// Goes through the file's exact bytes, so the image is the one that the
// saved file gives, with every rule of reading applied.
Image_Bytes Build_Image_Of_Values(const Par_Gen_Values& values)
{
    // The writer's own document always parses.
    const Result<Par_Gen_Raw> parsed =
        Parse_Par_Gen_Raw(Par_Gen_Document_Bytes(values), QStringLiteral("ParGen.xml"));
    return Build_From(&parsed.Value());
}

Image_Bytes Build_Image_Without_Par_Gen()
{
    return Build_From(nullptr);
}
