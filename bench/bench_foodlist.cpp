// Filling the food list's grid with a group of 2,000 foods, shown and painted
// once (aim: under 100 ms).
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_foodlist

#include "support/TestSupport.h"

#include "masters/FoodListFill.h"
#include "masters/FormSyokuhinList11.h"

#include "db/Database.h"
#include "db/DatabaseTransaction.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>

// Fills a test database with 2,000 random foods of group 200 in one transaction, then times the
// group's query alone (foodlist::loadGroupFoods), seven runs for each sort order, and prints the
// median. It then shows the food list form and times ViewGrid(200) plus the repaint, seven runs
// for each order, printing median, best and worst.
int main(int argc, char *argv[])
{
    // A platform the caller set is kept; otherwise offscreen, set before QApplication reads it.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    TestDatabase t;
    if (!t.isValid())
        return 1;
    const int foods = 2000;
    {
        // The 2,000 inserts commit together, and the scope ends before any timing starts.
        Transaction tx;
        // A fixed seed, so every run inserts the same readings and values.
        QRandomGenerator rng(12345);
        const QString kana = QStringLiteral("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜｦﾝｧｯｬｰﾞﾟ");
        for (int i = 1; i <= foods; ++i) {
            QString reading;
            for (int k = 0; k < 8; ++k)
                reading += kana.at(rng.bounded(int(kana.size())));
            // Five fixed values first: number i, ID i*7, a name, eight half-width kana as the
            // reading, and group code 200, the group both loops load; then thirty numbers and the
            // date, in the column order.
            QVariantList v{i, i * 7, QStringLiteral("食品その%1").arg(i), reading, 200};
            for (int k = 0; k < 30; ++k)
                v << rng.bounded(1000) / 7.0;
            v << QStringLiteral("2024-04-01");
            if (!db::exec(QStringLiteral(
                    "INSERT INTO 食品 (食品番号, 食品ID, 食品名, 食品よみ, 群コード, 廃棄率, 熱量, 熱量kJ, 水分, "
                    "動物性蛋白, 植物性蛋白, 脂質, 糖質, 灰分, ﾅﾄﾘｳﾑ, ｶﾘｳﾑ, ｶﾙｼｳﾑ, マグネシウム, リン, 鉄, 亜鉛, 銅, "
                    "VAレチノール, VAカロテン, VA効力, VD, VE, VK, VB1, VB2, Vナイアシン, VB6, VB12, V葉酸, "
                    "Vパントテン酸, 登録年月日) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    v))
                return 1;
        }
        if (!tx.commit())
            return 1;
    }
    for (int order = 0; order < 2; ++order) {
        QList<qint64> times;
        for (int run = 0; run < 7; ++run) {
            QElapsedTimer timer;
            timer.start();
            const auto rows = foodlist::loadGroupFoods(200, order ? foodlist::SortOrder::ByCode
                                                                 : foodlist::SortOrder::ByReading);
            // Microseconds are kept, so the printed milliseconds have a decimal.
            times << timer.nsecsElapsed() / 1000;
        }
        // With seven runs sorted, times.at(3) is the median.
        std::sort(times.begin(), times.end());
        std::printf("query only (cells are formatted when shown), order by %s: median %.1f ms\n", order == 0 ? "reading" : "code",
                    times.at(times.size() / 2) / 1000.0);
    }
    FormSyokuhinList11 form;
    form.show();
    auto *sort = form.findChild<QComboBox *>(QStringLiteral("cmbSort"));
    for (int order = 0; order < 2; ++order) {
        // The printed label takes index 0 as reading and index 1 as code.
        sort->setCurrentIndex(order);
        QList<qint64> times;
        for (int run = 0; run < 7; ++run) {
            QElapsedTimer timer;
            timer.start();
            form.ViewGrid(200);
            // Inside the timing, so the grid's repaint counts.
            QCoreApplication::processEvents(); // the repaint of the filled grid
            times << timer.nsecsElapsed() / 1000;
        }
        std::sort(times.begin(), times.end());
        std::printf("fill %d foods, order by %s: median %.1f ms, best %.1f ms, worst %.1f ms\n", foods,
                    order == 0 ? "reading" : "code", times.at(times.size() / 2) / 1000.0,
                    times.first() / 1000.0, times.last() / 1000.0);
    }
    return 0;
}
