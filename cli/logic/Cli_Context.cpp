#include "Cli_Context.h"
#include "Exit_Codes.h"
#include "Safe_Text.h"

namespace {

// A line of a message may quote outside text (a path, a name, a key); it
// reaches the terminal without its control characters, and cut.
constexpr int Longest_Message_Line = 4096;

} // namespace

void Tell_Error(const Cli_Context& context, const QString& message)
{
    if (message.isEmpty())
        return;
    for (const QString& line : message.split(QLatin1Char('\n')))
        context.Err(QStringLiteral("plexor: ")
                    + Safe_Text(line, Safe_Text_For::Terminal, Longest_Message_Line) + QLatin1Char('\n'));
}

int Usage_Error(const Cli_Context& context, const QString& command, const QString& message)
{
    const QString prefix = command.isEmpty() ? QString() : command + QStringLiteral(": ");
    context.Err(QStringLiteral("plexor: %1%2\nTry 'plexor %3--help' for more information.\n")
                    .arg(prefix, Safe_Text(message, Safe_Text_For::Terminal, Longest_Message_Line),
                         command.isEmpty() ? QString() : command + QLatin1Char(' ')));
    return Exit_Bad_Command_Line;
}

int Status_After_Stop(const Cli_Context& context, int status)
{
    const int signal = context.Stop ? context.Stop->load() : 0;
    return signal != 0 ? 128 + signal : status;
}
