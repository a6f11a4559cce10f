#pragma once
// SQLite's own temporary files (sorts, temporary tables and indexes,
// statement journals) are in a temporary folder of their own. When a write
// fills it, the error (SQLITE_FULL, 13) names that folder: "一時フォルダ
// /var/tmp に空きがありません．データベースの作業用の一時ファイルを書き込め
// ませんでした（database or disk is full）"; a full disk under the database
// itself keeps SQLite's text.

namespace db {

// Test seam: while on, every write of a temporary file fails as in a full
// folder.
void failTemporaryFileWritesForTesting(bool on);

} // namespace db
