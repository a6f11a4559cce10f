#pragma once
// メンテナンス: behind an access code, the plan period set by hand and the
// clearing of meals, recipe cards or foods.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class FormMent1 : public QDialog {
    Q_OBJECT
public:
    explicit FormMent1(QWidget *parent = nullptr);

    bool isUnlocked() const { return m_unlocked; }
    QLineEdit *textPass() const { return m_textPass; }
    QLineEdit *textNen() const { return m_textNen; }
    QLineEdit *textTuki() const { return m_textTuki; }
    QComboBox *comboSyun() const { return m_comboSyun; }
    QListWidget *listData() const { return m_listData; }

    // Enter in the code box.
    void onTextPassEnter();
    void onCommandExecClicked();
    // 閉じる: the plan period is written (only once the code was accepted
    // and the values are sound); false keeps the screen open.
    bool onCommandEndClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void LoadSyoriTuki();

    bool m_unlocked = false;
    QLineEdit *m_textPass = nullptr;
    QLineEdit *m_textNen = nullptr;
    QLineEdit *m_textTuki = nullptr;
    QComboBox *m_comboSyun = nullptr;
    QListWidget *m_listData = nullptr;
    QList<QWidget *> m_hidden;
};
