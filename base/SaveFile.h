#pragma once
// Whole-file writes through QSaveFile (exports, PDF files, the
// configuration): commit them with commitWhole(), never with
// QSaveFile::commit() alone. commit() does not see a failure of the last
// write that is still in the device's buffer (a disk that fills up in the
// file's last bytes) and puts a cut file in place of the target.
// commitWhole() flushes, checks and syncs first; on any failure it gives the
// temporary file up, leaves the target as it was and says why.

class QSaveFile;
class QString;

// True when every byte is on the disk and the file has replaced its target.
// *why gets the system's reason on a failure, and *number its error number
// (errno; 0 when the reason is the device's own).
bool commitWhole(QSaveFile &file, QString *why = nullptr, int *number = nullptr);

// The system's reason for an error number (errno), in the locale's
// language; safe to call from any thread.
QString systemErrorText(int number);
// The number and its reason, as the boxes show a system error:
// "28 No space left on device".
QString systemErrorNumberAndText(int number);
