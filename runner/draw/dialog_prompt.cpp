#include "runner/draw/dialog_prompt.h"

#include <fribidi.h>

#include <algorithm>

#include "platform/text/utf8.h"
#include "runner/draw/text_face.h"
#include "runner/draw/text_layout.h"

namespace {

// No FRIBIDI_FLAG_REORDER_NSM: a mark stays before its letter once a run is reversed, as the game's
// own Arabic lines are stored.
constexpr FriBidiFlags kFlags = FRIBIDI_FLAG_SHAPE_MIRRORING | FRIBIDI_FLAG_SHAPE_ARAB_PRES | FRIBIDI_FLAG_SHAPE_ARAB_LIGA;

// A paragraph joined into its drawn forms, still in reading order, with what reordering a line needs.
struct Paragraph {
    std::vector<FriBidiChar> text;
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiLevel> levels;
    FriBidiParType base = FRIBIDI_PAR_LTR;
};

bool IsLamAlef(FriBidiChar c) { return c >= 0xFEF5 && c <= 0xFEFC; }

// Characters that draw nothing: controls, the slot a lam-alef ligature took in, and the invisible
// joiners and marks of direction.
bool Invisible(FriBidiChar c) { return c < 32 || c == FRIBIDI_CHAR_FILL || (c >= 0x200B && c <= 0x200F); }

Paragraph Shape(std::vector<FriBidiChar> text) {
    Paragraph p;
    const FriBidiStrIndex n = FriBidiStrIndex(text.size());
    p.types.assign(text.size(), 0);
    p.levels.assign(text.size(), 0);
    std::vector<FriBidiBracketType> brackets(text.size(), 0);
    std::vector<FriBidiArabicProp> joining(text.size(), 0);
    fribidi_get_bidi_types(text.data(), n, p.types.data());
    fribidi_get_bracket_types(text.data(), n, p.types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_ON;
    if (n == 0 || !fribidi_get_par_embedding_levels_ex(p.types.data(), brackets.data(), n, &base, p.levels.data())) {
        // Nothing to order (or no memory to order it): drawn as it reads.
        p.levels.assign(text.size(), 0);
        p.text = std::move(text);
        return p;
    }
    p.base = base;
    fribidi_get_joining_types(text.data(), n, joining.data());
    fribidi_join_arabic(p.types.data(), n, p.levels.data(), joining.data());
    const std::vector<FriBidiChar> plain = text;
    fribidi_shape(kFlags, p.levels.data(), n, joining.data(), text.data());
    // A letter joined to neither side keeps its plain code, which is what the game's fonts hold.
    for (size_t i = 0; i < text.size(); ++i)
        if (plain[i] >= 0x0621 && plain[i] <= 0x064A && !IsLamAlef(text[i]) && text[i] != FRIBIDI_CHAR_FILL &&
            FRIBIDI_ARAB_SHAPES(joining[i]) && FRIBIDI_JOIN_SHAPE(joining[i]) == 0)
            text[i] = plain[i];
    p.text = std::move(text);
    return p;
}

std::vector<Paragraph> Paragraphs(const std::string& text) {
    std::vector<Paragraph> out;
    std::vector<FriBidiChar> run;
    for (const char* at = text.c_str();;) {
        const uint32_t c = *at ? Utf8_GetChar(&at) : 0;
        if (c == 0 || c == '\n') {
            out.push_back(Shape(std::move(run)));
            run.clear();
            if (c == 0) break;
            continue;
        }
        run.push_back(FriBidiChar(c));
    }
    return out;
}

bool Covers(TextFace* face, const std::vector<Paragraph>& paragraphs) {
    if (!face) return false;
    for (const Paragraph& p : paragraphs)
        for (FriBidiChar c : p.text)
            if (!Invisible(c) && !face->HasGlyph(c)) return false;
    return true;
}

std::u32string Visible(const FriBidiChar* from, const FriBidiChar* to) {
    std::u32string out;
    for (const FriBidiChar* c = from; c != to; ++c)
        if (*c != FRIBIDI_CHAR_FILL) out += char32_t(*c);
    return out;
}

int Width(TextFace* face, const Paragraph& p, int from, int to) {
    const std::u32string s = Visible(p.text.data() + from, p.text.data() + to);
    return face->LineWidth(reinterpret_cast<const uint32_t*>(s.c_str()), 0);
}

bool Space(FriBidiChar c) { return c != 0 && Text_IsBreakSpace(c); }

// Where each line of the paragraph ends: at word ends while words fit, between characters within a
// word that fits no line alone. The spaces a line breaks at belong to no line.
std::vector<std::pair<int, int>> Break(TextFace* face, const Paragraph& p, int width) {
    std::vector<std::pair<int, int>> lines;
    const int n = int(p.text.size());
    int start = 0;
    do {
        int end = -1;
        for (int i = start; i < n;) {
            int wordEnd = i;
            while (wordEnd < n && !Space(p.text[size_t(wordEnd)])) ++wordEnd;
            if (Width(face, p, start, wordEnd) > width) {
                if (end < 0) {
                    end = start + 1;
                    while (end < wordEnd && Width(face, p, start, end + 1) <= width) ++end;
                }
                break;
            }
            end = wordEnd;
            for (i = wordEnd; i < n && Space(p.text[size_t(i)]);) ++i;
        }
        if (end < 0) end = n;
        lines.push_back({start, end});
        for (start = end; start < n && Space(p.text[size_t(start)]);) ++start;
    } while (start < n);
    return lines;
}

}  // namespace

// A shaped paragraph's lines: as many of its words as fit `width` each (a word alone on its line
// may pass it), shaped as a line.
void ShapeParagraph(const std::u32string& text, int width, DialogPrompt* out) {
    std::vector<std::u32string> words;
    for (size_t at = 0; at < text.size();) {
        while (at < text.size() && Space(FriBidiChar(text[at]))) ++at;
        size_t end = at;
        while (end < text.size() && !Space(FriBidiChar(text[end]))) ++end;
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end;
    }
    std::u32string line;
    ShapedLine shaped;
    const auto flush = [&] {
        out->lines.push_back(line);
        out->shaped.push_back(shaped);
        line.clear();
        shaped = ShapedLine{};
    };
    for (const std::u32string& word : words) {
        const std::u32string longer = line.empty() ? word : line + U" " + word;
        ShapedLine candidate;
        if (!ShapedLine_Shape(longer, out->face, out->pixels, &candidate)) return;
        if (!line.empty() && candidate.width > float(width)) {
            flush();
            ShapedLine_Shape(word, out->face, out->pixels, &shaped);
            line = word;
            continue;
        }
        line = longer;
        shaped = std::move(candidate);
    }
    if (!line.empty() || words.empty()) flush();
}

std::u32string Reading(const std::string& paragraph) {
    std::u32string out;
    for (const char* at = paragraph.c_str(); *at;) out += char32_t(Utf8_GetChar(&at));
    return out;
}

DialogPrompt DialogPrompt_Layout(const std::string& text, int width, int lineHeight) {
    DialogPrompt out;
    const std::vector<Paragraph> paragraphs = Paragraphs(text);
    const TextFaceSource& faces = TextFaces_Installed();
    TextFace* face = faces.fallback ? faces.fallback() : nullptr;
    if (!Covers(face, paragraphs) && faces.find && faces.count) {
        for (int32_t i = 0, n = faces.count(); i < n; ++i)
            if (Covers(faces.find(i), paragraphs)) {
                out.font = i;
                face = faces.find(i);
                break;
            }
    }
    if (!face) return out;
    out.rightToLeft = !paragraphs.empty() && FRIBIDI_IS_RTL(paragraphs[0].base);
    // The reading-order text of each paragraph, for the ones that are shaped.
    std::vector<std::u32string> reading;
    for (size_t from = 0;;) {
        const size_t end = text.find('\n', from);
        reading.push_back(Reading(text.substr(from, end == std::string::npos ? std::string::npos : end - from)));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    // A shaped line is sized to the form's lines, as the font's own glyphs are.
    out.pixels = float(lineHeight > 0 ? lineHeight : face->GetLineHeight()) / 1.5f;
    bool faceFound = false, faceLooked = false;
    for (size_t k = 0; k < paragraphs.size(); ++k) {
        const Paragraph& p = paragraphs[k];
        if (k < reading.size() && ShapedLine_Needs(reading[k])) {
            if (!faceLooked) {
                faceFound = ShapedLine_FindFace(reading[k], &out.face);
                faceLooked = true;
            }
            if (faceFound) {
                ShapeParagraph(reading[k], width, &out);
                continue;
            }
        }
        std::vector<FriBidiChar> visual = p.text;
        std::vector<FriBidiLevel> levels = p.levels;
        for (const auto& [from, to] : Break(face, p, width)) {
            // A line FriBidi cannot order (no memory) is drawn as it reads.
            if (to > from && !fribidi_reorder_line(kFlags, p.types.data(), to - from, from, p.base, levels.data(),
                                                   visual.data(), nullptr))
                std::copy(p.text.begin() + from, p.text.begin() + to, visual.begin() + from);
            out.lines.push_back(Visible(visual.data() + from, visual.data() + to));
            out.shaped.emplace_back();
        }
    }
    return out;
}
