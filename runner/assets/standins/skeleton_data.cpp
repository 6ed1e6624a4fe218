/*
 * Keeps one replaceable error text, which starts out as a default message.
 */
#include "runner/assets/standins/skeleton_data.h"

#include <string>

namespace {
std::string& Error() {
    static std::string text = "no skeletal-animation kit in this runner";
    return text;
}
}  // namespace

const char* CSkeletonSprite::LastError() { return Error().c_str(); }
// Null is stored as empty text.
void CSkeletonSprite::SetLastError(const char* text) { Error() = text ? text : ""; }
