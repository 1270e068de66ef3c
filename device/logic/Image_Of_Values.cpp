#include "Image_Of_Values.h"
#include "Device_Image.h"
#include "Par_Gen_Model.h"

namespace {

Image_Bytes Bytes_Of(const Device_Image& image)
{
    return {image.Bank_Table, image.Record_Image, image.ID_Tables};
}

} // namespace

// The model holds the texts the saved file would give a reader, so the
// image is the one that the saved file gives, with every rule of reading
// applied.
Image_Bytes Build_Image_Of_Values(const Par_Gen_Values& values)
{
    return Bytes_Of(Build_Device_Image(Par_Gen_Model_Of(values)));
}

Image_Bytes Build_Image_Without_Par_Gen()
{
    return Bytes_Of(Build_Device_Image(Par_Gen_Model_Without_File()));
}
