#pragma once
// The rows of a small master table as a grid edits them: the stored rows plus
// the new-row line at the end. Cells hold the text as typed; a changed row is
// written by commitRow (the grid calls it when the user leaves the row) and
// kept in edit when the write is refused.

#include "db/MasterTable.h"
#include "ui/MasterGrid.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>

class MasterTableModel : public MasterGridModel {
    Q_OBJECT
public:
    explicit MasterTableModel(MasterTableSpec spec, QObject *parent = nullptr);

    const MasterTableSpec &spec() const { return m_spec; }
    // Reloads every row in the given order (see mastertable::load). Shows
    // nothing: on a load error returns false and gives the text of the
    // standard box in *message (MasterGrid::reload shows it).
    bool load(const QStringList &orderBy = {}, QString *message = nullptr) override;
    QString title() const override { return m_spec.title; }
    // A pick list: no new-row line, no editing.
    void setReadOnly(bool on) { m_readOnly = on; }
    bool hasNewRowLine() const override { return !m_readOnly; }
    const QStringList &orderBy() const { return m_orderBy; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    // Header texts of the columns (a grid with a header row); none by default.
    void setHeaderTexts(const QStringList &texts) { m_headers = texts; }

    int storedRowCount() const override { return int(m_rows.size()); }
    bool isDirty(int row) const override;
    bool isStored(int row) const override { return !storedKey(row).isNull(); }
    QString text(int row, int column) const;
    // Sets a cell as if typed. On the new-row line a non-empty text starts a
    // new row. Returns false when nothing could be set.
    bool setText(int row, int column, const QString &text);
    // The key the row is stored under (Null for a row not written yet).
    QVariant storedKey(int row) const;

    // A check run before a stored row is written under another key: returns
    // the message that refuses the renumbering, or an empty text.
    void setKeyChangeCheck(std::function<QString(const QVariant &storedKey)> check)
    {
        m_keyChangeCheck = std::move(check);
    }

    // Writes a changed row. On refusal returns false with the message.
    bool commitRow(int row, QString *message) override;
    // Drops the unsaved changes of a row (a new row disappears).
    void revertRow(int row) override;
    bool deleteGridRow(int row, QString *message) override;
    // Deletes a row: from the table when it is stored, else from the grid only.
    bool deleteRow(int row, DbError *err = nullptr);

private:
    struct Row {
        QStringList texts;
        QVariant stored; // the key as stored; Null for a new row
        bool dirty = false;
    };
    Row rowFromValues(const QVariantList &values) const;

    MasterTableSpec m_spec;
    std::function<QString(const QVariant &)> m_keyChangeCheck;
    QList<Row> m_rows;
    QStringList m_orderBy;
    QStringList m_headers;
    bool m_readOnly = false;
};
