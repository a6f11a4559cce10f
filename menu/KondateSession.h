#pragma once
// The menu editor's editing session, without a screen: the mode (1 planned,
// 2 served), the meal slot and its choices (SlotChoices, menu/SlotChoices.h)
// with the meal's head count, the meal recordset (kondate::MealCursor), the
// shown meal and dish (their keys, the dish's fields and its ingredient
// lines) and the add mode; and every load, save, delete and command on them.
//
// Each operation has one name, the design's where it names one
// (ShowKyusyoku, LoadKyusyoku, SaveKyusyoku, CopyKondateCard, ...). Those
// that say something take a list of notices (base/Notice.h): given one,
// they hand their messages back in it and move no focus; without one they
// tell them, and move the focus, through the session's KondateUser
// (menu/KondateUser.h), which the screen implements. Questions are always
// asked of the user; without one nothing is shown and every question is
// answered no. run() runs a command of the bar.
//
// Every write goes through the menu store (menu/MenuStore.h), and the
// session follows what other screens store there: the shown dish's name and
// servings, the meal's head count, its dishes' order, the slot's meals.
//
// The screen's panels show the session and hand it what the user types
// (the setters below, which say nothing back); what the session changes
// itself it tells through the signals, so every view follows:
//
//     KondateSession s(1);
//     s.setUser(&user);
//     SlotChoices *slot = s.slotChoices();
//     slot->loadPeriods();         // the plan periods and their days
//     slot->loadBumon();           // the lists, each with its first entry
//     slot->loadSyokuji();
//     slot->choosePeriod(0);       // its first day: the slot is shown
//     Notices n;
//     s.setDishText(kondate::DishField::Name, "ご飯");
//     s.SaveKyusyoku(&n);          // meal and dish written, keys given
//     s.lineSet()->placeFood(0, foodId, &n);

#include "menu/IngredientLineSet.h"
#include "menu/KondateData.h"
#include "menu/KondateUser.h"
#include "menu/MenuStore.h"
#include "menu/SlotChoices.h"

#include <QObject>
#include <QString>

#include <optional>

class KondateSession : public QObject {
    Q_OBJECT
public:
    explicit KondateSession(int mode, QObject *parent = nullptr);

    // 1 planned, 2 served: the meals shown and created are of that state.
    int mode() const { return m_mode; }
    bool planned() const { return m_mode == 1; }

    // Who is told and asked; null for nobody.
    void setUser(KondateUser *user) { m_user = user; }

    // --- the slot -----------------------------------------------------
    // The slot's lists and choices, and its keys.
    SlotChoices *slotChoices() { return &m_slotChoices; }
    const SlotChoices *slotChoices() const { return &m_slotChoices; }
    kondate::Slot slot() const { return m_slotChoices.mealSlot().keys(); }
    // MoveKyusyoku: the slot of that day, department, diet kind and meal,
    // stepping on to the dish with that 献立ID (the last dish when the meal
    // has none; the slot stays incomplete when the day is not offered).
    // Always true.
    bool MoveKyusyoku(const QDate &date, int bumonId, int syuId, int syokuId, int kondateId);
    // The meal's head count as typed ("" when none).
    const QString &headCount() const { return m_headCount; }
    void setHeadCount(const QString &text) { m_headCount = text; }
    // The dishes of the shown meal, as the counter shows them.
    int dishCount() const { return m_dishCount; }

    // --- the shown meal and dish --------------------------------------
    const kondate::MealCursor &meal() const { return m_meal; }
    // 給食ID of the shown meal and 献立ID of the shown dish; none when none.
    std::optional<int> mealId() const { return m_mealId; }
    std::optional<int> kondateId() const { return m_lines.key(); }

    // The dish's fields as typed (servings as text).
    const kondate::DishInput &dish() const { return m_dish; }
    void setDishText(kondate::DishField field, const QString &text) { m_dish.text(field) = text; }
    void setNoPrint(bool on) { m_dish.noPrint = on; }

    // The ingredient lines of the shown dish (their key is the dish's).
    IngredientLineSet *lineSet() { return &m_lines; }
    const QList<utiwake::Line> &lines() const { return m_lines.lines(); }

    // 献立追加: 1 while new dishes are typed, else 0.
    int tuikaMode() const { return m_tuikaMode; }
    void setTuikaMode(int mode);

    // --- reading and writing the shown meal -----------------------------
    // Served mode's first step: when no meal is "実施", the held ("保留")
    // meals become served.
    Notices takeUpHeldMeals();
    // ShowKyusyoku: reads the slot's dishes and shows the first (or clears
    // the dish and proposes the diet kind's head count). The dish count.
    int ShowKyusyoku(Notices *notices = nullptr);
    // LoadKyusyoku: shows the recordset's current dish as stored now.
    void LoadKyusyoku(Notices *notices = nullptr);
    // SaveKyusyoku: saves the meal's head count and the shown dish when it
    // has a name and the slot is complete. A stored dish shown with nothing
    // edited since it was read or saved (its fields, the head count, the
    // slot) is not written again: opening and leaving a dish writes nothing.
    // False when the head count was refused (headCountRefused; told, it
    // takes the focus) or the database refused the save.
    bool SaveKyusyoku(Notices *notices = nullptr, bool *headCountRefused = nullptr);
    // ClearKondate: no dish shown, its fields and lines empty.
    void clear();
    // A diet kind chosen for a slot without dishes: its registered head
    // count (0 when the diet kind has none registered; kept when the
    // servings are empty).
    void proposeDietHeadCount(Notices *notices);
    // The dishes of the recordset's meal in the mode's state (0 unread).
    int countDishes() const;
    // Re-reads the recordset for the slot it was last read for; the dish
    // with that 献立ID becomes current (else the first).
    void reopenMeal(Notices *notices, std::optional<int> current = std::nullopt);
    // The stepping buttons and the dish list's move (then LoadKyusyoku).
    void stepDish(kondate::MealCursor::Step step) { m_meal.step(step); }
    void moveToDish(int kondateId) { m_meal.moveToDish(kondateId); }
    // The dish list's move, shown: the meal recordset's dish with that
    // 献立ID (the current one when the meal has none).
    void showDish(int kondateId)
    {
        moveToDish(kondateId);
        LoadKyusyoku();
    }

    // --- the checks, told ---------------------------------------------------
    // A day is chosen (else told, the focus on the day list).
    bool CheckDate();
    // The dish has a name and whole servings (else told; a missing name
    // focuses the name box).
    bool CheckKondateInput();
    // Typing into a dish needs a shown dish or the add mode (else told, the
    // focus on the day list).
    void CheckTuikaMode();
    // A dish field takes the focus: the name, reading and servings hide the
    // pickers; those and the two long texts check the day; every one checks
    // the add mode.
    void enterDishField(kondate::DishField field);

    // --- the commands --------------------------------------------------------
    // A command of the bar: the steps, 献立追加, カード表示 and the dish and
    // meal commands, with their questions and the windows they open.
    void run(KondateCommand::Command command);
    // A recipe card chosen in the pickers, copied into the shown dish: a day
    // must be chosen, a dish with a name is replaced only after asking; its
    // texts and lines are saved together or not at all (the session as it
    // was comes back: the dish, the meal's dishes the steps walk, the
    // count). Told, a copy hides the pickers and focuses the name. True
    // when copied.
    bool CopyKondateCard(int cardId, Notices *notices = nullptr, bool *headCountRefused = nullptr);

    // --- the dish and meal commands --------------------------------------
    // 献立削除 of the shown dish (asked first by the screen).
    void deleteShownDish(Notices *notices);
    // 総数変更: what the screen asks before the change; the question text
    // when there is one to ask, else the notices say why not.
    struct Question {
        QString text, title;
        bool headCountRefused = false;
    };
    std::optional<Question> headCountQuestion(const QString &dayText, const QString &bumonText,
                                              const QString &syokusyuText, const QString &syokujiText,
                                              Notices *notices) const;
    // 総数変更 once answered: every dish of the slot gets the head count.
    void changeHeadCount(Notices *notices);
    // 食別削除: the question when the slot has meals to delete.
    std::optional<Question> deleteMealsQuestion(const QString &dayText, const QString &bumonText,
                                                const QString &syokusyuText, const QString &syokujiText,
                                                Notices *notices) const;
    void deleteMeals(Notices *notices);
    // 栄養計算: rebuilds the 栄養計算 table from the lines; true when a
    // line with a food was written.
    bool makeEiyoKeisan(Notices *notices);

signals:
    // The session changed these itself (not when a setter handed them in).
    void headCountShown(const QString &text);
    void dishCountShown(int count);
    void idsChanged();
    void dishShown();
    void tuikaModeChanged(int mode);
    // Notices of what the session did on its own, following a change
    // another screen stored (the screen shows them).
    void noticesRaised(const Notices &notices);

private:
    friend class SlotChoices;
    // "日付を入力して下さい．": no day, or one that is no date.
    static Notice dayMissing();
    void tell(const Notices &notices);
    void focus(KondateUser::Focus where);
    bool ask(const QString &text, const QString &title);
    // The commands.
    void step(KondateCommand::Command command);
    void toggleTuika();
    void showCards();
    void deleteDishAsked();
    void openDishList();
    void changeHeadCountAsked();
    void deleteMealsAsked();
    void openMokuji();
    void showEiyoKeisan();
    void registerCard();

    // What other screens stored, as the menu store tells it: a dish's name
    // or servings and a meal's head count are shown when that dish (meal)
    // is the shown one; a new order of the shown meal's dishes is walked
    // from the shown dish on; a change of the slot's meals shows the slot
    // again (Redraw).
    void followDishEdit(const DishEdit &edit);
    void followHeadCount(int mealId, int headCount);
    void followMealDishes(int mealId);
    void followMeals(const MealSpan &span);

    void setIds(std::optional<int> mealId, std::optional<int> kondateId);
    void showHeadCount(const QString &text);
    // A head count read from or written to the meal: shown, and what an edit
    // is told from.
    void showStoredHeadCount(const QString &text);
    void showDishCount(int count);
    // The shown dish is as it was read or last saved (nothing to write).
    bool unedited() const;

    // The shown stored dish as read or last saved, as the panels show it
    // (taken after dishShown, so a panel's own form of a text counts as no
    // edit); none while no stored dish is shown.
    struct StoredDish {
        int kondateId = 0;
        kondate::Slot slot;
        kondate::DishInput dish;
    };

    int m_mode;
    KondateUser *m_user = nullptr;
    SlotChoices m_slotChoices{this};
    QString m_headCount;
    int m_dishCount = 0;
    kondate::MealCursor m_meal;
    std::optional<int> m_mealId;
    kondate::DishInput m_dish;
    std::optional<StoredDish> m_storedDish;
    QString m_storedHeadCount;
    IngredientLineSet m_lines{utiwake::Table::Kondate};
    int m_tuikaMode = 0;
};
