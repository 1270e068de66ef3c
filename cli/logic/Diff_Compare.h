#pragma once
// Compares two configurations parameter by parameter. Two folders compare
// their values as their ParGen.xml files hold them. Where image bytes
// take part (image files, a device), both sides are compared as the images
// give them back: a folder's own image stands for it, cut to the files the
// other side has, so a folder and the files its update writes are equal,
// and a parameter that either image does not hold is not compared.
#include "Diff_Side.h"
#include "Diff_Values.h"
#include <vector>

// The name of the line that tells a configuration without ParGen.xml from
// one with it: their images differ even where their values agree.
inline const QString Par_Gen_Presence_Name = Par_Gen_File_Name;

struct Diff_Line
{
    QString Name; // the element's name, or Par_Gen_Presence_Name
    Shown_Value A;
    Shown_Value B;
};

struct Diff_Outcome
{
    std::vector<Diff_Line> Differences; // in the order of ParGen.xml
    QStringList Not_Compared;           // elements that A or B does not hold
    QStringList Warnings;               // what an image of A or B would not give back the same
};

// Fails when the bytes of a side are not an image of their kind; the
// message names the side.
Result<Diff_Outcome> Compare_Sides(const Diff_Side& a, const Diff_Side& b);
