#pragma once
// The targets file of a run: one device a line, "target,project folder".
// Blank lines and lines starting with '#' are skipped; a field may be
// quoted with '"' (a doubled '"' inside stands for one). A relative
// project folder is taken from the file's own folder, so the file can
// travel with its configurations, else from the data folder's PROJECTS.
// Each target remembers its row ("FILE:ROW"); a row that cannot be read
// (invalid UTF-8, a name no port or address can have) stops the reading.
//
// The file may start with a header line naming its columns,
// "target,project,NAME,...": each NAME is a parameter (an element of
// ParGen.xml, or Ethernet_IP, Ethernet_SM, Ethernet_GAT as a dotted
// address), and each device line gives that device its own value over
// its project's (an empty cell keeps the project's). The project folder
// itself is never changed.
#include "Update_Target.h"
#include <QByteArray>

Result<std::vector<Update_Target>> Parse_Targets_File(const QByteArray& text, const QString& file_name,
                                                      const QString& base_dir, const QString& data_dir = {});

Result<std::vector<Update_Target>> Read_Targets_File(const QString& path, const QString& data_dir = {});
