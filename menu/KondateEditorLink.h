#pragma once
// What other screens may ask of the loaded menu editor (the dish list, the
// date index, the calendar picker, the menu index, the copy tools): its
// editing session (mode, slot, shown meal and dish, and the moves of the
// slot: menu/KondateSession.h), its window (the owner of their dialogs,
// disabled while one of its tools is open) and the focus on its day list.
// The editor registers itself while it is loaded; no other screen includes
// the editor's class. What another screen stores it stores through the menu
// store (menu/MenuStore.h), which tells the editor: no screen asks the
// editor to show a change.
//
//     if (KondateEditorLink *editor = KondateEditorLink::loaded())
//         editor->session()->MoveKyusyoku(date, bumonId, syuId, syokuId, kondateId);

class KondateSession;
class QWidget;

class KondateEditorLink {
public:
    // The loaded editor; null when none is loaded.
    static KondateEditorLink *loaded();

    virtual KondateSession *session() = 0;
    virtual QWidget *editorWindow() = 0;

    virtual void focusDayList() = 0;

protected:
    ~KondateEditorLink() = default;
    static void setLoaded(KondateEditorLink *editor);
};
