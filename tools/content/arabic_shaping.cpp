/*
 * Rewrites Arabic text from reading order into the left-to-right order in which glyphs are drawn,
 * with letters already in their joined forms. Arabic_DrawingOrder splits the text at its
 * placeholders, has Segment shape and reverse each piece through FriBidi, and joins the pieces
 * from last to first. Text that is not UTF-8, or that FriBidi refuses, ends in a
 * std::runtime_error.
 */
#include "tools/content/arabic_shaping.h"

#include <fribidi.h>
#include <utf8proc.h>

#include <numeric>
#include <stdexcept>
#include <vector>

namespace {
constexpr const char* kPlaceholder = "{n}";

std::vector<FriBidiChar> Decode(const std::string& text) {
    std::vector<FriBidiChar> out;
    auto p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    utf8proc_ssize_t left = utf8proc_ssize_t(text.size());
    while (left > 0) {
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t n = utf8proc_iterate(p, left, &c);
        // Zero or a negative count means no progress, so the loop has to stop here.
        if (n <= 0) throw std::runtime_error("not UTF-8: \"" + text + "\"");
        out.push_back(FriBidiChar(c));
        p += n, left -= n;
    }
    return out;
}

std::string Encode(const std::vector<FriBidiChar>& chars) {
    std::string out;
    for (FriBidiChar c : chars) {
        utf8proc_uint8_t buf[4];
        out.append(reinterpret_cast<const char*>(buf), size_t(utf8proc_encode_char(utf8proc_int32_t(c), buf)));
    }
    return out;
}

bool IsLamAlef(FriBidiChar c) { return c >= 0xFEF5 && c <= 0xFEFC; }

// One run without placeholder, as a right-to-left paragraph.
std::string Segment(const std::string& logical) {
    std::vector<FriBidiChar> text = Decode(logical);
    const FriBidiStrIndex n = FriBidiStrIndex(text.size());
    // Happens when the text begins or ends with a placeholder, or two of them touch.
    if (n == 0) return {};
    std::vector<FriBidiCharType> types(size_t(n), 0);
    std::vector<FriBidiBracketType> brackets(size_t(n), 0);
    std::vector<FriBidiLevel> levels(size_t(n), 0);
    std::vector<FriBidiArabicProp> joining(size_t(n), 0);
    fribidi_get_bidi_types(text.data(), n, types.data());
    fribidi_get_bracket_types(text.data(), n, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_RTL;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()))
        throw std::runtime_error("FriBidi refuses \"" + logical + "\"");
    fribidi_get_joining_types(text.data(), n, joining.data());
    fribidi_join_arabic(types.data(), n, levels.data(), joining.data());
    // Kept because shaping overwrites `text`, and the loop below needs the original letters.
    const std::vector<FriBidiChar> plain = text;
    // No FRIBIDI_FLAG_REORDER_NSM: a mark stays before its letter once the run is reversed.
    const FriBidiFlags flags = FRIBIDI_FLAG_SHAPE_MIRRORING | FRIBIDI_FLAG_SHAPE_ARAB_PRES | FRIBIDI_FLAG_SHAPE_ARAB_LIGA;
    fribidi_shape(flags, levels.data(), n, joining.data(), text.data());
    // A letter that joins neither neighbour goes back to its base code point: a lone alef, U+0627,
    // is shaped to U+FE8D and restored here. Lam-alef ligatures and fill characters are passed
    // over, since they stand for a pair of letters and restoring one would undo the ligature.
    for (size_t i = 0; i < text.size(); ++i)
        if (plain[i] >= 0x0621 && plain[i] <= 0x064A && !IsLamAlef(text[i]) && text[i] != FRIBIDI_CHAR_FILL && FRIBIDI_ARAB_SHAPES(joining[i]) &&
            FRIBIDI_JOIN_SHAPE(joining[i]) == 0)
            text[i] = plain[i];
    std::vector<FriBidiStrIndex> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // Comes after shaping, which needs the letters still in reading order.
    if (!fribidi_reorder_line(flags, types.data(), n, 0, base, levels.data(), text.data(), order.data()))
        throw std::runtime_error("FriBidi cannot order \"" + logical + "\"");
    std::vector<FriBidiChar> out;
    for (FriBidiChar c : text)
        if (c != FRIBIDI_CHAR_FILL) out.push_back(c);  // the alef a lam-alef ligature took in
    return Encode(out);
}
}  // namespace

std::string Arabic_DrawingOrder(const std::string& logical) {
    std::vector<std::string> segments;
    // Yields one segment more than there are placeholders, empty ones included.
    for (size_t at = 0;;) {
        const size_t next = logical.find(kPlaceholder, at);
        segments.push_back(Segment(logical.substr(at, next == std::string::npos ? std::string::npos : next - at)));
        if (next == std::string::npos) break;
        // 3 is the length of the placeholder.
        at = next + 3;
    }
    // Right to left: the last segment in reading order is drawn first.
    std::string out;
    // "A{n}B{n}C" comes out as C, {n}, B, {n}, A, with each placeholder intact for later filling.
    for (size_t i = segments.size(); i-- > 0;) {
        out += segments[i];
        if (i > 0) out += kPlaceholder;
    }
    return out;
}
