/*
 * Turns the outcome of a firmware file check into user-visible text. One helper picks the sentence
 * for the problem from the text table and another derives the folder from the checked path; the
 * plain and the rich text message are both built from these two, so their wording cannot drift
 * apart. An empty result means there is nothing to report.
 */
#include "Firmware_Check_Text.h"

#include "ULanguage.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The sentence of a check, without the folder.
QString Problem_Sentence(const Firmware_Check& check)
{
    const QString name = QFileInfo(check.Path).fileName();
    switch (check.Problem) {
    case Firmware_Problem::None:
        return {};
    case Firmware_Problem::Missing:
        return Texts.value(1170).arg(name);
    case Firmware_Problem::Empty:
        return Texts.value(1171).arg(name);
    case Firmware_Problem::Too_Large:
        // Each arg call fills the lowest marker left, so the order counts: name, actual size,
        // limit, such as large.sim, 257 and 256.
        return Texts.value(1172).arg(name).arg(check.Size).arg(check.Limit);
    case Firmware_Problem::Unreadable:
        return Texts.value(1173).arg(name);
    }
    return {};
}

QString Folder_Of(const Firmware_Check& check)
{
    return QDir::toNativeSeparators(QFileInfo(check.Path).absolutePath());
}

} // namespace

QString Firmware_Problem_Text(const Firmware_Check& check)
{
    const QString sentence = Problem_Sentence(check);
    return sentence.isEmpty() ? QString() : sentence + QStringLiteral("\n") + Folder_Of(check);
}

QString Firmware_Problem_Html(const Firmware_Check& check)
{
    const QString sentence = Problem_Sentence(check);
    return sentence.isEmpty() ? QString() : Sentence_Html(sentence) + Whole_Line_Html(Folder_Of(check));
}

QString Sentence_Html(const QString& sentence)
{
    // Escaping keeps a file name with < or & from being read as markup.
    return QStringLiteral("<p>%1</p>").arg(sentence.toHtmlEscaped());
}

QString Whole_Line_Html(const QString& line)
{
    return QStringLiteral("<p style=\"white-space:pre; margin-left:12px\">%1</p>").arg(line.toHtmlEscaped());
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
