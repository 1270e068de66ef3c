/*
 * Turns a configuration's ParGen.xml into three binary images and writes them to the project's bin
 * folder. Image_Builder reads the file once, then builds the bank table from the raw numbers, and
 * the record and ID tables from defaults overlaid with the parameters. The results travel in a
 * Device_Image, whose status Write_Device_Image checks before it touches the disk.
 */
#include "Device_Image.h"
#include "Par_Gen_Values.h"
#include <QSaveFile>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// Keeps the low eight bits only: 300 is stored as 44.
void Append_U8(QByteArray& out, int value)
{
    out.append(static_cast<char>(static_cast<unsigned>(value) & 0xFFu));
}

// Low byte first: 1000 becomes E8 03.
void Append_U16(QByteArray& out, int value)
{
    Append_U8(out, value);
    Append_U8(out, static_cast<int>(static_cast<unsigned>(value) >> 8));
}

// Overwrites four bytes that must already exist, low byte first; it does not lengthen the array.
void Put_U32(QByteArray& out, int offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[offset + i] = static_cast<char>(value >> (8 * i));
}

// bank.bin takes the stored numbers as they are (list positions, not the
// record's codes).
int Number(const Par_Gen_Raw& raw, const char* name, int fallback)
{
    const std::optional<QString> text = raw.Element_Text(QLatin1String(name));
    return text ? Parse_Int_Or(*text, fallback) : fallback;
}

int Child_Count(const Par_Gen_Raw& raw, const char* list_name)
{
    const auto children = raw.List_Children(QLatin1String(list_name));
    return children ? static_cast<int>(children->size()) : 0;
}

// The IDs of one list, one byte each; an entry that holds elements has no
// byte at all (the count byte still counts it).
void Append_IDs(QByteArray& out, const Par_Gen_Raw& raw, const char* list_name)
{
    const auto children = raw.List_Children(QLatin1String(list_name));
    if (!children)
        return;
    for (const Par_Gen_List_Child& child : *children)
        if (!child.Holds_Elements)
            Append_U8(out, Parse_Int_Or(child.Text, 0));
}

} // namespace

// The table starts with three 32-bit offsets: to the parameters, to port 0's IDs and to port 1's
// IDs. The parameters take 14 bytes, so port 0's IDs start at 12 + 14 = 26; with two of them, port
// 1's start at 28. Without a configuration all three offsets are 12 and nothing follows them.
void Image_Builder::Build_Bank_Table(const Par_Gen_Raw* raw)
{
    Bank = QByteArray(12, '\0');
    Put_U32(Bank, 0, 12);
    if (raw) {
        Append_U8(Bank, Number(*raw, "Port_0_Baud", 7));
        Append_U8(Bank, Number(*raw, "Port_0_Par", 0));
        Append_U8(Bank, Child_Count(*raw, "Port_0_Devices"));
        Append_U8(Bank, Number(*raw, "Port_1_Baud", 7));
        Append_U8(Bank, Number(*raw, "Port_1_Par", 0));
        Append_U8(Bank, Child_Count(*raw, "Port_1_Devices"));
        Append_U8(Bank, Number(*raw, "Port_Master_Serial", 0));
        Append_U8(Bank, Number(*raw, "Port_Master_Baud", 7));
        Append_U8(Bank, Number(*raw, "Port_Master_Par", 0));
        Append_U16(Bank, Number(*raw, "Port_Master_TO", 0));
        Append_U8(Bank, Number(*raw, "Port_0_StopBits", 0));
        Append_U8(Bank, Number(*raw, "Port_1_StopBits", 0));
        Append_U8(Bank, Number(*raw, "Port_Master_StopBits", 0));
    }
    // The offset is the size reached so far, so it must be set just before the IDs are appended.
    Put_U32(Bank, 4, static_cast<uint32_t>(Bank.size()));
    if (raw)
        Append_IDs(Bank, *raw, "Port_0_Devices");
    Put_U32(Bank, 8, static_cast<uint32_t>(Bank.size()));
    if (raw)
        Append_IDs(Bank, *raw, "Port_1_Devices");
}

void Image_Builder::Build_Record_Image(const Par_Gen_Raw* raw)
{
    // Defaults come first, so that a parameter the file does not give keeps its default.
    Set_Record_Defaults(Record_Data);
    // Without ParGen.xml no list is read; the tables still start empty
    // rather than keeping an earlier configuration's IDs.
    Tables.fill(0xFF);
    Load_Record_Parameters(raw, Record_Data, Tables);
    Record_Data.Set_U32(Record_Offset::ID_Table_Address, ID_Table_1_Address);
    Record_Data.Set_U32(Record_Offset::ID_Table_Address + 4, ID_Table_2_Address);
    Store_Record();
}

// The checksum goes in after all other fields and before the bytes are taken; a field changed
// later would need this call again.
void Image_Builder::Store_Record()
{
    Record_Data.Set_U32(Record_Offset::Record_Checksum, Record_Data.Checksum());
    Record_Bytes = Record_Data.To_Bytes();
}

QByteArray Image_Builder::ID_Tables() const
{
    return QByteArray(reinterpret_cast<const char*>(Tables.data()), static_cast<int>(Tables.size()));
}

Device_Image Image_Builder::Build_Device_Image(const QString& pargen_file)
{
    Device_Image image;
    const Par_Gen_Raw_Result read = Read_Par_Gen_Raw(pargen_file);
    image.Status = read.Status;
    image.Error_Message = read.Error_Message;
    if (!image.Ok())
        return image;
    // Status can be Ok() without a file having been read. The null pointer then makes both
    // builders fall back to their defaults. Otherwise it points into read, which outlives both
    // calls.
    const Par_Gen_Raw* raw = read.Status == Par_Gen_Read_Status::Read ? &read.Raw : nullptr;
    Build_Bank_Table(raw);
    Build_Record_Image(raw);
    image.Bank_Table = Bank;
    image.Record_Image = Record_Bytes;
    image.ID_Tables = ID_Tables();
    return image;
}

Device_Image Build_Device_Image(const QString& pargen_file)
{
    Image_Builder builder;
    return builder.Build_Device_Image(pargen_file);
}

bool Write_Device_Image(const QString& project_dir, const Device_Image& image, QString* error)
{
    const auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (!image.Ok())
        return fail(image.Error_Message);
    const QString bin_dir = project_dir + QStringLiteral("/bin");
    std::error_code folder_error;
    // A folder that already exists is no error here.
    std::filesystem::create_directories(std::filesystem::path(bin_dir.toStdString()), folder_error);
    if (folder_error)
        return fail(QStringLiteral("%1: %2").arg(bin_dir, QString::fromStdString(folder_error.message())));

    // Must keep the order of Bank_File_Names, as the index pairs content with name.
    const QByteArray* contents[3] = {&image.Bank_Table, &image.Record_Image, &image.ID_Tables};
    std::unique_ptr<QSaveFile> files[3];
    // QSaveFile writes to a temporary file and replaces the target only on commit. All three are
    // written in full before the first commit, so a failure in this loop leaves the earlier files
    // as they were.
    for (int i = 0; i < 3; ++i) {
        files[i] =
            std::make_unique<QSaveFile>(bin_dir + QLatin1Char('/') + QLatin1String(Bank_File_Names[i]));
        QSaveFile& file = *files[i];
        if (!file.open(QIODevice::WriteOnly) || file.write(*contents[i]) != contents[i]->size())
            return fail(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
    }
    for (int i = 0; i < 3; ++i) {
        if (!files[i]->commit())
            return fail(QStringLiteral("%1: %2").arg(files[i]->fileName(), files[i]->errorString()));
    }
    return true;
}
