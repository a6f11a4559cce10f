#pragma once
// 食種・食数の登録: the diet kinds of one department, edited in place in a
// grid. A row is written when the user leaves it; a refused write keeps the
// row in edit with a message. Deleting a diet kind that has meals asks first
// and then takes its meals and standards with it.

#include "masters/DepartmentData.h"
#include "ui/MasterGrid.h"

#include <QWidget>

#include <optional>

class QComboBox;

// The diet kinds of one department in the shared grid (ui/MasterGrid.h):
// the department is a parent key, and deleting a kind takes its meals along.
class SyokusyuModel : public MasterGridModel {
    Q_OBJECT
public:
    enum Column { ColBumonId, ColSyuId, ColName, ColCount, ColumnCount };
    explicit SyokusyuModel(QObject *parent = nullptr);

    // The department whose kinds load() reads.
    void setBumonId(int bumonId) { m_bumonId = bumonId; }
    int bumonId() const { return m_bumonId; }
    QString title() const override;
    int storedRowCount() const override { return int(m_rows.size()); }
    bool isStored(int row) const override { return storedSyuId(row).has_value(); }
    bool load(const QStringList &orderBy, QString *message) override;
    bool deleteGridRow(int row, QString *message) override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    bool isDirty(int row) const override;
    // Writes a changed row. On refusal returns false with the message.
    bool commitRow(int row, QString *message) override;
    // Drops the unsaved changes of a row (a new row disappears).
    void revertRow(int row) override;
    // The stored 種ID of a row (empty for a row not stored yet).
    std::optional<int> storedSyuId(int row) const;
    QString nameText(int row) const;
    void removeRowAt(int row);

private:
    struct Row {
        QString syuId, name, count;
        std::optional<int> stored; // 種ID as stored, empty for a new row
        bool dirty = false;
    };
    QList<Row> m_rows;
    int m_bumonId = 0;
};

class FormSyokusyu : public QWidget {
    Q_OBJECT
public:
    explicit FormSyokusyu(QWidget *parent = nullptr);

    QComboBox *comboBumon() const { return m_comboBumon; }
    MasterGrid *grid() const { return m_grid; }
    SyokusyuModel *model() const { return m_model; }

    void onFormActivate();
    void onComboBumonClick();
    // BeforeDelete of the grid's current row; true when the row was deleted.
    bool deleteCurrentRow();
    // Leaves the edited row: writes it; false (and the row stays current)
    // when the write was refused.
    bool leaveRow(int row);
    void onCmdMenuClicked();
    void onCmdKakusyuClicked();

protected:
    void showEvent(QShowEvent *event) override;
    // The edited row is written before the screen closes, however it
    // closes; a refused row keeps it open.
    void closeEvent(QCloseEvent *event) override;

private:
    void FillBumonList();
    // BeforeDelete: a kind with meals is deleted only when the user agrees.
    bool confirmDelete(int row);
    void showBumon(int bumonId);
    void closeScreen();

    QComboBox *m_comboBumon = nullptr;
    MasterGrid *m_grid = nullptr;
    SyokusyuModel *m_model = nullptr;
};
