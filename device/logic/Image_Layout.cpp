#include "Image_Layout.h"

QString Image_Folder(const QString& project_dir)
{
    return project_dir + QLatin1Char('/') + Image_Folder_Name;
}

QString Image_File_Name(Image_File_Index file)
{
    return QLatin1String(Bank_File_Names[file]);
}

QString Image_File_Path(const QString& project_dir, Image_File_Index file)
{
    return Image_Folder(project_dir) + QLatin1Char('/') + Image_File_Name(file);
}

const Bank_Field& Bank_Field_Of(Par_Gen_Element element)
{
    for (const Bank_Field& field : Bank_Fields)
        if (field.Element == element)
            return field;
    Q_UNREACHABLE();
}

const Slot_Mapping& Slot_Mapping_For(bool device_type_2, bool master_on_rs485)
{
    if (device_type_2)
        return Type_2_Mapping;
    return master_on_rs485 ? Master_On_RS485_Mapping : Master_On_RS232_Mapping;
}

namespace {

uint8_t Low_Byte(int n)
{
    return static_cast<uint8_t>(static_cast<unsigned>(n) & 0xFFu);
}

} // namespace

uint32_t Baud_Code(int position)
{
    return position >= 0 && position < Baud_Count ? Baud_Rates[static_cast<size_t>(position)]
                                                  : Baud_Rates.back();
}

// A number outside the list keeps its low byte as the code.
uint8_t Parity_Code(int position, bool low_byte_first)
{
    const int n = low_byte_first ? Low_Byte(position) : position;
    return n >= 0 && n < Parity_Count ? Parity_Codes[static_cast<size_t>(n)] : Low_Byte(n);
}

// Master and slave port 0: any number above 0 means two stop bits, any
// other keeps its low byte (-1 gives 0xFF). Slave port 1: a low byte other
// than 0 means two.
uint8_t Stop_Bits_Code(int position, bool low_byte_first)
{
    if (low_byte_first)
        return Stop_Bits_Codes[Low_Byte(position) != 0 ? 1 : 0];
    return position > 0 ? Stop_Bits_Codes[1] : Low_Byte(position);
}
