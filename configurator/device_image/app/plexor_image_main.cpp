// plexor-image: builds the device image files of one configuration folder
// from its ParGen.xml, the same way the configurator's update step does.
#include "Data_Folder.h"
#include "Locked_Image_Build.h"
#include "Project_Lookup.h"
#include "Read_Command_Line.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <variant>

namespace {

// The five names are filled in by one arg() call, which replaces both places of %1 and does not
// look for markers inside the names put in.
QString Usage()
{
    return QStringLiteral("Usage: plexor-image [OPTION] PROJECT_DIR\n"
                          "Build the device image files of the configuration in PROJECT_DIR from its\n"
                          "%1 and write them into PROJECT_DIR/%2: %3, %4 and\n"
                          "%5. A relative PROJECT_DIR that is no folder from here is looked up in\n"
                          "PROJECTS in the data folder (as 'plexor --help' tells).\n"
                          "\n"
                          "  -h, --help     display this help and exit\n"
                          "  -V, --version  output version information and exit\n"
                          "\n"
                          "Exit status:\n"
                          "  0  the three files were written\n"
                          "  1  %1 cannot be read or is not well-formed XML, or a file\n"
                          "     cannot be written\n"
                          "  2  wrong command line, or PROJECT_DIR is not a folder\n")
        .arg(Par_Gen_File_Name, Image_Folder_Name, Image_File_Name(Bank_Table_File),
             Image_File_Name(Record_Image_File), Image_File_Name(ID_Tables_File));
}

// Returns the exit status for a wrong command line, so that a caller can print the message and
// return in one statement.
int Usage_Error(const QString& message)
{
    std::fprintf(stderr, "plexor-image: %s\nTry 'plexor-image --help' for more information.\n",
                 qPrintable(message));
    return 2;
}

// Finds the folder, builds and writes its image, and returns the exit status. Errors go to stderr
// and the sizes to stdout, so a failed run prints nothing on stdout.
int Build(const QString& name)
{
    // A configuration by its name in PROJECTS, as plexor takes it.
    const QString data_dir =
        Choose_Data_Folder(QCoreApplication::applicationDirPath(), Per_User_Data_Folder(), Could_Write_Folder)
            .Path;
    const Project_Place place = Find_Project(name, QDir::currentPath(), data_dir);
    // A folder that cannot be found counts as a wrong command line, hence 2 and not 1.
    if (!place.Found) {
        std::fprintf(stderr, "plexor-image: %s\n", qPrintable(Project_Not_Found(name, place)));
        return 2;
    }
    const QString& project_dir = place.Path;
    const Result<Device_Image> image = Build_And_Write_Project_Image(project_dir);
    if (!image.Is_Ok()) {
        std::fprintf(stderr, "plexor-image: %s\n", qPrintable(image.Error_Message()));
        return 1;
    }
    // A reference into image, which must live until the sizes are printed.
    const Device_Image& built = image.Value();
    // Same order as Bank_File_Names, which supplies the printed names.
    const QByteArray* contents[3] = {&built.Bank_Table, &built.Record_Image, &built.ID_Tables};
    // The cast makes the argument match %lld whichever integer type size() returns.
    for (int i = 0; i < 3; ++i)
        std::printf("%s: %lld bytes\n", Bank_File_Names[i], static_cast<long long>(contents[i]->size()));
    return 0;
}

// The project folder named on the command line, or the exit status when
// the command line is answered (help, version) or refused.
std::variant<QString, int> Read_Command_Line_Of(const QStringList& args)
{
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("V"), QStringLiteral("version")});
    parser.addOptions({help, version});
    // The fault is only kept here and reported further down, after help and version have had their
    // turn.
    const std::optional<Command_Line_Fault> fault = Read_Command_Line(parser, args);
    // Yields the address of one of the two options or null, so the comparisons below are by
    // address, not by content.
    const QCommandLineOption* asked = First_Given(parser, {&help, &version});
    if (asked == &help) {
        std::fputs(qPrintable(Usage()), stdout);
        return 0;
    }
    if (asked == &version) {
        std::printf("plexor-image %s\n", PLEXOR_VERSION);
        return 0;
    }
    // The index counts within args, which main passes without the program name. value() gives an
    // empty text for an index out of range, where at() would assert.
    if (fault)
        return Usage_Error(QStringLiteral("unknown option '%1'").arg(args.value(fault->Index)));
    const QStringList operands = parser.positionalArguments();
    // Exactly one operand is taken; none and several get different messages but the same status 2.
    if (operands.size() != 1)
        return Usage_Error(operands.isEmpty() ? QStringLiteral("missing PROJECT_DIR")
                                              : QStringLiteral("only one PROJECT_DIR is taken"));
    return operands.constFirst();
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before the arguments are read here and before Build asks for the application's
    // folder.
    QCoreApplication app(argc, argv);
    const std::variant<QString, int> project_dir = Read_Command_Line_Of(app.arguments().mid(1));
    // An int means the command line has already been answered or refused, and no build follows.
    if (const int* status = std::get_if<int>(&project_dir))
        return *status;
    // cleanPath takes out redundant parts before the lookup: "conf/./a/" becomes "conf/a".
    return Build(QDir::cleanPath(std::get<QString>(project_dir)));
}
