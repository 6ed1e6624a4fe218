/*
 * Turns pairs of GLSL files into the records of the SHDR chunk. Each pair is read, reflected as
 * one program, given a matrix kind and attribute names, and test-compiled before its reflected
 * data moves into the record. All shaders share one compile checker, made when the first of them
 * needs it. The chunk is added only after the whole list has been read, and a null item becomes an
 * absent record so that later shaders keep their indices.
 */
#include "tools/gamedata/manifest_shaders.h"

#include <cstdio>
#include <memory>

#include "runner/core/gamedata/gamedata_tags.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/glsl_compile_check.h"
#include "tools/gamedata/glsl_reflect.h"
#include "tools/gamedata/manifest_json.h"
#include "tools/gamedata/shader_writers.h"

namespace {

// The path is taken relative to `base`, and the bytes are passed on unchanged.
std::string readSource(const ManifestNode& n, const std::filesystem::path& base) {
    const char* file = n.Text(nullptr);
    if (!file) n.Fail("a shader needs a GLSL file here");
    const std::vector<uint8_t> bytes = n.ReadFile(base / file);
    return std::string(bytes.begin(), bytes.end());
}

void check(GlslCompileCheck& gl, const ManifestNode& n, bool vertex, const std::string& source) {
    std::string log;
    if (!gl.Compile(vertex, source, &log))
        n.Fail(std::string(vertex ? "vertex" : "fragment") + " shader does not compile: " + log);
}

// `gl` is a reference to the owner's pointer, so the checker made in one call serves the next
// ones.
ShaderWrite readShader(const ManifestNode& n, const std::filesystem::path& base, std::unique_ptr<GlslCompileCheck>& gl) {
    n.CheckKeys({"name", "vertex", "fragment", "kind", "attributes"});
    ShaderWrite s;
    const char* name = n["name"].Text(nullptr);
    if (!name) n["name"].Fail("a shader needs a name");
    s.name = name;
    GlslProgram program;
    try {
        program = Glsl_Reflect(readSource(n["vertex"], base), readSource(n["fragment"], base));
    } catch (const GlslError& e) {
        // The reflection error knows nothing of the manifest, so it is raised again on the
        // shader's node.
        n.Fail(e.what());
    }
    // Both stages are added up because a shader has a single kind: a column-major matrix in one
    // stage conflicts with a row-major one in the other.
    const int columnMajor = program.vertex.columnMajorMatrices + program.pixel.columnMajorMatrices;
    const int rowMajor = program.vertex.rowMajorMatrices + program.pixel.rowMajorMatrices;
    // Kind 1 stores square matrices transposed, which is what column-major GLSL matrices need.
    if (!n["kind"].Present() && columnMajor && rowMajor)
        n.Fail("mixes row_major and column_major matrices; give \"kind\" (1 transposes square matrices)");
    // A given kind wins over the counts. Otherwise two column-major matrices give 1, and row-major
    // ones or none at all give 0.
    s.kind = uint32_t(n["kind"].Int(columnMajor ? 1 : 0));
    // A given list replaces the reflected names entirely, even when it is empty.
    if (n["attributes"].Present()) {
        for (size_t i = 0; i < n["attributes"].Length(); ++i) s.attributes.push_back(n["attributes"].At(i).Text(""));
    } else {
        s.attributes = program.vertex.inputNames;
    }
    // The checker is kept even when it is unavailable, so the note is printed once and not for
    // each shader.
    if (!gl) {
        gl = std::make_unique<GlslCompileCheck>();
        if (!gl->Available())
            std::fprintf(stderr, "gamedata: note: shaders are not test-compiled (%s)\n", gl->WhyUnavailable().c_str());
    }
    // What is compiled is the code from the reflection, which is also what the record takes. Both
    // checks must precede the moves below, which empty `program`.
    check(*gl, n["vertex"], true, program.vertex.info.code);
    check(*gl, n["fragment"], false, program.pixel.info.code);
    s.vertex.described = s.pixel.described = true;
    s.vertex.info = std::move(program.vertex.info);
    s.pixel.info = std::move(program.pixel.info);
    return s;
}

}  // namespace

void GameData_BuildShaderChunk(const ManifestNode& root, const std::filesystem::path& base, GameDataWriter& w) {
    const ManifestNode list = root["shaders"];
    if (!list.Present()) return;
    std::unique_ptr<GlslCompileCheck> gl;  // made at the first shader: opening a context is not free
    std::vector<ShaderWrite> shaders;
    for (size_t i = 0; i < list.Length(); ++i) {
        if (list.At(i).IsNull()) {
            shaders.emplace_back().present = false;
            continue;
        }
        shaders.push_back(readShader(list.At(i), base, gl));
    }
    GameData_WriteShaders(w.Add(GameData_Tag("SHDR")), shaders);
}
