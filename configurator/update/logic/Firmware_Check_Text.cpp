#include "Firmware_Check_Text.h"

#include "ULanguage.h"

#include <QDir>
#include <QFileInfo>

QString Firmware_Problem_Text(const Firmware_Check& check)
{
    const QFileInfo info(check.Path);
    const QString name = info.fileName();
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    switch (check.Problem) {
    case Firmware_Problem::None:
        return {};
    case Firmware_Problem::Missing:
        return Texts.value(1170).arg(name, folder);
    case Firmware_Problem::Empty:
        return Texts.value(1171).arg(name, folder);
    case Firmware_Problem::Too_Large:
        return Texts.value(1172).arg(name, folder).arg(check.Size).arg(check.Limit);
    case Firmware_Problem::Unreadable:
        return Texts.value(1173).arg(name, folder);
    }
    return {};
}

Port_Hint_Texts Configurator_Port_Hint_Texts()
{
    Port_Hint_Texts texts;
    texts.Not_In_Group = Texts.value(1180);
    texts.Session_Older = Texts.value(1181);
    texts.Group_No_Access = Texts.value(1182);
    texts.Group_Unknown = Texts.value(1183);
    texts.Udev_Rule = Texts.value(1184);
    texts.Until_Replugged = Texts.value(1185);
    return texts;
}
