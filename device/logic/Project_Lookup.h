#pragma once
// Where a configuration named on a command line lies. Every program that
// takes a configuration by name (plexor's commands, plexor-image) asks this
// one rule, so that a name found by one is found by all.
#include <QString>
#include <QStringList>

struct Project_Place
{
    QString Path;       // the folder found, else where a new one of that name goes
    QStringList Looked; // every folder looked at, in order
    bool Found = false; // Path is an existing folder
};

// A name is first taken as it stands (from base_dir when relative); a
// relative name that is no folder there is looked up in the data folder's
// PROJECTS. When neither holds it, Path is where a new configuration of
// that name goes: a bare name (no "/") into PROJECTS, as `config new` and
// the configurator make them, a path as it stands. An empty data_dir
// looks nowhere else.
Project_Place Find_Project(const QString& name, const QString& base_dir, const QString& data_dir);

// Why a name was not found, naming every folder looked at:
// "project folder NAME does not exist (looked in A and in B)".
QString Project_Not_Found(const QString& name, const Project_Place& place);
