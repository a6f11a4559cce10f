#include "app/RegisterScreens.h"

#include "app/BackupScreens.h"

#include "masters/BumonScreens.h"
#include "platform/Screens.h"

// Each folder registers its screens here, by the screen's class name.
void RegisterScreens()
{
    registerBackupScreens();
    registerBumonScreens();
}
