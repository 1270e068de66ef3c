// plexor-image: builds the device image files of one configuration folder
// from its ParGen.xml, the same way the configurator's update step does.
#include "Device_Image.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

const char Usage[] = "Usage: plexor-image [OPTION] PROJECT_DIR\n"
                     "Build the device image files of the configuration in PROJECT_DIR from its\n"
                     "ParGen.xml and write them into PROJECT_DIR/bin: bank.bin, bankK1.bin and\n"
                     "bankK2.bin.\n"
                     "\n"
                     "  -h, --help     display this help and exit\n"
                     "  -V, --version  output version information and exit\n"
                     "\n"
                     "Exit status:\n"
                     "  0  the three files were written\n"
                     "  1  ParGen.xml cannot be read or is not well-formed XML, or a file\n"
                     "     cannot be written\n"
                     "  2  wrong command line, or PROJECT_DIR is not a folder\n";

int Usage_Error(const QString& message)
{
    std::fprintf(stderr, "plexor-image: %s\nTry 'plexor-image --help' for more information.\n",
                 qPrintable(message));
    return 2;
}

int Build(const QString& project_dir)
{
    if (!QFileInfo(project_dir).isDir()) {
        std::fprintf(stderr, "plexor-image: %s: no such folder\n", qPrintable(project_dir));
        return 2;
    }
    const Result<Device_Image> image = Build_Device_Image(project_dir + QLatin1Char('/') + Par_Gen_File_Name);
    const Result<> written =
        image.Is_Ok() ? Write_Device_Image(project_dir, image.Value()) : Fail(image.Error_Message());
    if (!written.Is_Ok()) {
        std::fprintf(stderr, "plexor-image: %s\n", qPrintable(written.Error_Message()));
        return 1;
    }
    const Device_Image& built = image.Value();
    const QByteArray* contents[3] = {&built.Bank_Table, &built.Record_Image, &built.ID_Tables};
    for (int i = 0; i < 3; ++i)
        std::printf("%s: %lld bytes\n", Bank_File_Names[i], static_cast<long long>(contents[i]->size()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList operands;
    bool options_done = false;
    const QStringList args = app.arguments().mid(1);
    for (const QString& arg : args) {
        if (!options_done && (arg == QLatin1String("-h") || arg == QLatin1String("--help"))) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (!options_done && (arg == QLatin1String("-V") || arg == QLatin1String("--version"))) {
            std::printf("plexor-image %s\n", PLEXOR_VERSION);
            return 0;
        }
        if (!options_done && arg == QLatin1String("--")) {
            options_done = true;
            continue;
        }
        if (!options_done && arg.startsWith(QLatin1Char('-')) && arg.size() > 1)
            return Usage_Error(QStringLiteral("unknown option '%1'").arg(arg));
        operands.append(arg);
    }
    if (operands.size() != 1)
        return Usage_Error(operands.isEmpty() ? QStringLiteral("missing PROJECT_DIR")
                                              : QStringLiteral("only one PROJECT_DIR is taken"));
    return Build(QDir::cleanPath(operands.first()));
}
