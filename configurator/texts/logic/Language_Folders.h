#pragma once
// Where a language file is looked for: the data folder's LANGUAGE (the
// user's own copies, which the user may change) first, then the language
// files shipped beside the programs (in the package a link to
// /usr/share/plexor/LANGUAGE), so that a language works before the
// configurator has copied it and after the user has removed the copy.
#include <QString>
#include <QStringList>

QStringList Language_Folders(const QString& data_dir, const QString& program_dir);

// The first folder's <language>.lng that is a file; empty when none is.
QString Find_Language_File(const QStringList& folders, const QString& language);
