// The communication settings dialog in other languages: the choice lists
// show translated entries at their old positions, so ParGen.xml stays as
// it was, and buttons, labels and entries keep their whole text.
#include "UParGen.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "Fit_To_Text.h"
#include "Par_Gen_File.h"
#include "UComon.h"
#include "ULanguage.h"
#include "Window_Look.h"

namespace {

// Texts of one language, in UTF-8. The arrays follow the positions of the choice lists, such as
// parity 0 none, 1 even, 2 odd, because a position and not a text goes to ParGen.xml.
struct Language_Case
{
    const char* Name;
    const char* Add;
    const char* Remove;
    const char* Device_Type_1;
    const char* Parity[3];
    const char* Stop_Bits[2];
    const char* Row_Label; // a row label longer than its column
};

// The last German text is split after its second escape: the letters b and e that follow are
// hexadecimal digits and would be taken into the escape.
const Language_Case Language_Cases[] = {
    {"Italiano",
     "AGGIUNGI",
     "Rimuovi",
     "Con porta Ethernet (1xRS232, 2xRS485)",
     {"NESSUNA", "PARI", "DISPARI"},
     {"1 bit di stop", "2 bit di stop"},
     "Velocit\xC3\xA0 di trasmissione della porta seriale"},
    {"Deutsch",
     "HINZUF\xC3\x9CGEN",
     "Entfernen",
     "Mit Ethernet-Anschluss (1xRS232, 2xRS485)",
     {"KEINE", "GERADE", "UNGERADE"},
     {"1 Stoppbit", "2 Stoppbits"},
     "\xC3\x9C"
     "bertragungsgeschwindigkeit der seriellen Schnittstelle"},
};

// Writes a ParGen.xml with known choices, then builds the dialog in the default language. The
// tests call Translate() before or after showing it, or without showing it, and compare choices,
// places and file bytes with what was there before.
class Par_Gen_Language : public testing::TestWithParam<Language_Case>
{
protected:
    void SetUp() override
    {
        Load_Default_Texts();
        Reset_Application_State();
        SW_Code = SW_Code_Text;
        Project_Dir = Dir.path();
        Set_Files();
        // Starting from the defaults, the parities and the master stop bits get positions other
        // than 0, so a list falling back to its first entry on translation would show.
        Par_Gen_Values values = Par_Gen_Missing_File_Defaults();
        values.Device_Type_Type = 1;
        values.Port_1_Par = 2;
        values.Port_0_Par = 1;
        values.Port_Master_StopBits = 1;
        values.Port_0_Devices = {QStringLiteral("5")};
        QFile file(ParGen_File);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        Original = Par_Gen_Document_Bytes(values);
        file.write(Original);
        // Closed so that the bytes are on disk before showing the dialog reads them.
        file.close();
        Dialog = std::make_unique<TFParGen>();
    }
    void TearDown() override
    {
        // The dialog goes before the global state and texts are reset, so it is not alive while
        // they change. The texts must be put back because Translate() overwrites them for the
        // whole process.
        Dialog.reset();
        Reset_Application_State();
        Load_Default_Texts();
    }

    // Changes entries in the shared Texts and lets Set_Lang() carry them to the controls. The two
    // slave panels have separate entries for their buttons, while one set of three parity entries,
    // 1153 to 1155, serves both; the stop bits follow at 1156 and 1157.
    void Translate(const Language_Case& c)
    {
        for (int add : {416, 431})
            Texts[add] = QString::fromUtf8(c.Add);
        for (int remove : {419, 434})
            Texts[remove] = QString::fromUtf8(c.Remove);
        Texts[1151] = QString::fromUtf8(c.Device_Type_1);
        for (int i = 0; i < 3; ++i)
            Texts[1153 + i] = QString::fromUtf8(c.Parity[i]);
        for (int i = 0; i < 2; ++i)
            Texts[1156 + i] = QString::fromUtf8(c.Stop_Bits[i]);
        Texts[407] = QString::fromUtf8(c.Row_Label);
        Dialog->Set_Lang();
    }
    // Empty when the file cannot be opened, which then differs from Original.
    QByteArray File_Bytes() const
    {
        QFile file(ParGen_File);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static bool Overlap(const QWidget* a, const QWidget* b)
    {
        return a->geometry().intersects(b->geometry());
    }

    QTemporaryDir Dir;
    QByteArray Original;
    std::unique_ptr<TFParGen> Dialog;
};

TEST_P(Par_Gen_Language, Choices_Keep_Their_Positions_And_The_File_Stays_As_It_Was)
{
    Dialog->show();
    // Translated after showing, so the lists are already filled and chosen when their texts
    // change.
    Translate(GetParam());
    EXPECT_EQ(Dialog->CB_Device_Type_Type->currentIndex(), 1);
    EXPECT_EQ(Dialog->CB_Device_Type_Type->currentText(), QString::fromUtf8(GetParam().Device_Type_1));
    // Port_1_Par = 2 must still show the third entry, DISPARI in Italian, and Port_0_Par = 1 the
    // second, PARI.
    EXPECT_EQ(Dialog->Slave[1].CB_Parity->currentText(), QString::fromUtf8(GetParam().Parity[2]));
    EXPECT_EQ(Dialog->Slave[0].CB_Parity->currentText(), QString::fromUtf8(GetParam().Parity[1]));
    EXPECT_EQ(Dialog->CB_Master_StopBits->currentText(), QString::fromUtf8(GetParam().Stop_Bits[1]));
    // The baud rates and serial lines are numbers and names: never translated.
    EXPECT_EQ(Dialog->CB_Master_Baudrate->currentText(), QStringLiteral("115200"));

    QTest::mouseClick(Dialog->Btn_OK, Qt::LeftButton);
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
    EXPECT_EQ(File_Bytes(), Original);
}

TEST_P(Par_Gen_Language, Buttons_Labels_And_Entries_Show_Their_Whole_Text)
{
    // Here the translation comes first, so the layout for the longer texts has to be in place when
    // the dialog is shown.
    Translate(GetParam());
    Dialog->show();
    for (TLbButton* button : {Dialog->Slave[0].Btn_Add_Dev, Dialog->Slave[0].Btn_Remove_Dev,
                              Dialog->Slave[1].Btn_Add_Dev, Dialog->Slave[1].Btn_Remove_Dev}) {
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
        EXPECT_FALSE(Overlap(button, Dialog->Slave[0].LB_List_Devices)
                     || Overlap(button, Dialog->Slave[1].LB_List_Devices))
            << button->objectName().toStdString();
    }
    // Takes both slave panels in turn and checks neighbouring controls in pairs: entry field, add
    // button, remove label, remove button.
    for (auto [edit, add, remove_label, remove, list] :
         {std::tuple{Dialog->Slave[0].E_Add_Dev, Dialog->Slave[0].Btn_Add_Dev, Dialog->Slave[0].L_Remove_Dev,
                     Dialog->Slave[0].Btn_Remove_Dev, Dialog->Slave[0].LB_List_Devices},
          std::tuple{Dialog->Slave[1].E_Add_Dev, Dialog->Slave[1].Btn_Add_Dev, Dialog->Slave[1].L_Remove_Dev,
                     Dialog->Slave[1].Btn_Remove_Dev, Dialog->Slave[1].LB_List_Devices}}) {
        EXPECT_FALSE(Overlap(edit, add));
        EXPECT_FALSE(Overlap(add, remove_label));
        EXPECT_FALSE(Overlap(remove_label, remove));
        EXPECT_LE(remove->geometry().bottom(), list->geometry().bottom())
            << "the block stays beside the list";
    }
    for (QComboBox* combo : Dialog->findChildren<QComboBox*>())
        for (int i = 0; i < combo->count(); ++i)
            EXPECT_LE(combo->fontMetrics().horizontalAdvance(combo->itemText(i)), Combo_Text_Room(combo))
                << combo->itemText(i).toStdString();
    // A row label too long for its column wraps within it, clear of the next row.
    QLabel* label = Dialog->Slave[1].L_Baudrate;
    // heightForWidth() gives the height the wrapped text needs at the label's present width; less
    // would cut off lines.
    EXPECT_TRUE(label->wordWrap());
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    EXPECT_LT(label->geometry().bottom(), Dialog->Slave[1].L_Parity->y());
}

TEST_P(Par_Gen_Language, Back_To_English_Puts_Everything_Where_It_Was)
{
    // Taken before the translation, as the reference for the return to English.
    const QRect add = Dialog->Slave[1].Btn_Add_Dev->geometry();
    const QRect remove = Dialog->Slave[1].Btn_Remove_Dev->geometry();
    const QRect label = Dialog->Slave[1].L_Baudrate->geometry();
    const QFont font = Dialog->CB_Device_Type_Type->font();
    Translate(GetParam());
    // Only the texts are reloaded here; Set_Lang() itself has to undo changed button places, the
    // wrapped label and a changed font.
    Load_Default_Texts();
    Dialog->Set_Lang();
    EXPECT_EQ(Dialog->Slave[1].Btn_Add_Dev->geometry(), add);
    EXPECT_EQ(Dialog->Slave[1].Btn_Remove_Dev->geometry(), remove);
    EXPECT_EQ(Dialog->Slave[1].L_Baudrate->geometry(), label);
    EXPECT_EQ(Dialog->CB_Device_Type_Type->font(), font);
    EXPECT_EQ(Dialog->Slave[1].CB_Parity->itemText(2), QStringLiteral("ODD"));
}

INSTANTIATE_TEST_SUITE_P(Languages, Par_Gen_Language, testing::ValuesIn(Language_Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
