#include "platform/ImeSwitch.h"

// Placeholder until the Kanapad library is loaded here: the calls do nothing.
void ImeOn(QWidget *, int) {}
void ImeOff(QWidget *) {}
