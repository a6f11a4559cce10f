#pragma once
// Registers "FormBackUp" (argument: true for the restore) and "FormMent1".
void registerBackupScreens();
