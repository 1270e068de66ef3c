#pragma once
// The maker's home page, opened from the main window and the About box.
#include <QString>
#include <QUrl>

// The home page of the maker's web host, marked with this software's code.
QUrl Home_Page_Url();
// The web address as the windows show it ("www.corvane.example").
QString Web_Address_Text();
