/*
 * Sorts a failed open into FolderFull, keeping only the errno, when the system ran out of room or
 * quota, and otherwise into NotOpened, keeping the whole fault. The file and the untouched flag
 * are copied in either case.
 */
#include "db/StartRefusal.h"

#include <cerrno>

namespace db {

StartRefusal refusalOfOpen(const QString &file, const FileFault &fault, bool untouched)
{
    StartRefusal refusal;
    refusal.file = file;
    refusal.untouched = untouched;
    if (fault.error.system == ENOSPC || fault.error.system == EDQUOT) {
        refusal.kind = StartRefusal::Kind::FolderFull;
        refusal.system = fault.error.system;
    } else {
        refusal.kind = StartRefusal::Kind::NotOpened;
        refusal.fault = fault;
    }
    return refusal;
}

} // namespace db
