#pragma once
// What the menu editor's session needs of the person at the screen, and the
// commands of its command bar. The session (menu/KondateSession.h) runs the
// commands, the slot's choices and the saves itself; where one of them must
// show a box, ask a question, move the focus, show or hide the pickers or
// open another window, it asks its KondateUser. The editor implements it
// with message boxes and its controls (menu/KondateScreenUser.h); a test
// without a screen records what is asked and answers it.

#include "base/Notice.h"

#include <QLatin1StringView>
#include <QString>
#include <QVariantList>

// The command bar's buttons, in their order: the dish steps, 献立追加,
// カード表示, then the dish and meal commands. The bar (menu/DishCommandBar.h)
// takes the names as its own.
struct KondateCommand {
    enum Command {
        First, Previous, Next, Last, Tuika, KondateSel, KondateDel, KondateList, Mokuji, SyokubetuDel, Syokubetu,
        Input, OutPut, EiyoKeisan, SosuHenko, SyokubetuCopy, Sousu, CardCopy, CommandCount
    };
};

namespace kondate {

// The heading of the quick nutrition window opened for the shown dish.
struct EiyoHeading {
    QString hiduke, syokusyu, syokuji, syokusu, sosu, kondateMei;
};

} // namespace kondate

class KondateUser {
public:
    // Where the focus goes after a refusal or a step.
    enum class Focus { Days, Syokusyu, HeadCount, DishName, Servings };

    // Shows the boxes, in order.
    virtual void tell(const Notices &notices) = 0;
    // A question answered yes or no (the notice's text and title).
    virtual bool ask(const Notice &question) = 0;
    virtual void focus(Focus where) = 0;
    // The picker panel: hidden, or shown on its card tab with the focus on
    // the card pages (カード表示).
    virtual void hidePickers() = 0;
    virtual void showCardPicker() = 0;
    // A command's button no longer shows the focus.
    virtual void unmark(KondateCommand::Command command) = 0;
    // Opens a screen of the registry (a placeholder when it is not built),
    // or runs a procedure of it.
    virtual void openScreen(QLatin1StringView name, const QVariantList &args) = 0;
    virtual void runProcedure(QLatin1StringView name) = 0;
    // The quick nutrition window of the shown dish (waits until closed),
    // and the dialog that registers the shown dish as a recipe card.
    virtual void showEiyoKeisan(const kondate::EiyoHeading &heading) = 0;
    virtual void showCardRegistration() = 0;

protected:
    ~KondateUser() = default;
};
