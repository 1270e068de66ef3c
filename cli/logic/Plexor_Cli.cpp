#include "Plexor_Cli.h"
#include "Exit_Codes.h"
#include "Help_Texts.h"

#ifndef PLEXOR_VERSION
#define PLEXOR_VERSION "unknown"
#endif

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

int Run_Plexor(const QStringList& args, const Cli_Context& context)
{
    const QString first = args.value(0);
    if (first == QLatin1String("-h") || first == QLatin1String("--help") || first == QLatin1String("help")) {
        const QString topic = Command_Help(args.value(1));
        context.Out(topic.isEmpty() ? Main_Help() : topic);
        return Exit_OK;
    }
    if (first == QLatin1String("-V") || first == QLatin1String("--version")) {
        context.Out(QStringLiteral("plexor %1\n").arg(QLatin1String(PLEXOR_VERSION)));
        return Exit_OK;
    }
    if (first.isEmpty())
        return Usage_Error(context, {}, QStringLiteral("missing command"));
    const QStringList rest = args.mid(1);
    if (rest.contains(QLatin1String("-h")) || rest.contains(QLatin1String("--help"))) {
        const QString help = Command_Help(first);
        if (!help.isEmpty()) {
            context.Out(help);
            return Exit_OK;
        }
    }
    if (first == QLatin1String("image"))
        return Run_Image(rest, context);
    if (first == QLatin1String("decode"))
        return Run_Decode(rest, context);
    if (first == QLatin1String("read"))
        return Run_Read(rest, context);
    if (first == QLatin1String("update"))
        return Run_Update(rest, context, false);
    if (first == QLatin1String("verify"))
        return Run_Update(rest, context, true);
    return Usage_Error(context, {}, QStringLiteral("unknown command '%1'").arg(first));
}
