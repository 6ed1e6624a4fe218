#pragma once
// Text drawing tests: a tool-written font (and an SDF one) with the three SDF shaders from the
// project's content and a user shader, the graphics table registered, and the built-ins called by
// name through the call gate as game code calls them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "runner/assets/font.h"
#include "runner/assets/font_table.h"
#include "runner/core/draw_state.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/draw/graphics_builtins.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/shader.h"
#include "runner/shell/asset_chunk_readers.h"
#include "tests/assets/builtin_call.h"
#include "tests/assets/sprite_data.h"
#include "runner/core/core_state.h"

namespace fonttest {

inline const std::string kShaderDir = VH_SOURCE_DIR "/content/shaders";
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Font 0 plain, font 1 an SDF font with spread 8; shaders 0-2 the SDF ones, 3 a user shader;
// sprite 0 a one-pixel frame for sprite fonts.
inline std::string Sections() {
    const std::string v = "\"" + kShaderDir + "/sdf.vsh\"";
    auto shader = [&](const char* name, const char* fragment) {
        return std::string("{\"name\": \"") + name + "\", \"vertex\": " + v + ", \"fragment\": \"" + kShaderDir +
               "/" + fragment + "\"}";
    };
    return std::string(R"(, "tpes": [{"x": 0, "y": 0, "w": 1, "h": 1, "texture": 0}],
      "fonts": [{"name": "fnt_text", "face": ")") +
           kDejaVu + R"(", "size": 14, "characters": {"first": 32, "last": 126}, "ascender_offset": 2},
                {"name": "fnt_sdf", "face": ")" + kDejaVu +
           R"(", "size": 20, "characters": {"ranges": [[65, 90]]}, "sdf_spread": 8}],
      "sprites": [{"name": "spr_glyph", "frames": [0]}],
      "shaders": [)" +
           shader("__qb_sdf_shader", "sdf.fsh") + ", " + shader("__qb_sdf_effect_shader", "sdf_effect.fsh") + ", " +
           shader("__qb_sdf_blur_shader", "sdf_blur.fsh") + ", " + shader("sh_user", "sdf.fsh") + "]";
}

using Arg = std::variant<double, const char*>;

using assettest::Called;

inline Called Call(const char* name, std::vector<Arg> args = {}) {
    std::vector<LocalValue> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        if (const double* d = std::get_if<double>(&args[i]))
            values[i] = assettest::Num(*d);
        else
            RValue_InitString(values[i].get(), std::get<const char*>(args[i]));
    }
    return assettest::CallWith(nullptr, name, std::move(values));
}

template <class Display>
class TextData : public spritetest::SpriteData<Display> {
protected:
    void SetUp() override {
        if (!this->SetUpBuiltins()) return;
        this->Load({"#"}, Sections());
        // What the chunk walk does with SHDR: the shell reads the shaders, then the asset readers
        // registered for the chunk run.
        const GameDataChunk* shaders = this->data.File().Find(GameData_Tag("SHDR"));
        Shader_LoadChunk(this->data.File(), *shaders);
        assettest::Reader(GameData_Tag("SHDR"))->read(this->data.File(), *shaders);
        ASSERT_EQ(Font_Count(), 2);
        Call("draw_set_font", {0.0});
    }
    void TearDown() override {
        Shader_SetPending(nullptr);
        Shader_Commit();
        Call("draw_set_halign", {0.0});
        Call("draw_set_valign", {0.0});
        this->EndBuiltins();
        spritetest::SpriteData<Display>::TearDown();
        Shader_FreeAll();
    }
    template <class Fn>
    std::vector<vhgfx::DrawnVertex> Drawn(Fn&& fn) {
        const size_t mark = vhgfx::RingMark();
        fn();
        VertexBuilder_Flush();
        return vhgfx::DrawnSince(mark);
    }
    CFontVH* Text() { return Font_Get(0); }
    CFontVH* Sdf() { return Font_Get(1); }
};

// A 32-bit text from ASCII.
inline std::vector<uint32_t> Wide(const char* s) {
    std::vector<uint32_t> out(s, s + std::char_traits<char>::length(s));
    out.push_back(0);
    return out;
}

}  // namespace fonttest
