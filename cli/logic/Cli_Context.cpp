#include "Cli_Context.h"
#include "Exit_Codes.h"

void Tell_Error(const Cli_Context& context, const QString& message)
{
    if (message.isEmpty())
        return;
    for (const QString& line : message.split(QLatin1Char('\n')))
        context.Err(QStringLiteral("plexor: ") + line + QLatin1Char('\n'));
}

int Usage_Error(const Cli_Context& context, const QString& command, const QString& message)
{
    const QString prefix = command.isEmpty() ? QString() : command + QStringLiteral(": ");
    context.Err(QStringLiteral("plexor: %1%2\nTry 'plexor %3--help' for more information.\n")
                    .arg(prefix, message, command.isEmpty() ? QString() : command + QLatin1Char(' ')));
    return Exit_Bad_Command_Line;
}
