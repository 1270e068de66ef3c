#pragma once
// The languages that the options dialog offers: the language files of the
// LANGUAGE folder, their pages of six, their flag pictures and the
// question asked before a change.
#include <QString>
#include <QStringList>

inline constexpr int Langs_Per_Page = 6;

// The names of the ".lng" files in language_dir ("Italiano.lng"), sorted
// without regard to case. Left out: folders, files with none of their
// write permission bits set (read-only), and names whose ending differs
// in case (they could not be loaded as Language + ".lng").
QStringList Create_Lang_List(const QString& language_dir);

// The language's name: the file name without ".lng".
QString Lang_Name(const QString& file_name);

// Pages of six: (languages + 5) / 6; no languages give 0 pages.
int Lang_Page_Count(int languages);
// How many slots page (from 1) fills: 0 to 6.
int Lang_Slots_On_Page(int languages, int page);

// Where the flag of a language may be, in the order tried:
// language_dir/<language>.bmp, then language_dir/DefaultFlag.bmp.
QStringList Flag_Picture_Candidates(const QString& language_dir, const QString& language);

// The page label: text 305, page, text 306, pages.
QString Lang_Page_Label(int page, int pages);
// The question before a change: text 316, from, text 317, to, text 318.
QString Lang_Change_Question(const QString& from, const QString& to);
