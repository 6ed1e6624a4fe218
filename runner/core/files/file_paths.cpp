/*
 * Builds one normal text form of a path and answers containment questions by comparing characters.
 * Path_MakeAbsolute splits the joined text at slashes and reassembles the parts it keeps; the
 * comparisons rely on that form having no dot components or doubled slashes. Path_CurrentFolder
 * alone asks the system for something.
 */
#include "runner/core/files/file_paths.h"

#include <unistd.h>

#include <cerrno>

#include <vector>

namespace {
std::string_view Trimmed(std::string_view folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
    return folder;
}
}  // namespace

// Base "/home/u" with name "..\x\.\y" joins to "/home/u/../x/./y"; ".." drops "u", and the result
// is "/home/x/y".
std::string Path_MakeAbsolute(std::string_view base, std::string_view name) {
    std::string joined;
    bool nameAbsolute = !name.empty() && (name[0] == '/' || name[0] == '\\');
    if (!nameAbsolute) {
        joined.assign(base);
        joined += '/';
    }
    joined += name;
    for (char& c : joined)
        if (c == '\\') c = '/';

    // The parts are views into joined, which must not change from here on.
    std::vector<std::string_view> parts;
    std::string_view rest = joined;
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    if (parts.empty()) return "/";
    std::string result;
    for (std::string_view part : parts) {
        result += '/';
        result += part;
    }
    return result;
}

bool Path_IsInside(std::string_view path, std::string_view folder) {
    folder = Trimmed(folder);
    if (folder.empty()) return false;
    // The root needs its own case: the boundary test below would look for a second "/" right after
    // it.
    if (folder == "/") return !path.empty() && path[0] == '/';
    if (path.size() < folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
    // Without this test "/a/bc" would count as inside "/a/b".
    return path.size() == folder.size() || path[folder.size()] == '/';
}

std::string_view Path_RelativeTo(std::string_view path, std::string_view folder) {
    folder = Trimmed(folder);
    // The root becomes empty so that only the loop below strips its slash.
    if (folder == "/") folder = "";
    std::string_view rest = path.substr(folder.size());
    while (!rest.empty() && rest[0] == '/') rest.remove_prefix(1);
    return rest;
}

std::string Path_WithSlash(std::string_view folder) {
    std::string text(Trimmed(folder));
    if (!text.empty() && text.back() != '/') text += '/';
    return text;
}

std::string Path_CurrentFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) return std::string(Trimmed(buffer.data()));
        // Only a buffer that is too small is worth another try; doubling ends after an attempt
        // with 2 MiB.
        if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
        buffer.resize(buffer.size() * 2);
    }
}
