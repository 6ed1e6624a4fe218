#include "tools/gamedata/glsl_reflect.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>

namespace {

constexpr int kMaxBufferSlots = 14;  // the device binds constant-buffer slots 0-13 per stage
constexpr int kMaxSamplers = 8;      // and texture stages 0-7

struct Tok {
    std::string text;
    size_t begin, end;
    int line;
};

bool IsIdent(const std::string& s) { return !s.empty() && (std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_'); }

// Tokens outside comments and preprocessor lines.
std::vector<Tok> Tokenize(const std::string& s) {
    std::vector<Tok> out;
    int line = 1;
    bool lineStart = true;
    for (size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '\n') {
            ++line, ++i, lineStart = true;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const size_t close = s.find("*/", i + 2);
            const size_t stop = close == std::string::npos ? s.size() : close + 2;
            line += static_cast<int>(std::count(s.begin() + long(i), s.begin() + long(stop), '\n'));
            i = stop;
        } else if (c == '#' && lineStart) {
            while (i < s.size() && s[i] != '\n') {
                if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\n') ++line, ++i;
                ++i;
            }
        } else {
            lineStart = false;
            size_t j = i + 1;
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.')
                while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_' || s[j] == '.')) ++j;
            out.push_back({s.substr(i, j - i), i, j, line});
            i = j;
        }
    }
    return out;
}

struct TypeInfo {
    int code = 0, columns = 0, rows = 0;
    bool matrix = false, sampler = false;
};

// Scalar, vector, matrix and sampler types; false for anything else (structs included).
bool LookUpType(const std::string& t, TypeInfo* out) {
    if (t.empty()) return false;
    if (t.rfind("sampler", 0) == 0 || t.rfind("isampler", 0) == 0 || t.rfind("usampler", 0) == 0) {
        out->sampler = true;
        return true;
    }
    static const std::map<std::string, int> scalars = {{"float", kGlslFloat}, {"int", kGlslInt}, {"uint", kGlslInt},
                                                       {"bool", kGlslBool}};
    static const std::map<char, int> vectors = {{'v', kGlslFloat}, {'i', kGlslInt}, {'u', kGlslInt}, {'b', kGlslBool}};
    if (auto it = scalars.find(t); it != scalars.end()) {
        *out = {it->second, 1, 1, false, false};
        return true;
    }
    const std::string vec = t.size() == 4 ? t : t.substr(1);
    if (vec.size() == 4 && vec.compare(0, 3, "vec") == 0 && vec[3] >= '2' && vec[3] <= '4') {
        const auto kind = vectors.find(t.size() == 4 ? 'v' : t[0]);
        if (kind == vectors.end()) return false;
        *out = {kind->second, vec[3] - '0', 1, false, false};
        return true;
    }
    if (t.size() >= 4 && t.compare(0, 3, "mat") == 0) {
        const auto dim = [](char ch) { return ch >= '2' && ch <= '4' ? ch - '0' : 0; };
        int c = dim(t[3]), r = c;
        if (t.size() == 6 && t[4] == 'x') r = dim(t[5]);
        else if (t.size() != 4) return false;
        if (!c || !r) return false;
        *out = {kGlslMatrix, c, r, true, false};
        return true;
    }
    return false;
}

int RoundUp(int v, int to) { return (v + to - 1) / to * to; }

struct Member {
    std::string name;
    TypeInfo type;
    int elements = 0;
    bool rowMajor = false;
};

// One uniform block being laid out by std140.
struct Block {
    std::string name;
    int reg = 0, end = 0;
    std::vector<ShaderStageInfo::Constant> constants;

    void Add(const Member& m, int bufferIndex) {
        int align, stored, used;
        if (m.type.matrix) {
            stored = used = 16 * (m.rowMajor ? m.type.rows : m.type.columns);  // vectors padded to 16
            align = 16;
        } else {
            stored = used = 4 * m.type.columns;
            align = m.type.columns == 1 ? 4 : m.type.columns == 2 ? 8 : 16;
        }
        if (m.elements > 0) {  // array elements start on 16-byte steps; the last needs only its own bytes
            const int stride = RoundUp(stored, 16);
            stored = stride * m.elements;
            used = stride * (m.elements - 1) + used;
            align = 16;
        }
        const int offset = RoundUp(end, align);
        end = offset + stored;
        constants.push_back({m.name, bufferIndex, offset, used, m.type.code, m.type.columns, m.type.rows, m.elements});
    }
};

struct Sampler {
    std::string name;
    int line;
};

class StageParser {
public:
    StageParser(const std::string& source, bool vertex) : vertex_(vertex), text_(StripVersion(source)), toks_(Tokenize(text_)) {}

    void Parse(GlslStage* out) {
        out_ = out;
        for (size_t i = 0; i < toks_.size();) i = Statement(i);
    }
    const std::vector<Sampler>& Samplers() const { return samplers_; }

    // Lays out the loose uniforms and writes the source to store.
    void Finish(const std::map<std::string, int>& samplerRegs) {
        ShaderStageInfo& info = out_->info;
        for (const Sampler& s : samplers_) {
            const int reg = samplerRegs.at(s.name);
            if (std::none_of(info.samplers.begin(), info.samplers.end(), [&](auto& x) { return x.name == s.name; }))
                info.samplers.push_back({s.name, reg, 0});
        }
        std::string code = text_;
        if (!loose_.empty()) {
            int slot = 0;
            while (std::any_of(info.buffers.begin(), info.buffers.end(), [&](auto& b) { return b.reg == slot; })) ++slot;
            if (slot >= kMaxBufferSlots) Fail(loose_[0].line, "no uniform-block slot left for the loose uniforms");
            Block block{BlockPrefix() + std::to_string(slot), slot, 0, {}};
            std::string members;
            for (const Loose& l : loose_) {
                for (const Member& m : l.members) block.Add(m, static_cast<int>(info.buffers.size()));
                members += l.declaration + " ";
            }
            AddBlock(block);
            // Kept on one line and in place of the first declaration, so compile logs keep their line numbers.
            for (const Loose& l : loose_)
                for (size_t i = l.begin; i < l.end; ++i)
                    if (code[i] != '\n') code[i] = ' ';
            code.insert(loose_[0].begin, "layout(std140) uniform " + block.name + " { " + members + "};");
        }
        std::string defines;
        for (const Sampler& s : samplers_) {
            const std::string device = "vh_Sampler" + std::to_string(samplerRegs.at(s.name));
            if (s.name != device && defines.find(" " + s.name + " ") == std::string::npos)
                defines += "#define " + s.name + " " + device + "\n";
        }
        info.code = defines.empty() ? code : defines + "#line 1\n" + code;
    }

private:
    struct Loose {
        size_t begin, end;
        int line;
        std::string declaration;
        std::vector<Member> members;
    };

    // The device adds its own #version line; one in the file becomes an empty line.
    static std::string StripVersion(const std::string& s) {
        const size_t first = s.find_first_not_of(" \t\r\n");
        if (first == std::string::npos || s.compare(first, 8, "#version") != 0) return s;
        const size_t eol = s.find('\n', first);
        return s.substr(0, first) + (eol == std::string::npos ? "" : s.substr(eol));
    }

    [[noreturn]] void Fail(int line, const std::string& what) const {
        throw GlslError(std::string(vertex_ ? "vertex" : "fragment") + " shader line " + std::to_string(line) + ": " + what);
    }
    std::string BlockPrefix() const { return vertex_ ? "vh_VSBuffer" : "vh_PSBuffer"; }
    const std::string& T(size_t i) const {
        static const std::string none;
        return i < toks_.size() ? toks_[i].text : none;
    }
    int Line(size_t i) const { return i < toks_.size() ? toks_[i].line : (toks_.empty() ? 1 : toks_.back().line); }

    size_t SkipTo(size_t i, const char* what) const {
        while (i < toks_.size() && T(i) != what) ++i;
        return i;
    }
    size_t SkipBraces(size_t i) const {  // i at '{'; returns the index after the matching '}'
        int depth = 0;
        for (; i < toks_.size(); ++i) {
            if (T(i) == "{") ++depth;
            if (T(i) == "}" && --depth == 0) return i + 1;
        }
        Fail(Line(i), "unbalanced braces");
    }

    // layout(...) groups and qualifiers before a declaration's type.
    size_t Qualifiers(size_t i, std::set<std::string>* layout, std::set<std::string>* quals) const {
        static const std::set<std::string> known = {"uniform", "in", "out", "const", "flat", "smooth", "noperspective",
                                                    "centroid", "invariant", "lowp", "mediump", "highp", "attribute",
                                                    "varying"};
        for (;;) {
            if (T(i) == "layout" && T(i + 1) == "(") {
                for (i += 2; i < toks_.size() && T(i) != ")"; ++i)
                    if (IsIdent(T(i))) layout->insert(T(i));
                ++i;
            } else if (known.count(T(i))) {
                quals->insert(T(i++));
            } else {
                return i;
            }
        }
    }

    // Declarators "name[N], name, ..." up to ';' (index of the ';' in *end).
    std::vector<std::pair<std::string, int>> Declarators(size_t i, size_t* end) const {
        std::vector<std::pair<std::string, int>> names;
        for (;;) {
            if (!IsIdent(T(i))) Fail(Line(i), "expected a name, found \"" + T(i) + "\"");
            std::pair<std::string, int> d{T(i++), 0};
            if (T(i) == "[") {
                const std::string& n = T(i + 1);
                if (n.empty() || n.size() > 6 || !std::all_of(n.begin(), n.end(), ::isdigit) || std::stoi(n) < 1 ||
                    T(i + 2) != "]")
                    Fail(Line(i), "array size of " + d.first + " must be a number");
                d.second = std::stoi(n);
                i += 3;
            }
            if (T(i) == "[") Fail(Line(i), "arrays of arrays are not supported");
            names.push_back(d);
            if (T(i) == "=") {
                i = SkipTo(i, ";");
                names.back().second = -1;  // initialised
            }
            if (T(i) == ";") break;
            if (T(i) != ",") Fail(Line(i), "unexpected \"" + T(i) + "\"");
            ++i;
        }
        *end = i;
        return names;
    }

    size_t Statement(size_t i) {
        const size_t start = i;
        if (T(i) == "precision" || T(i) == "struct") {
            const size_t brace = SkipTo(i, "{"), semi = SkipTo(i, ";");
            return (brace < semi ? SkipTo(SkipBraces(brace), ";") : semi) + 1;
        }
        std::set<std::string> layout, quals;
        i = Qualifiers(i, &layout, &quals);
        if (quals.count("uniform")) {
            if (T(i) == ";") {  // defaults for the blocks that follow
                if (layout.count("std140")) defaultStd140_ = true;
                if (layout.count("row_major")) defaultRowMajor_ = true;
                if (layout.count("column_major")) defaultRowMajor_ = false;
                return i + 1;
            }
            if (T(i + 1) == "{") return UniformBlock(i, layout);
            return LooseUniform(start, i, layout);
        }
        if (quals.count("in") && vertex_ && !quals.count("out")) return Input(i);
        // Anything else (functions, outputs, constants): skipped whole.
        for (; i < toks_.size(); ++i) {
            if (T(i) == ";") return i + 1;
            if (T(i) == "{") {
                const size_t after = SkipBraces(i);
                return T(after) == ";" ? after + 1 : after;
            }
        }
        return i;
    }

    Member ReadMember(const std::string& typeName, int line, const std::set<std::string>& layout, bool rowMajor) const {
        Member m;
        if (!LookUpType(typeName, &m.type)) Fail(line, "uniform type \"" + typeName + "\" is not supported");
        m.rowMajor = layout.count("row_major") ? true : layout.count("column_major") ? false : rowMajor;
        return m;
    }

    void CountMatrix(const Member& m) {
        if (m.type.matrix) ++(m.rowMajor ? out_->rowMajorMatrices : out_->columnMajorMatrices);
    }

    size_t UniformBlock(size_t i, const std::set<std::string>& layout) {
        const std::string name = T(i);
        const int line = Line(i);
        const std::string prefix = BlockPrefix();
        const std::string digits = name.size() > prefix.size() ? name.substr(prefix.size()) : "";
        if (name.compare(0, prefix.size(), prefix) != 0 || digits.empty() || digits.size() > 2 ||
            !std::all_of(digits.begin(), digits.end(), ::isdigit) || std::stoi(digits) >= kMaxBufferSlots)
            Fail(line, "uniform block " + name + " must be named " + prefix + "<0-13>");
        if (!layout.count("std140") && !defaultStd140_) Fail(line, "uniform block " + name + " must be layout(std140)");
        ShaderStageInfo& info = out_->info;
        Block block{name, std::stoi(digits), 0, {}};
        if (std::any_of(info.buffers.begin(), info.buffers.end(), [&](auto& b) { return b.reg == block.reg; }))
            Fail(line, "uniform block " + name + " declared twice");
        const bool rowMajor = layout.count("row_major") ? true : layout.count("column_major") ? false : defaultRowMajor_;
        for (i += 2; i < toks_.size() && T(i) != "}";) {
            std::set<std::string> memberLayout, quals;
            i = Qualifiers(i, &memberLayout, &quals);
            const Member base = ReadMember(T(i), Line(i), memberLayout, rowMajor);
            if (base.type.sampler) Fail(Line(i), "a sampler cannot sit in a uniform block");
            size_t end = 0;
            for (const auto& [n, elements] : Declarators(i + 1, &end)) {
                Member m = base;
                m.name = n;
                m.elements = elements;
                block.Add(m, static_cast<int>(info.buffers.size()));
                CountMatrix(m);
            }
            i = end + 1;
        }
        AddBlock(block);
        return SkipTo(i, ";") + 1;  // past "} instance;"
    }

    void AddBlock(const Block& b) {
        ShaderStageInfo& info = out_->info;
        info.buffers.push_back({b.name, b.reg, 0, 0, std::max(16, RoundUp(b.end, 16))});
        info.constants.insert(info.constants.end(), b.constants.begin(), b.constants.end());
    }

    size_t LooseUniform(size_t start, size_t i, const std::set<std::string>& layout) {
        const Member base = ReadMember(T(i), Line(i), layout, defaultRowMajor_);
        size_t end = 0;
        const auto names = Declarators(i + 1, &end);
        for (const auto& d : names)
            if (d.second < 0) Fail(Line(i), "uniform " + d.first + " cannot have an initial value");
        if (base.type.sampler) {
            for (const auto& d : names) {
                if (d.second > 0) Fail(Line(i), "sampler arrays are not supported");
                samplers_.push_back({d.first, Line(i)});
            }
            return end + 1;
        }
        Loose l{toks_[start].begin, toks_[end].end, Line(start), {}, {}};
        for (size_t t = start; t <= end; ++t) {
            if (T(t) == "uniform") continue;
            l.declaration += (l.declaration.empty() || !IsIdent(T(t)) || !IsIdent(T(t - 1)) ? "" : " ") + T(t);
        }
        for (const auto& [n, elements] : names) {
            Member m = base;
            m.name = n;
            m.elements = elements;
            l.members.push_back(m);
            CountMatrix(m);
        }
        loose_.push_back(std::move(l));
        return end + 1;
    }

    size_t Input(size_t i) {
        size_t end = 0;
        for (const auto& d : Declarators(i + 1, &end)) {
            static const char* const kSemantics[] = {"POSITIONT", "POSITION", "COLOR", "NORMAL", "TEXCOORD",
                                                     "BLENDWEIGHT", "BLENDINDICES", "PSIZE", "TANGENT",
                                                     "BINORMAL", "TESSFACTOR", "FOG"};
            const std::string& n = d.first;
            const size_t digits = n.find_last_not_of("0123456789") + 1;
            const std::string semantic = n.size() > 3 ? n.substr(3, digits - 3) : "";
            const bool known = std::any_of(std::begin(kSemantics), std::end(kSemantics), [&](const char* s) { return semantic == s; });
            if (n.compare(0, 3, "in_") != 0 || !known || d.second != 0 || n.size() - digits > 3)
                Fail(Line(i), "vertex input " + n + " must be named in_<SEMANTIC><index>, e.g. in_POSITION0");
            const int index = digits < n.size() ? std::stoi(n.substr(digits)) : 0;
            out_->info.inputs.push_back({semantic, index, {0, 0, 0}});
            out_->inputNames.push_back(n);
        }
        return end + 1;
    }

    bool vertex_;
    std::string text_;
    std::vector<Tok> toks_;
    GlslStage* out_ = nullptr;
    bool defaultStd140_ = false, defaultRowMajor_ = false;
    std::vector<Sampler> samplers_;
    std::vector<Loose> loose_;
};

// Texture stages for the pair's samplers: "vh_Sampler<N>" keeps N, "vh_BaseTexture" takes 0 when it
// is free, the rest the lowest free stage in order of declaration (vertex stage first).
std::map<std::string, int> AssignSamplers(const StageParser& vs, const StageParser& ps) {
    std::vector<Sampler> all = vs.Samplers();
    all.insert(all.end(), ps.Samplers().begin(), ps.Samplers().end());
    std::map<std::string, int> regs;
    std::set<int> used;
    for (const Sampler& s : all) {
        if (s.name.rfind("vh_Sampler", 0) != 0) continue;
        const std::string n = s.name.substr(10);
        if (n.size() != 1 || n[0] < '0' || n[0] >= '0' + kMaxSamplers)
            throw GlslError("line " + std::to_string(s.line) + ": sampler " + s.name + " names no texture stage 0-7");
        regs[s.name] = n[0] - '0';
        used.insert(n[0] - '0');
    }
    auto take = [&](const Sampler& s) {
        if (regs.count(s.name)) return;
        int reg = 0;
        while (used.count(reg)) ++reg;
        if (reg >= kMaxSamplers) throw GlslError("line " + std::to_string(s.line) + ": more than 8 samplers");
        regs[s.name] = reg;
        used.insert(reg);
    };
    for (const Sampler& s : all)
        if (s.name == "vh_BaseTexture") take(s);
    for (const Sampler& s : all) take(s);
    return regs;
}

}  // namespace

GlslProgram Glsl_Reflect(const std::string& vertexSource, const std::string& pixelSource) {
    GlslProgram out;
    StageParser vs(vertexSource, true), ps(pixelSource, false);
    vs.Parse(&out.vertex);
    ps.Parse(&out.pixel);
    const std::map<std::string, int> regs = AssignSamplers(vs, ps);
    vs.Finish(regs);
    ps.Finish(regs);
    return out;
}
