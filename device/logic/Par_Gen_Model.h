#pragma once
// A configuration's ParGen.xml read once: the texts as the file stores
// them, which the image builder turns into numbers with its own
// fallbacks, and the values as the settings dialog shows them.
#include "Par_Gen_Raw.h"
#include "Par_Gen_Values.h"
#include "Result.h"
#include <QString>
#include <optional>

struct Par_Gen_Model
{
    std::optional<Par_Gen_Raw> Stored; // none: the configuration has no ParGen.xml
    Par_Gen_Values Values;             // the missing-file defaults when there is none
};

// The model of the file at `path`; no file there gives the model without
// one. A file that cannot be read or is not well-formed XML fails with the
// message to show.
Result<Par_Gen_Model> Read_Par_Gen_Model(const QString& path);

// The model of `values` saved as ParGen.xml, without the file: the texts
// exactly as the writer stores them and as a reader finds them again.
Par_Gen_Model Par_Gen_Model_Of(const Par_Gen_Values& values);

// The model of a configuration without ParGen.xml.
Par_Gen_Model Par_Gen_Model_Without_File();

// The values of a stored document, each missing or unreadable element at
// its missing-element default.
Par_Gen_Values Par_Gen_Values_From_Raw(const Par_Gen_Raw& raw);

// The texts the writer stores for `values`: positions as decimal numbers
// as they are (-1 for a list without a choice, a number outside its list
// as that number), texts without the characters XML
// cannot carry, the flag as "1" or "0", each list entry as one child.
Par_Gen_Raw Par_Gen_Raw_Of(const Par_Gen_Values& values);
