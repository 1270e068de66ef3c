#pragma once
// Whether the maker publishes a newer version of this software: the
// version numbers, the reading of the server's reply, and the check that
// puts the query and the reading together.
#include <QString>
#include <QUrl>
#include <functional>

// Intervals of the main window's update timer.
inline constexpr int Update_First_Interval_Ms = 60000;
inline constexpr int Update_Repeat_Interval_Ms = 7200000;
// An unanswered query gives up after this long, so no server can hold
// the window for long.
inline constexpr int Version_Query_Timeout_Ms = 10000;

// The reply of the server when it publishes no version for the code.
inline const QString No_Version_Reply = QStringLiteral("VER. 0.000");

// The base URL of the maker's web host, fixed when the program is built.
QString Maker_Web_Host();

// "/home/download/GetversionSW.asp?nomesw=" + the software code, on base_url.
QString Version_Query_Url(const QString& base_url, const QString& sw_code);
// The maker's download page of this product, on base_url.
QUrl Download_Page_Url(const QString& base_url);

// The version number of a text such as "VER. 2.101" or "2.100": the part
// after the first blank (else the whole text), trimmed; its characters
// 1, 3, 4 and 5 read as a decimal number (2101). -1 when the part is
// shorter than five characters or those characters are not a number.
int Conv_Version(const QString& Ver_str);

// True exactly when the server's reply names a version newer than own.
// An empty reply, "VER. 0.000" in any case, or a reply that is no version
// at all gives false.
bool Reply_Is_Newer(const QString& reply, const QString& own_version);

// Sends the query and returns the reply body; empty on any failure.
using Version_Query = std::function<QString()>;

// The query to the maker's web server for this software, as the program
// sends it: base_url, SW_Code, with a time-out. The GUI thread keeps
// repainting while it waits, without taking user input.
Version_Query Make_Version_Query(const QString& base_url, int timeout_ms = Version_Query_Timeout_Ms);

// Runs the query and reads its reply against the program's own version.
// Every failure gives false, silently.
bool Check_Version(const Version_Query& query);
