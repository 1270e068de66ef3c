#pragma once
// What the configurator hands to the serial updater: the four operation
// codes, the seven arguments, and the same as one command-line text for
// the log.
#include <QString>
#include <QStringList>

// s_opt followed by the four codes (firmware write, firmware read-back,
// configuration write, configuration read-back) of the chosen operation
// index; nothing is appended for an index outside 0..2.
QString Update_Options(const QString& s_opt, int index, bool read_back);

// The device path of the port box's text: a name without "/" lies in /dev;
// an empty text stays empty (the updater then reports the device missing).
QString Serial_Port_Argument(const QString& port_text);

// The seven arguments: port path, the four codes without their blanks,
// the firmware path and the image path.
QStringList Serial_Update_Arguments(const QString& port_text, int index, bool read_back,
                                    const QString& firmware_path, const QString& image_path);

// The command line as one text: the port, the four codes, and the two
// paths in double quotes. A port that is empty or holds a blank is quoted
// too, and a quote or backslash inside quotes is escaped, so that the text
// always splits back into the same seven arguments.
QString Serial_Update_Command_Line(const QStringList& arguments);

// Splits a command-line text at blanks outside double quotes.
QStringList Split_Command_Line(const QString& text);
