#include "Device_Image.h"
#include "Little_Endian.h"
#include "Par_Gen_Values.h"
#include "Write_Files_Atomic.h"

#include <filesystem>
#include <system_error>

namespace {

// The low byte of a stored number, as the table keeps it.
void Append_U8(QByteArray& out, int value)
{
    out.append(static_cast<char>(static_cast<unsigned>(value) & 0xFFu));
}

// The low 16 bits of a stored number.
void Append_U16(QByteArray& out, int value)
{
    Append_LE16(out, static_cast<uint16_t>(static_cast<unsigned>(value) & 0xFFFFu));
}

void Put_U32(QByteArray& out, int offset, uint32_t value)
{
    Put_LE32(out.data() + offset, value);
}

using E = Par_Gen_Element;

// bank.bin takes the stored numbers as they are (list positions, not the
// record's codes), with fallbacks of its own.
int Number(const Par_Gen_Raw& raw, E element)
{
    const int fallback = Par_Gen_Row_Of(element).Bank_Fallback;
    const std::optional<QString>& text = raw.Text(element);
    return text ? Parse_Int_Or(*text, fallback) : fallback;
}

int Child_Count(const Par_Gen_Raw& raw, E list)
{
    const std::optional<Par_Gen_List>& children = raw.List(list);
    return children ? static_cast<int>(children->size()) : 0;
}

// The IDs of one list, one byte each; an entry that holds elements has no
// byte at all (the count byte still counts it).
void Append_IDs(QByteArray& out, const Par_Gen_Raw& raw, E list)
{
    const std::optional<Par_Gen_List>& children = raw.List(list);
    if (!children)
        return;
    for (const Par_Gen_List_Child& child : *children)
        if (!child.Holds_Elements)
            Append_U8(out, Parse_Int_Or(child.Text, Par_Gen_Row_Of(list).Bank_Fallback));
}

} // namespace

void Image_Builder::Build_Bank_Table(const Par_Gen_Raw* raw)
{
    Bank = QByteArray(12, '\0');
    Put_U32(Bank, 0, 12);
    if (raw) {
        Append_U8(Bank, Number(*raw, E::Port_0_Baud));
        Append_U8(Bank, Number(*raw, E::Port_0_Par));
        Append_U8(Bank, Child_Count(*raw, E::Port_0_Devices));
        Append_U8(Bank, Number(*raw, E::Port_1_Baud));
        Append_U8(Bank, Number(*raw, E::Port_1_Par));
        Append_U8(Bank, Child_Count(*raw, E::Port_1_Devices));
        Append_U8(Bank, Number(*raw, E::Port_Master_Serial));
        Append_U8(Bank, Number(*raw, E::Port_Master_Baud));
        Append_U8(Bank, Number(*raw, E::Port_Master_Par));
        Append_U16(Bank, Number(*raw, E::Port_Master_TO));
        Append_U8(Bank, Number(*raw, E::Port_0_StopBits));
        Append_U8(Bank, Number(*raw, E::Port_1_StopBits));
        Append_U8(Bank, Number(*raw, E::Port_Master_StopBits));
    }
    Put_U32(Bank, 4, static_cast<uint32_t>(Bank.size()));
    if (raw)
        Append_IDs(Bank, *raw, E::Port_0_Devices);
    Put_U32(Bank, 8, static_cast<uint32_t>(Bank.size()));
    if (raw)
        Append_IDs(Bank, *raw, E::Port_1_Devices);
}

void Image_Builder::Build_Record_Image(const Par_Gen_Raw* raw)
{
    Set_Record_Defaults(Record_Data);
    // Without ParGen.xml no list is read; the tables still start empty
    // rather than keeping an earlier configuration's IDs.
    Tables.fill(0xFF);
    Load_Record_Parameters(raw, Record_Data, Tables);
    Record_Data.Set_U32(Record_Offset::ID_Table_Address, Memory_Map::ID_Table_1_Address);
    Record_Data.Set_U32(Record_Offset::ID_Table_Address + 4, Memory_Map::ID_Table_2_Address);
    Store_Record();
}

void Image_Builder::Store_Record()
{
    Record_Data.Set_U32(Record_Offset::Record_Checksum, Record_Data.Checksum());
    Record_Bytes = Record_Data.To_Bytes();
}

QByteArray Image_Builder::ID_Tables() const
{
    return QByteArray(reinterpret_cast<const char*>(Tables.data()), static_cast<int>(Tables.size()));
}

Device_Image Image_Builder::Build_Device_Image(const Par_Gen_Model& model)
{
    const Par_Gen_Raw* stored = model.Stored ? &*model.Stored : nullptr;
    Build_Bank_Table(stored);
    Build_Record_Image(stored);
    return Device_Image{Bank, Record_Bytes, ID_Tables()};
}

Result<Device_Image> Image_Builder::Build_Device_Image(const QString& pargen_file)
{
    const Result<Par_Gen_Model> model = Read_Par_Gen_Model(pargen_file);
    if (!model.Is_Ok())
        return Fail(model.Error_Message());
    return Build_Device_Image(model.Value());
}

Result<Device_Image> Build_Device_Image(const QString& pargen_file)
{
    Image_Builder builder;
    return builder.Build_Device_Image(pargen_file);
}

Device_Image Build_Device_Image(const Par_Gen_Model& model)
{
    Image_Builder builder;
    return builder.Build_Device_Image(model);
}

Result<> Write_Device_Image(const QString& project_dir, const Device_Image& image)
{
    const QString bin_dir = project_dir + QStringLiteral("/bin");
    std::error_code folder_error;
    std::filesystem::create_directories(std::filesystem::path(bin_dir.toStdString()), folder_error);
    if (folder_error)
        return Fail(QStringLiteral("%1: %2").arg(bin_dir, QString::fromStdString(folder_error.message())));

    const QByteArray* contents[3] = {&image.Bank_Table, &image.Record_Image, &image.ID_Tables};
    QList<File_Contents> files;
    for (int i = 0; i < 3; ++i)
        files.append({bin_dir + QLatin1Char('/') + QLatin1String(Bank_File_Names[i]), *contents[i]});
    return Write_Files_Atomic(files);
}
