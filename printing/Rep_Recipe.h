#pragma once
// レシピ: the recipe of one recipe card on an A4 portrait sheet: reading, the
// boxed name and its page, the explanation, "≪材　　料≫" with the card's
// ingredient lines in two columns (across, then down), then the cooking
// method and the notes. A card without lines prints all but the lines.

#include "report/Report.h"

class Rep_Recipe : public report::Layout {
    Q_OBJECT
public:
    // Keeps the card number and opens the preview modeless.
    static void MeShow(qint32 kondateId);

    qint32 kondateId() const { return m_kondateId; }
    void setKondateId(qint32 id) { m_kondateId = id; }

    static constexpr int kColumnPitch = 5193;

protected:
    void initialize() override;
    report::Query query() override;
    bool reportStart() override;
    void beforePrint(report::Band &band) override;

private:
    qint32 m_kondateId = 0;
};
