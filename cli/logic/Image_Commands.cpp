// plexor image and plexor decode: the image files of a configuration, and
// back.
#include "Cli_Arguments.h"
#include "Cli_Commands.h"
#include "Configuration_Folder.h"
#include "Load_Images.h"
#include "Locked_Image_Build.h"
#include "Project_Files.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The status for a build, decode or write that failed.
constexpr int Exit_Failed = 1;

} // namespace

// Takes exactly one project, builds and writes its image files, then lists each file with its
// size. Nothing is listed unless the build succeeded.
int Run_Image(const QStringList& args, const Cli_Context& context)
{
    const Result<Parsed_Arguments> parsed = Parse_Arguments(args, {});
    if (!parsed)
        return Usage_Error(context, QStringLiteral("image"), parsed.Error_Message());
    const QStringList& operands = parsed.Value().Operands;
    if (operands.size() != 1)
        return Usage_Error(context, QStringLiteral("image"),
                           operands.isEmpty() ? QStringLiteral("missing PROJECT_DIR")
                                              : QStringLiteral("only one PROJECT_DIR is taken"));
    const Project_Place place = Find_Project_Here(operands.first(), context.Data_Dir);
    if (!place.Found) {
        Tell_Error(context, Project_Not_Found(operands.first(), place));
        return 2;
    }
    const QString& project_dir = place.Path;
    // Gets the lock wait and the stop from the context, so the build can end early for reasons
    // other than a bad project.
    const Result<Device_Image> image =
        Build_And_Write_Project_Image(project_dir, context.Lock_Wait_Ms, context.Stop);
    if (!image) {
        Tell_Error(context, image.Error_Message());
        // Exit_Failed is handed on rather than returned directly, because the failure may have
        // come from a requested stop.
        return Status_After_Stop(context, Exit_Failed);
    }
    const Device_Image& files = image.Value();
    // The order must match Bank_File_Names, as one index picks both name and contents. The
    // pointers avoid copies and stay valid because image outlives the loop.
    const QByteArray* contents[3] = {&files.Bank_Table, &files.Record_Image, &files.ID_Tables};
    for (int i = 0; i < 3; ++i)
        context.Out(
            QStringLiteral("%1: %2 bytes\n").arg(QLatin1String(Bank_File_Names[i])).arg(contents[i]->size()));
    return 0;
}

// Loads all the files given as one image and decodes it. Without --out the parameters are printed;
// with it they go into a configuration folder.
int Run_Decode(const QStringList& args, const Cli_Context& context)
{
    const Result<Parsed_Arguments> parsed =
        Parse_Arguments(args, {{QStringLiteral("out"), QLatin1Char('O'), true}});
    if (!parsed)
        return Usage_Error(context, QStringLiteral("decode"), parsed.Error_Message());
    if (parsed.Value().Operands.isEmpty())
        return Usage_Error(context, QStringLiteral("decode"), QStringLiteral("missing FILE"));
    const Result<Image_Bytes> image = Load_Images(parsed.Value().Operands);
    // A load error is passed on as a failed decode, so the one test below covers both steps.
    const Result<Decoded_Configuration> decoded =
        image ? Decode_Device_Image(image.Value())
              : Result<Decoded_Configuration>(Fail(image.Error_Message()));
    if (!decoded) {
        Tell_Error(context, decoded.Error_Message());
        return Exit_Failed;
    }
    // The notes go out through Tell_Error even on success, which keeps them out of the parameter
    // lines written by context.Out.
    Tell_Error(context, Decode_Notes(decoded.Value()).join(QLatin1Char('\n')));
    if (!parsed.Value().Has(QStringLiteral("out"))) {
        context.Out(Parameter_Lines(decoded.Value().Values).join(QLatin1Char('\n')) + QLatin1Char('\n'));
        return 0;
    }
    // Tidies the path for both the write and the message: "conf/" becomes "conf" and "a/../b"
    // becomes "b".
    const QString out = QDir::cleanPath(parsed.Value().Last(QStringLiteral("out")));
    if (const Result<> written = Write_Configuration_Folder(out, decoded.Value()); !written) {
        Tell_Error(context, written.Error_Message());
        return Exit_Failed;
    }
    context.Out(QStringLiteral("wrote the configuration folder %1\n").arg(out));
    return 0;
}
