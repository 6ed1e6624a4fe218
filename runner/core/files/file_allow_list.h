#pragma once
// Paths that may be read or written outside the save area despite the sandbox. Entries are kept
// normalised (absolute, no trailing "/"). A directory entry covers the folder and everything below
// it on component boundaries; a file entry matches that exact path (file names are case-sensitive
// on this platform, so no case folding). Lists only grow. Safe to use from several threads.
#include <forward_list>
#include <string>

#include "runner/core/mutex.h"

struct FileAllowList {
    struct Entry {
        std::string path;
        bool isDirectory;
    };
    std::forward_list<Entry> entries;  // newest first
    Mutex lock;
};

FileAllowList& FileAllowList_Read();
FileAllowList& FileAllowList_Write();

// Adds the path (normalised against the current folder when relative) and returns the stored copy.
const char* FileAllowList_Add(FileAllowList& list, const char* path, bool isDirectory);
bool FileAllowList_CoversDirectory(FileAllowList& list, const char* path);
bool FileAllowList_Allows(FileAllowList& list, const char* path);
