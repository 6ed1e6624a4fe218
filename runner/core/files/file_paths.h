#pragma once
// Lexical path helpers of the file code. Nothing here touches the file system: paths are made
// absolute and normalised as text, and "inside" tests respect path-component boundaries.
#include <string>
#include <string_view>

// Absolute, normalised form of name against base (an absolute folder). Backslashes count as
// separators (game code written for Windows uses them); "." and empty components vanish; ".." drops
// one component and stops at the root. The result has no trailing "/" (except the root itself).
std::string Path_MakeAbsolute(std::string_view base, std::string_view name);

// True when path is folder itself or lies below it. Both are absolute and normalised; a trailing
// "/" on folder is ignored.
bool Path_IsInside(std::string_view path, std::string_view folder);

// The part of path below folder, without a leading "/" (empty for the folder itself). Only valid
// when Path_IsInside(path, folder).
std::string_view Path_RelativeTo(std::string_view path, std::string_view folder);

// folder with exactly one "/" at the end (empty stays empty).
std::string Path_WithSlash(std::string_view folder);

// The process's current folder (no trailing "/"); empty when it cannot be read.
std::string Path_CurrentFolder();
