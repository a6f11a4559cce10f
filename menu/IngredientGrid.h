#pragma once
// GridSyokuhinMeisai: the ingredient grid of the menu editor and of the
// recipe-card editor, a table view over an IngredientLineModel (the lines of
// an IngredientLineSet, the shown dish's or card's, and one empty input row
// at the end) under one header row. The current cell stands only on 項 (3)
// or 数量 (7); only a row holding a food takes typing, and the cell editor
// takes the typing characters of a quantity only (base/Quantity.h),
// pasted text too. Every edit goes to the line set; what it says back is
// shown in message boxes.

#include "menu/IngredientLineModel.h"

#include <QTableView>

class IngredientGrid : public QTableView {
    Q_OBJECT
public:
    using enum IngredientLineModel::Column;

    IngredientGrid(IngredientLineSet *lines, QWidget *parent = nullptr);

    // Reloads the lines of the shown dish; nothing happens without one.
    void LoadKondateUtiwake();
    // Header and one empty row.
    void ClearKondateUtiwake();
    IngredientLineSet *lineSet() const { return m_model->lineSet(); }
    // The rows (the lines and the input row), the current cell and a move
    // to a cell (-1, -1: none current).
    int rowCount() const { return m_model->rowCount(); }
    int currentRow() const { return currentIndex().row(); }
    int currentColumn() const { return currentIndex().column(); }
    void setCurrentCell(int row, int column);
    // Places a food on the current row (new line on the input row, replaced
    // food on a line), stores it, reloads and puts the cursor on 数量.
    void placeFood(int syokuhinId);
    // 食品削除: asks, deletes the current line and renumbers the rest.
    void deleteCurrentLine();
    // A row drag ended: the line at from now stands at to.
    void moveLine(int from, int to);
    // The end of a cell edit, as the cell editor reports it; false when the
    // entry was refused.
    bool cellEdited(int row, int column, const QString &text);

    bool isEditing() const { return state() == EditingState; }
    // A typed key edits the current cell or does nothing: it never searches
    // the rows.
    void keyboardSearch(const QString &) override {}
    const QList<utiwake::Line> &lines() const { return lineSet()->lines(); }
    bool rowHasFood(int row) const { return lineSet()->rowHasFood(row); }
    // The 食品ID of a row's line (0 for the input row or none).
    int foodOfRow(int row) const { return lineSet()->foodOfRow(row); }

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    IngredientLineModel *m_model;
    int m_dragRow = -1;
};
