-- The first day of the README, as the screens would have stored it: the
-- masters, five foods in their groups, and one planned breakfast. Read by
-- scripts/readme-pictures into a new database.

-- The plan period the program works in (the strip under the title bar).
INSERT OR REPLACE INTO 現在予定処理月 (ID, 現在予定処理年, 現在予定処理月, 現在予定処理旬) VALUES (1, 2026, 4, '上旬');

-- 部門の登録, 食種・食数の登録, 食別の登録, 発注先の登録.
INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館');
INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (1, 1, '常食', 40), (1, 2, '軟食', 10);
INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食'), (3, '夕食');
INSERT INTO 商店マスター (商店ID, 商店名, 商店よみ) VALUES (1, '山田米穀店', 'ﾔﾏﾀﾞﾍﾞｲｺｸﾃﾝ'), (2, '鈴木商店', 'ｽｽﾞｷｼｮｳﾃﾝ');

-- 単位登録 (from 詳細登録): grams per unit.
INSERT INTO 単位マスター (単位ID, 単位名, 係数) VALUES (1, 'g', 1), (2, 'kg', 1000), (3, '個', 50), (4, '本', 200);

-- 食品分類の登録, 食品群の登録. Each group's 群コード is the one of the
-- facility report's heading its foods belong under (10 穀類, 100 卵類, 110
-- 乳類, 120 緑黄色野菜, 170 調味料); each class is numbered as its groups'
-- code divided by 10.
INSERT INTO 食品分類 (分類ID, 分類名, 表示コード) VALUES (1, '穀類', 1), (10, '卵類', 10), (11, '乳類', 11), (12, '野菜類', 12), (17, '調味料', 17);
INSERT INTO 食品群 (分類ID, 群コード, 食品群名, 順) VALUES (1, 10, '米', 1), (10, 100, '卵類', 10), (11, 110, '牛乳', 11), (12, 120, '緑黄色野菜', 12), (17, 170, '調味料', 17);

-- 食品の登録 (composition per 100 g in the grid) and 詳細登録 (units,
-- shops, 単独, 発注, 実量). 米みそ is typed as the dish's total (単独 not
-- ticked) and rounded for buying (実量 not ticked); 牛乳 comes under a
-- standing order and is never on the order sheets (発注 not ticked).
INSERT INTO 食品 (食品ID, 食品番号, 食品名, 食品よみ, 群コード, 単総区分, 発在区分, 実括区分,
                  使用単位, 使用係数, 調理単位, 調理係数, 発注単位, 発注係数, 商店1ID, 廃棄率,
                  熱量, 水分, 動物性蛋白, 植物性蛋白, 脂質, 糖質)
VALUES (1083, 1, '精白米', 'ｾｲﾊｸﾏｲ', 10, 1, 1, 1, 'g', 1, 'kg', 1000, 'kg', 1000, 1, 0, 342, 14.9, 0, 6.1, 0.9, 77.6),
       (6212, 2, 'にんじん', 'ﾆﾝｼﾞﾝ', 120, 1, 1, 1, 'g', 1, 'g', 1, 'g', 1, 2, 3, 39, 89.1, 0, 0.7, 0.2, 9.3),
       (12004, 3, '鶏卵', 'ｹｲﾗﾝ', 100, 1, 1, 1, '個', 50, '個', 50, '個', 50, 2, 14, 142, 75.0, 12.2, 0, 10.2, 0.4),
       (13003, 4, '牛乳', 'ｷﾞｭｳﾆｭｳ', 110, 1, 0, 1, '本', 200, '本', 200, '本', 200, 2, 0, 61, 87.4, 3.3, 0, 3.8, 4.8),
       (17045, 5, '米みそ', 'ｺﾒﾐｿ', 170, 0, 1, 0, 'g', 1, 'kg', 1000, 'kg', 1000, 2, 0, 182, 45.4, 0, 12.5, 6.0, 21.9);

-- 献立を立てる: the breakfast of 1 April for 40 people, four dishes.
INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES (1, '2026-04-01', 1, 1, 1, 40, '予定');
INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 食数, 順番, 献立印刷) VALUES
    (1, 1, 'ごはん', 'ｺﾞﾊﾝ', 40, 1, 0), (2, 1, 'みそ汁', 'ﾐｿｼﾙ', 40, 2, 0),
    (3, 1, '卵焼き', 'ﾀﾏｺﾞﾔｷ', 40, 3, 0), (4, 1, '牛乳', 'ｷﾞｭｳﾆｭｳ', 40, 4, 0);
INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES
    (1, 1, 1, 1083, '80'), (2, 1, 1, 17045, '200'), (2, 2, 1, 6212, '20'), (3, 1, 1, 12004, '1'), (4, 1, 1, 13003, '1');
