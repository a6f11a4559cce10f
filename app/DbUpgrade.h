#pragma once
// The database upgrade run at every start.

#include <QtGlobal>

// Brings the open database to the current schema. 0 lets the start go on.
qint16 DBUp5();
