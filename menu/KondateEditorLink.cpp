/*
 * Keeps a pointer to the registered editor for other screens; setLoaded(nullptr) clears it.
 */
#include "menu/KondateEditorLink.h"

namespace {
KondateEditorLink *&theLoaded()
{
    // A function-local static, created on first call; it starts null.
    static KondateEditorLink *editor = nullptr;
    return editor;
}
} // namespace

KondateEditorLink *KondateEditorLink::loaded()
{
    return theLoaded();
}

void KondateEditorLink::setLoaded(KondateEditorLink *editor)
{
    theLoaded() = editor;
}
