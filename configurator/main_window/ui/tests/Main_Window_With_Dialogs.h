#pragma once
// The configurator's main window given every dialog it opens, as the program
// builds them, so that a test can drive the update step through it.
#include "UAbout.h"
#include "UBoot.h"
#include "UNew_Project.h"
#include "UOpenConf.h"
#include "UParGen.h"
#include "UPlexoreFirmWare.h"
#include "USoftOptions.h"

// Creates the dialogs as children of window and hands them over; returns
// the update dialog, which the tests look into.
inline TFBoot* Attach_Dialogs(TFPlexoreFirmWare& window)
{
    auto* boot = new TFBoot(&window);
    window.Set_Dialogs(new TFNew_Project(&window), new TFOpenConf(&window), new TFAbout(&window),
                       new TFSoftOptions(&window), new TFParGen(&window), boot);
    return boot;
}
