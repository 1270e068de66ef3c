#pragma once
// The device image of one configuration: bank.bin (compact parameter
// table for the serial update), bankK1.bin (the configuration record) and
// bankK2.bin (the two device ID tables), built from the texts ParGen.xml
// stores.
#include "Device_Record.h"
#include "Image_Layout.h"
#include "Load_Record_Parameters.h"
#include "Par_Gen_Model.h"
#include "Result.h"
#include <QByteArray>
#include <QString>

// The three image files' contents.
struct Device_Image
{
    QByteArray Bank_Table;   // bank.bin: 12, or 26 + number of device IDs
    QByteArray Record_Image; // bankK1.bin: 2048
    QByteArray ID_Tables;    // bankK2.bin: 512
};

// Builds the images; owns the record and the tables, and resets both at
// every build so that nothing of an earlier configuration survives.
class Image_Builder
{
public:
    // Built from the file, or from the defaults when there is none; a file
    // that cannot be read or is not well-formed XML fails with the message
    // to show, and nothing is built.
    Result<Device_Image> Build_Device_Image(const QString& pargen_file);
    // Built from a model already read.
    Device_Image Build_Device_Image(const Par_Gen_Model& model);

    // The steps, for a document already read (`raw` null: no ParGen.xml).
    void Build_Bank_Table(const Par_Gen_Raw* raw);
    void Build_Record_Image(const Par_Gen_Raw* raw);
    void Store_Record();

    const QByteArray& Bank_Table() const { return Bank; }
    const QByteArray& Record_Image() const { return Record_Bytes; }
    QByteArray ID_Tables() const;
    const Device_Record& Record() const { return Record_Data; }

private:
    Device_Record Record_Data;
    Device_ID_Tables Tables{};
    QByteArray Bank;
    QByteArray Record_Bytes;
};

// A build with a fresh builder.
Result<Device_Image> Build_Device_Image(const QString& pargen_file);
Device_Image Build_Device_Image(const Par_Gen_Model& model);

// Writes the three image files into the configuration's image folder,
// creating that folder when missing. All three are written to temporary
// files first and only then renamed into place, in that order, so a file
// that cannot be created or written replaces nothing. A failure says
// "<file>: <system's message>".
Result<> Write_Device_Image(const QString& project_dir, const Device_Image& image);
