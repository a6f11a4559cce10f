#pragma once
// Every name of the registry of screens (ui/Screens.h), once.
//
// A screen registers and is opened under a constant of `screens`; a procedure
// under a constant of `procs`. Never write a registry name as a bare string:
//
//     registerScreen(screens::FormBumon, [](const QVariantList &) { ... });
//     openScreen(screens::FormMenu);
//     callProcedure(procs::KondateTouroku, {QStringLiteral("予定")}, &found);
//
// Each name documents its argument list (the order the caller passes, the
// types the receiver reads through ScreenArgs, ui/ScreenArgs.h). A new
// screen adds its constant here, in its group, with its arguments, and a row
// in tests/tst_mainwindow.cpp (everyScreenFits), which opens every screen of
// the registry in the main window and fails on a screen without a row.
//
// `pendingNames()` lists the names the menus may open before anything
// registers them: opening one shows the placeholder window. When you register
// one of them, take it out of that list. tst_screennames clicks every menu
// button and fails on a name that is neither registered nor pending.

#include <QLatin1StringView>
#include <QStringList>

namespace screens {
// app: the two menus, backup and maintenance
inline constexpr QLatin1StringView FormMenu{"FormMenu"};
inline constexpr QLatin1StringView FormKakusyu{"FormKakusyu"};
// args: {restore: bool}; false or none = backup
inline constexpr QLatin1StringView FormBackUp{"FormBackUp"};
inline constexpr QLatin1StringView FormMent1{"FormMent1"};

// masters
// args: {caller: int16} optional, the screen it goes back to when it closes
// (0 main menu, 1 menu editor, 2 recipe-card editor); without it an open list
// keeps its caller and a new one goes back to the main menu
inline constexpr QLatin1StringView FormSyokuhinList11{"FormSyokuhinList11"};
// args: {食品ID: int32}; modal, returns when closed
inline constexpr QLatin1StringView FormSyokuhin{"FormSyokuhin"};
// args: {codes: QList<qint32> or a list of integers, key: text "G"+群コード};
// modal
inline constexpr QLatin1StringView FormSyokuhinListMove{"FormSyokuhinListMove"};
// the rows of the open food list; no args
inline constexpr QLatin1StringView Rep_Syokuhin{"Rep_Syokuhin"};
// args: {群コード: int16, sort: int16, 分類: text, 群: text}; the captions
// optional (empty)
inline constexpr QLatin1StringView Rep_Syokuhin2{"Rep_Syokuhin2"};
inline constexpr QLatin1StringView FormBumon{"FormBumon"};
inline constexpr QLatin1StringView FormSyokusyu{"FormSyokusyu"};
inline constexpr QLatin1StringView FormSyokuhinBunrui{"FormSyokuhinBunrui"};
inline constexpr QLatin1StringView FormSyokuhinGun{"FormSyokuhinGun"};
// args: {caller, opener}. caller: int 1 = the registration sub-menu
// (modeless, goes back to FormKakusyu), 0 = a modal opener; or text, the
// screen name of the opener ("FormKakusyu" counts as 1). opener: a QWidget *
// (optional). Without args: modal, no opener.
inline constexpr QLatin1StringView FormSyoten{"FormSyoten"};
// args: {opener}: a QWidget * or the screen name of the shown opener; modal
inline constexpr QLatin1StringView FormTani{"FormTani"};

// menu editor and recipe cards
// args: {mode: int16} 1 planned, 2 served; without it only a loaded editor
// is raised (else the main menu shows)
inline constexpr QLatin1StringView FormKondate{"FormKondate"};
inline constexpr QLatin1StringView FormKondateCard{"FormKondateCard"};
// args: {mode: int16} 1 planned, 2 served
inline constexpr QLatin1StringView FormKondatePrint{"FormKondatePrint"};
inline constexpr QLatin1StringView FormPage{"FormPage"};
inline constexpr QLatin1StringView FormSyokuBetu{"FormSyokuBetu"};
// the menu editor's dish list; modeless, no args
inline constexpr QLatin1StringView FormKondateList{"FormKondateList"};
// the tools the menu editor opens (meal schedule, file exchange); modal.
// The menu index and the meal copy: args {mode: int16}, 1 planned, 2 served
inline constexpr QLatin1StringView FormKondateMokuji{"FormKondateMokuji"};
inline constexpr QLatin1StringView FormKondateItiran{"FormKondateItiran"};
// no args
inline constexpr QLatin1StringView FormKondateSousu{"FormKondateSousu"};
// the one-meal copy over the loaded menu editor; modeless, no args
inline constexpr QLatin1StringView FormSyokuBetuCopy{"FormSyokuBetuCopy"};
// the menu-file import; args: {mode: int16} the editor's, 1 planned, 2 served;
// modal, no result
inline constexpr QLatin1StringView FormKondateInput{"FormKondateInput"};
// the calendar of closed meals; args: {position: QPoint} optional, the
// window's top-left on the screen; modal
inline constexpr QLatin1StringView FormKondateCalender{"FormKondateCalender"};
// the menu editor's date index; modeless over the loaded editor, no args
inline constexpr QLatin1StringView FormMokujiItiran{"FormMokujiItiran"};
// the foods of a food page; modeless, no args
inline constexpr QLatin1StringView FormSyokuhinList{"FormSyokuhinList"};

// daily printing
// args: {mode: int16} 1 planned, 2 served; modeless; goes back to FormMenu
// when closed
inline constexpr QLatin1StringView FormChoriHyo{"FormChoriHyo"};
// args: {mode: int16} 1 planned, 2 served; modeless
inline constexpr QLatin1StringView FormHachuPrint{"FormHachuPrint"};
// args: {title: text}
inline constexpr QLatin1StringView Rep_KondateZairyouHyo{"Rep_KondateZairyouHyo"};
inline constexpr QLatin1StringView Rep_ChoriHyo1{"Rep_ChoriHyo1"};
// args: {title: text}
inline constexpr QLatin1StringView Rep_ChoriHyo2{"Rep_ChoriHyo2"};
// the recipe-card list print dialog (the only lists it prints); no args
inline constexpr QLatin1StringView FormSyokuhinPrint{"FormSyokuhinPrint"};
// args: {献立ID: int32}, the recipe card's number
inline constexpr QLatin1StringView Rep_Recipe{"Rep_Recipe"};
// args: {食種ID: int16, stamps: QStringList(3), item titles: QStringList(7),
// item scales: QStringList(7)}
inline constexpr QLatin1StringView Rep_Kensyokubo1{"Rep_Kensyokubo1"};
// args: {部門ID: int16, 食種ID: int16, stamps, item titles, item scales} as above
inline constexpr QLatin1StringView Rep_Kensyokubo2{"Rep_Kensyokubo2"};

// ledgers and reports
inline constexpr QLatin1StringView FormGetujiPrint{"FormGetujiPrint"};
// args: {print mode: int16} 1 planned, 2 served
inline constexpr QLatin1StringView FormSuitoPrint{"FormSuitoPrint"};
// args: {era month text: text, year: int16, month: int16, print department name: int16 0/1}
inline constexpr QLatin1StringView Rep_SyudanKyusyokuHoukokuSyo_H15_10{"Rep_SyudanKyusyokuHoukokuSyo_H15_10"};

// nutrition standards
inline constexpr QLatin1StringView FormHyojunSettei{"FormHyojunSettei"};
inline constexpr QLatin1StringView FormKajuHeikin{"FormKajuHeikin"};
inline constexpr QLatin1StringView FormSyokuryoKosei{"FormSyokuryoKosei"};
inline constexpr QLatin1StringView FormHyojunSyokuryo{"FormHyojunSyokuryo"};

// file exchange
// no args; modal (the menu editor's "献立出力")
inline constexpr QLatin1StringView FormKondateOut{"FormKondateOut"};
// no args; modal (the food list's "食品ﾌｧｲﾙ入力")
inline constexpr QLatin1StringView FormSyokuhinRead{"FormSyokuhinRead"};
// no args; modal (the food list's "食品ﾌｧｲﾙ出力")
inline constexpr QLatin1StringView FormSyokuhinWrite{"FormSyokuhinWrite"};
} // namespace screens

// Procedures that return a result (registerProcedure / callProcedure).
namespace procs {
// args: {mode: int16} 1 planned, 2 served; result bool (data found)
inline constexpr QLatin1StringView MakeChoriHyo{"MakeChoriHyo"};
// args: {mode: int16}; result bool (data found)
inline constexpr QLatin1StringView MakeInsatuKondateMeisai{"MakeInsatuKondateMeisai"};
// no args; modal; result bool (true only when 印刷 was pressed)
inline constexpr QLatin1StringView FormChorihyoTeisyutu_AllBumonShow{"FormChorihyoTeisyutu.AllBumonShow"};
// args: {kind: text} "予定" or "実施"
inline constexpr QLatin1StringView KondateTouroku{"KondateTouroku"};
// args: {button index: int}; the purge of old meals behind "給食データ更新"
inline constexpr QLatin1StringView CmdKurikosi_Click{"CmdKurikosi_Click"};
// no args; the copy by diet kind, modal; result bool (ignored by the editor)
inline constexpr QLatin1StringView FormKondateSyokusyuCopy_SyokubetuCopyShow{"FormKondateSyokusyuCopy.SyokubetuCopyShow"};
// args: {first day: QDate, last day: QDate} of the dish-count list's range;
// the destination dialog of the copy by diet kind, modal; no result
inline constexpr QLatin1StringView FormKondateSyokubetuExec_MeShow{"FormKondateSyokubetuExec.MeShow"};
// args: {部門ID: int16, 食種ID: int16, first day: QDate, last day: QDate,
// print choice: int16, mode: int16}; result bool (built; false after its own
// message). The menu print screen calls it under the busy window.
inline constexpr QLatin1StringView MakeKensyokubo{"MakeKensyokubo"};
} // namespace procs

// Names the menus open that nothing registers yet, knowingly: they show the
// placeholder window until their screen or procedure lands.
inline QStringList pendingNames()
{
    return {};
}
