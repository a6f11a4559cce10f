#pragma once
// What the program makes in a folder that a group shares (an office's
// program or data folder used by several users in turn: the folder's group
// may write it, and its set-group-ID bit gives what is made in it that
// group) stays writable by that group, whatever the user's umask: a folder
// or file made there gets the folder's group, read and write for the group,
// and a folder also enter and the set-group-ID bit where its folder has it.
// A folder that is not group-writable, or that has the sticky bit (/tmp,
// where each user keeps his own), shares nothing: what is made there keeps
// the umask's bits.
//
// SQLite gives the database's log, its index and a rollback journal the
// database file's own permission bits, so a database made shared keeps them
// shared.

#include <QString>

// Whether folder is shared by its group, as above.
bool sharedByGroup(const QString &folder);

// Gives path, a file or folder this user has just made, to the group of the
// folder it is in when that folder is shared. Best effort: a group the user
// is not a member of is not given; nothing is reported.
void shareWithFolderGroup(const QString &path);

// Makes folder and every folder above it that is missing, each shared with
// its folder's group as above. True when folder is there afterwards.
bool makeSharedPath(const QString &folder);
