#pragma once
// The order builders: the ordered foods of the planned menus of the current
// plan period (every served menu in the served mode), one amount per food,
// day, department and shop. A food is ordered when its 発在区分 reads True
// (schema::isTrueSql: any number but 0, as the detail editor's "発注" box
// shows it; empty is not ordered), and its amounts keep their tenth when
// 実括区分 reads True (isExactAmount: empty rounds for buying, as on the
// cooking sheets).
//
//   PHattyu1  fills P_発注 for 業者用（形式１）: a column per meal 1..5,
//             日付 "04月01日(火)", 順番 the running number of the line that
//             made the row (gaps where lines were added in);
//   PHattyu2  fills P_発注 for 業者用（形式２）: 日付 "4月1日(火)", 順番 Null;
//             per department a department ordering per meal gets a row per
//             line;
//   Hattyu    fills 発注 (one amount per row, 日付 "４月１日") for
//             業者用（形式３）, 栄養士用 and 検収記録簿.
//
// bumonBetu 1 adds lines of one department only, any other value all
// departments together (a row keeps its first line's department, meal and
// shop). syoten 0 orders from each food's first shop, else from its second;
// a shop 0 falls back to the other one.
//
// Each build runs in one transaction and merges in memory; no widgets: it
// reports progress through the callback and hands its messages back. A
// database error rolls back and gives the error titled "発注エラー". No plan
// period row: the plan-period message. No ordered line: the no-order
// message. Lines whose amount cannot be computed are not ordered and are
// named in one warning after the build. A total typed as a fraction "a/b" is
// ordered as a ÷ b; a total of a food whose use and order units differ is
// converted into order units (totalInSheetUnit, rules/PrintRules.h), one
// without units, or with one unit for both, is ordered as typed; a typed
// total that cannot be converted into the order unit (no 使用単位, or a
// factor missing: totalUnitIssue) is ordered as typed and named in a second
// warning. The screens run them through printing/SheetProcedures.h.

#include "base/Notice.h"
#include "printing/BuilderSupport.h"

#include <QString>
#include <QtGlobal>

enum class OrderKind { PHattyu1, PHattyu2, Hattyu };

struct OrderOutcome {
    bool built = false;  // the table holds the orders
    Notices notices;     // for the screen to show, in order
};

// mode 1 orders the planned menus of the plan period, any other value every
// served menu.
OrderOutcome buildOrders(OrderKind kind, qint16 mode, qint16 bumonBetu, qint16 syoten,
                         const printing::ProgressCallback &progress = {});
// The line query of a builder for a shop choice (syoten as above), with or
// without the plan period's dates. Parameters: the state, then the first and
// last day when dated. Its last column is the number of lines, so the
// progress bar needs no second run of the query.
QString orderLineSql(OrderKind kind, qint16 syoten, bool dated);
