// Device image files given to the decoder: the first byte chooses which of
// the three files the rest is cut into (and where); whatever the bytes, decoding ends
// and never reads past a file's end.
#include "Decode_Device_Image.h"
#include "Fuzz_Input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t choice = data[0];
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    Image_Bytes image;
    switch (choice % 4) {
    case 0:
        image.Bank_Table = rest;
        break;
    case 1:
        image.Record_Image = rest;
        break;
    case 2:
        image.Record_Image = rest.left(2048);
        image.ID_Tables = rest.mid(2048);
        break;
    default: { // all three: the bank table's length is the choice divided by 4
        const int bank = choice / 4;
        image.Bank_Table = rest.left(bank);
        image.Record_Image = rest.mid(bank, 2048);
        image.ID_Tables = rest.mid(bank + 2048);
        break;
    }
    }
    const Result<Decoded_Configuration> decoded = Decode_Device_Image(image);
    if (decoded && decoded.Value().Warnings.isEmpty() && !decoded.Value().Without_Par_Gen
        && !image.Record_Image.isEmpty())
        Fuzz_Check(Build_Image_Of_Values(decoded.Value().Values).Record_Image == image.Record_Image);
    (void)Bank_Table_Length(rest);
    return 0;
}
