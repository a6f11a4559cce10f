#pragma once
// A screen with the 52 value boxes of the age groups: TextOtoko (men) and
// TextOnna (women), 26 each, in two frames headed "男性の設定" and
// "女性の設定", each frame holding its boxes in two columns of 13 with the
// age labels on their left.
//
// A box judges its text as it is left (acceptBox, through its
// celledit::FieldCheck: Tab, Shift+Tab, Enter, a click elsewhere); a
// refused box beeps and keeps, or takes back, the focus. Lists, buttons and closing call
// settlePendingBox() first, so nothing else happens while a box holds a
// refused text.

#include "standards/NutrientTables.h"
#include "standards/StandardsScreen.h"

#include <QList>
#include <QPointer>

class QFrame;
class QLabel;
class QLineEdit;

namespace standards {

class AgeBoxScreen : public StandardsScreen {
    Q_OBJECT
public:
    explicit AgeBoxScreen(QWidget *parent = nullptr);

    QLineEdit *textOtoko(int i) const { return TextOtoko.value(i); }
    QLineEdit *textOnna(int i) const { return TextOnna.value(i); }
    QLineEdit *box(Sex sex, int i) const { return sex == Sex::Male ? textOtoko(i) : textOnna(i); }

    // Accepts the box that refused its text or holds the screen's focus
    // (whether or not its window is active); false (after the beep, with the
    // focus back in the box) while it refuses.
    bool settlePendingBox();

protected:
    // Builds the frames: the men's frame at menFrame, the women's at
    // womenFrame (twips), boxes 0-12 in the left column.
    void buildAgeFrames(const form::Twips &menFrame, const form::Twips &womenFrame);
    // The box was left: check, store; false refuses the text.
    virtual bool acceptBox(Sex sex, int index) = 0;
    // Enter in a box: the box that gets the focus.
    virtual QLineEdit *nextBox(Sex sex, int index) const = 0;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool prepareClose() override { return settlePendingBox(); }
    // A box refused its text: the beep, and the box is the one to settle.
    void refuse(QLineEdit *box);
    // A box is left: its check (acceptBox), the beep of a refusal; false
    // when refused.
    bool leaveBox(QLineEdit *box);

    QList<QLineEdit *> TextOtoko;
    QList<QLineEdit *> TextOnna;
    QList<QLabel *> Label1; // 0-25 beside the men's boxes, 26-51 beside the women's
    QFrame *Frame1 = nullptr;
    QFrame *Frame2 = nullptr;

private:
    bool locate(QObject *watched, Sex *sex, int *index) const;
    QPointer<QLineEdit> m_refused;
    bool m_accepting = false;
};

} // namespace standards
