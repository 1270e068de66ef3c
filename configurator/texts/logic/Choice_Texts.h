#pragma once
// Entries of the text table that have no number of their own in the
// original table: the entries of the choice lists of the communication
// settings and the captions of the About box. They sit in the reserved
// block 1150 to 1199 so that language files can translate them.
// Device type, parity and stop bits keep their positions in their lists;
// only the texts shown for them change.
constexpr int Text_Device_Type_First = 1150; // 1150 to 1152, positions 0 to 2
constexpr int Text_Parity_First = 1153;      // 1153 to 1155: none, even, odd
constexpr int Text_Stop_Bits_First = 1156;   // 1156 and 1157: one, two
constexpr int Text_About_Title = 1160;
constexpr int Text_About_Heading = 1161;
constexpr int Text_About_Software_Code = 1162;
constexpr int Text_About_Version = 1163;
constexpr int Text_About_Document_Code = 1164;
constexpr int Text_About_OK = 1165;
