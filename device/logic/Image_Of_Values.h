#pragma once
// The three image files of a configuration held in memory, built exactly
// as the update step builds them from the configuration's ParGen.xml.
#include "Par_Gen_Values.h"
#include <QByteArray>

struct Image_Bytes
{
    QByteArray Bank_Table;   // bank.bin
    QByteArray Record_Image; // bankK1.bin (empty: not known)
    QByteArray ID_Tables;    // bankK2.bin (empty: not known)
};

// The images of `values` saved as ParGen.xml.
Image_Bytes Build_Image_Of_Values(const Par_Gen_Values& values);

// The images of a configuration that has no ParGen.xml.
Image_Bytes Build_Image_Without_Par_Gen();
