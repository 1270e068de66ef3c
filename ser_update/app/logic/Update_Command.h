#pragma once
// The serial updater's command line: port, four operation flags and the
// two files, read by position.
#include <QString>
#include <QStringList>

struct Update_Command
{
    int PCount = 0;      // number of arguments; 0 selects the service layout
    QString Com_Port;    // handed unchanged to the worker
    bool PFirm = false;  // write the firmware into section 0
    bool PRFirm = false; // read it back and compare
    bool PProj = false;  // write the project file into section 1
    bool PRProj = false; // read it back and compare
    QString Firm_File;
    QString Proj_File;
};

enum class Start_Layout
{
    Service,   // no arguments: the empty yellow panel, nothing else happens
    Automatic, // a write is requested: the sequence runs once
    No_Update  // arguments without a write: the error message, then the end
};

// `args` are the program's arguments without the program name. A missing
// argument reads as empty text; a read-back flag without its write flag is
// dropped.
Update_Command Parse_Command_Line(const QStringList& args);

Start_Layout Layout_For(const Update_Command& command);

inline const QString No_Update_Message = QStringLiteral("Error!!! No update must do into device.");
