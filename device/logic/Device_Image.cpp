/*
 * Builds the three image files from the texts of ParGen.xml and writes them to the configuration's
 * folder. The model's stored texts go separately into the compact parameter table, as plain
 * numbers, and into the record with its ID tables, through Load_Record_Parameters. A model without
 * stored texts gives a table of just the header and a record of defaults. The record's checksum is
 * set last, after every other field, and its bytes are copied out then.
 */
#include "Device_Image.h"
#include "Little_Endian.h"
#include "Par_Gen_Values.h"
#include "Write_Files_Atomic.h"

#include <filesystem>
#include <system_error>

namespace {

using E = Par_Gen_Element;

// bank.bin takes the stored numbers as they are (list positions, not the
// record's codes), with fallbacks of its own.
int Number(const Par_Gen_Raw& raw, E element)
{
    // The same fallback serves a missing text and one that does not parse.
    const int fallback = Par_Gen_Row_Of(element).Bank_Fallback;
    const std::optional<QString>& text = raw.Text(element);
    return text ? Parse_Int_Or(*text, fallback) : fallback;
}

// Counts every child, including those for which Append_IDs writes no byte.
int Child_Count(const Par_Gen_Raw& raw, E list)
{
    const std::optional<Par_Gen_List>& children = raw.List(list);
    return children ? static_cast<int>(children->size()) : 0;
}

// A field of the parameter block: a device list's count of children, any
// other element's number, cut to the field's size.
void Put_Field(QByteArray& bank, const Bank_Field& field, const Par_Gen_Raw& raw)
{
    const bool list = Par_Gen_Row_Of(field.Element).Kind == Par_Gen_Kind::List;
    // Going through unsigned makes the cut well defined for negative numbers: -1 becomes 0xFF in
    // one byte and 0xFFFF in two.
    const auto value =
        static_cast<unsigned>(list ? Child_Count(raw, field.Element) : Number(raw, field.Element));
    if (field.Size == 2)
        Put_LE16(bank.data() + field.Offset, static_cast<uint16_t>(value & 0xFFFFu));
    else
        bank[field.Offset] = static_cast<char>(value & 0xFFu);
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
            out.append(static_cast<char>(
                static_cast<unsigned>(Parse_Int_Or(child.Text, Par_Gen_Row_Of(list).Bank_Fallback)) & 0xFFu));
}

void Put_Offset(QByteArray& bank, int at, qsizetype offset)
{
    Put_LE32(bank.data() + at, static_cast<uint32_t>(offset));
}

} // namespace

void Image_Builder::Build_Bank_Table(const Par_Gen_Raw* raw)
{
    // The offsets are filled in as the table grows, so the order of the steps is fixed: header,
    // parameter block, first list, second list.
    Bank = QByteArray(Bank_Layout::Header_Size, '\0');
    Put_Offset(Bank, Bank_Layout::Parameters_At, Bank_Layout::Header_Size);
    if (raw) {
        Bank.append(QByteArray(Bank_Layout::Parameters_End - Bank_Layout::Header_Size, '\0'));
        for (const Bank_Field& field : Bank_Fields)
            Put_Field(Bank, field, *raw);
    }
    // Each offset is the table's size just before its list is appended. With three IDs on port 0
    // the offsets are 26 and 29; without stored texts both stay at 12, which marks a table without
    // parameters.
    for (int port = 0; port < 2; ++port) {
        Put_Offset(Bank, port == 0 ? Bank_Layout::List_0_At : Bank_Layout::List_1_At, Bank.size());
        if (raw)
            Append_IDs(Bank, *raw, Par_Gen_Slave_Devices[port]);
    }
}

// The defaults go in first, so that loading can replace them, and the table addresses go in before
// Store_Record takes the checksum.
void Image_Builder::Build_Record_Image(const Par_Gen_Raw* raw)
{
    Set_Record_Defaults(Record_Data);
    // Without ParGen.xml no list is read; the tables still start empty
    // rather than keeping an earlier configuration's IDs.
    Tables.fill(No_ID);
    Load_Record_Parameters(raw, Record_Data, Tables);
    Record_Data.Set_U32(Record_Offset::ID_Table_Address, Memory_Map::ID_Table_1_Address);
    Record_Data.Set_U32(Record_Offset::ID_Table_Address + 4, Memory_Map::ID_Table_2_Address);
    Store_Record();
}

// Any later change to Record_Data needs this call again: without it, Record_Bytes keeps the
// earlier contents and the checksum no longer fits.
void Image_Builder::Store_Record()
{
    Record_Data.Set_U32(Record_Offset::Record_Checksum, Record_Data.Checksum());
    Record_Bytes = Record_Data.To_Bytes();
}

// Returns a copy, so a later build does not change an image already handed out.
QByteArray Image_Builder::ID_Tables() const
{
    return QByteArray(reinterpret_cast<const char*>(Tables.data()), static_cast<int>(Tables.size()));
}

// The pointer reaches into the model and is used only during this call.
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
    const QString bin_dir = Image_Folder(project_dir);
    std::error_code folder_error;
    // A folder that already exists is no error here.
    std::filesystem::create_directories(std::filesystem::path(bin_dir.toStdString()), folder_error);
    if (folder_error)
        return Fail(QStringLiteral("%1: %2").arg(bin_dir, QString::fromStdString(folder_error.message())));

    // The order must be that of Image_File_Index, because the loop turns the array index into the
    // file's name.
    const QByteArray* contents[3] = {&image.Bank_Table, &image.Record_Image, &image.ID_Tables};
    QList<File_Contents> files;
    for (int i = 0; i < 3; ++i)
        files.append({Image_File_Path(project_dir, static_cast<Image_File_Index>(i)), *contents[i]});
    return Write_Files_Atomic(files);
}
