#include "app/DbUpgrade.h"

// Placeholder until the upgrade is written: a database made by the setup is
// already current.
qint16 DBUp5() { return 0; }
