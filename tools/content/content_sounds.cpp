#include "tools/content/content_sounds.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "tools/content/content_files.h"
#include "tools/content/sound_synth.h"
#include "tools/gamedata/manifest.h"

namespace {
constexpr double kDefaultLength = 0.05;
constexpr double kMaxLength = 600;  // seconds: a piece of music, at most
// Streamed Ogg images are kind 102 in the sound records; 0 is a WAV image.
constexpr int kStreamedOgg = 102;

json_object* member(json_object* o, const char* key) {
    json_object* v = nullptr;
    return json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

[[noreturn]] void fail(json_object* entry, const std::string& what) {
    throw ManifestError("content: " + ContentFile_Where(kContentKinds[1], entry) + ": " + what);
}

[[noreturn]] void failRecipe(size_t i, const std::string& what) {
    throw ManifestError("content: sound_recipes.json: recipes[" + std::to_string(i) + "]: " + what);
}

struct Family {
    std::string match;  // name prefix
    SoundRecipe recipe;
};

// A music recipe's voices: {"instrument", "notes" (a semitone, a list of them for a chord, or null
// for a rest), "beats" (per note), "octave" (semitones added), "gain"}.
std::vector<MusicVoice> readVoices(size_t recipe, json_object* list) {
    static const std::map<std::string, MusicVoice::Instrument> kInstruments = {
        {"pluck", MusicVoice::Instrument::Pluck}, {"pad", MusicVoice::Instrument::Pad},
        {"bass", MusicVoice::Instrument::Bass},   {"doum", MusicVoice::Instrument::Doum},
        {"tek", MusicVoice::Instrument::Tek},     {"hat", MusicVoice::Instrument::Hat}};
    if (!json_object_is_type(list, json_type_array)) failRecipe(recipe, "\"voices\" is a list");
    std::vector<MusicVoice> out;
    for (size_t i = 0; i < json_object_array_length(list); ++i) {
        json_object* e = json_object_array_get_idx(list, i);
        const std::string where = "voice " + std::to_string(i) + ": ";
        MusicVoice voice;
        json_object_object_foreach(e, key, value) {
            (void)value;
            static const std::set<std::string> kKeys = {"instrument", "notes", "beats", "octave", "gain"};
            if (!kKeys.count(key)) failRecipe(recipe, where + "unknown member \"" + key + "\"");
        }
        json_object* instrument = member(e, "instrument");
        auto it = instrument ? kInstruments.find(json_object_get_string(instrument)) : kInstruments.end();
        if (it == kInstruments.end()) failRecipe(recipe, where + "\"instrument\" is pluck, pad, bass, doum, tek or hat");
        voice.instrument = it->second;
        json_object* notes = member(e, "notes");
        if (!notes || !json_object_is_type(notes, json_type_array) || json_object_array_length(notes) == 0)
            failRecipe(recipe, where + "needs \"notes\", a list");
        for (size_t k = 0; k < json_object_array_length(notes); ++k) {
            json_object* n = json_object_array_get_idx(notes, k);
            std::vector<int> chord;
            if (json_object_is_type(n, json_type_array))
                for (size_t c = 0; c < json_object_array_length(n); ++c) chord.push_back(json_object_get_int(json_object_array_get_idx(n, c)));
            else if (json_object_is_type(n, json_type_int))
                chord.push_back(json_object_get_int(n));
            else if (n)
                failRecipe(recipe, where + "a note is a semitone, a list of them or null");
            voice.notes.push_back(std::move(chord));
        }
        if (json_object* v = member(e, "beats")) voice.beats = json_object_get_double(v);
        if (!(voice.beats >= 0.05 && voice.beats <= 64)) failRecipe(recipe, where + "\"beats\" lies within 0.05..64");
        if (json_object* v = member(e, "octave")) voice.octave = json_object_get_int(v);
        if (json_object* v = member(e, "gain")) voice.gain = json_object_get_double(v);
        if (!(voice.gain >= 0 && voice.gain <= 4)) failRecipe(recipe, where + "\"gain\" lies within 0..4");
        out.push_back(std::move(voice));
    }
    return out;
}

std::vector<Family> readRecipes(const std::filesystem::path& file) {
    std::vector<Family> out;
    if (!std::filesystem::exists(file)) return out;
    const JsonPtr root = ContentFile_Read(file);
    json_object* list = member(root.get(), "recipes");
    if (!list || !json_object_is_type(list, json_type_array)) throw ManifestError("content: sound_recipes.json: needs \"recipes\"");
    static const std::map<std::string, SoundRecipe::Wave> kWaves = {
        {"sine", SoundRecipe::Wave::Sine},   {"square", SoundRecipe::Wave::Square}, {"saw", SoundRecipe::Wave::Saw},
        {"noise", SoundRecipe::Wave::Noise}, {"voice", SoundRecipe::Wave::Voice},   {"melody", SoundRecipe::Wave::Melody},
        {"music", SoundRecipe::Wave::Music}};
    for (size_t i = 0; i < json_object_array_length(list); ++i) {
        json_object* e = json_object_array_get_idx(list, i);
        Family f;
        SoundRecipe& r = f.recipe;
        auto number = [&](const char* key, double& v, double lo, double hi) {
            if (json_object* n = member(e, key)) {
                v = json_object_get_double(n);
                if (!(v >= lo && v <= hi)) failRecipe(i, std::string("\"") + key + "\" lies within " + std::to_string(lo) + ".." + std::to_string(hi));
            }
        };
        json_object_object_foreach(e, key, value) {
            (void)value;
            static const std::set<std::string> kKeys = {"match", "family", "wave", "pitch", "pitch_end", "spread", "length",
                                                        "attack", "release", "tremolo", "tremolo_depth", "noise", "smooth",
                                                        "syllables", "notes", "beat", "gain", "ogg", "bpm", "rms_db",
                                                        "voices"};
            if (!kKeys.count(key)) failRecipe(i, std::string("unknown member \"") + key + "\"");
        }
        json_object* match = member(e, "match");
        if (!match) failRecipe(i, "needs \"match\", the start of the names it makes");
        f.match = json_object_get_string(match);
        if (json_object* v = member(e, "family")) r.family = json_object_get_string(v);
        if (json_object* v = member(e, "wave")) {
            auto it = kWaves.find(json_object_get_string(v));
            if (it == kWaves.end()) failRecipe(i, "\"wave\" is sine, square, saw, noise, voice, melody or music");
            r.wave = it->second;
        }
        number("pitch", r.pitch, 1, 10000);
        number("pitch_end", r.pitchEnd, 0, 10000);
        number("spread", r.spread, 0, 0.9);
        number("length", r.length, 0.001, kMaxLength);
        number("attack", r.attack, 0, 60);
        number("release", r.release, 0, 60);
        number("tremolo", r.tremolo, 0, 1000);
        number("tremolo_depth", r.tremoloDepth, 0, 1);
        number("noise", r.noise, 0, 1);
        number("smooth", r.smooth, 0, 0.999);
        number("beat", r.beat, 0.01, 10);
        number("gain", r.gain, 0, 1);
        double syllables = r.syllables;
        number("syllables", syllables, 1, 64);
        r.syllables = int(syllables);
        if (json_object* v = member(e, "notes"))
            for (size_t k = 0; k < json_object_array_length(v); ++k) r.notes.push_back(json_object_get_int(json_object_array_get_idx(v, k)));
        if (json_object* v = member(e, "ogg")) r.ogg = json_object_get_boolean(v);
        number("bpm", r.bpm, 20, 300);
        number("rms_db", r.rmsDb, -60, -6);
        if (json_object* v = member(e, "voices")) r.voices = readVoices(i, v);
        out.push_back(std::move(f));
    }
    return out;
}

const Family* familyOf(const std::vector<Family>& families, const std::string& name) {
    for (const Family& f : families)
        if (name.compare(0, f.match.size(), f.match) == 0) return &f;
    return nullptr;
}

double lengthOf(json_object* e, const Family* f) {
    if (json_object* v = member(e, "length")) return json_object_get_double(v);
    return f ? f->recipe.length : kDefaultLength;
}

// An index no recipe makes (or one of gain 0) is a placeholder: silence, one file per length.
SoundRecipe silent() {
    SoundRecipe r;
    r.gain = 0;
    return r;
}
}  // namespace

void ContentSounds_Check(const std::vector<json_object*>& sounds, const std::vector<json_object*>& groups) {
    std::set<std::string> groupNames;
    for (json_object* g : groups) groupNames.insert(json_object_get_string(member(g, "name")));
    for (json_object* e : sounds) {
        json_object_object_foreach(e, key, value) {
            (void)value;
            if (std::strcmp(key, "index") && std::strcmp(key, "name") && std::strcmp(key, "note") &&
                std::strcmp(key, "group") && std::strcmp(key, "length") && std::strcmp(key, "gain"))
                fail(e, std::string("unknown member \"") + key + "\"");
        }
        if (json_object* g = member(e, "group"); g && !groupNames.count(json_object_get_string(g)))
            fail(e, std::string("no audio group named \"") + json_object_get_string(g) + "\"");
        const double length = lengthOf(e, nullptr);
        if (!(length >= 0.001 && length <= kMaxLength)) fail(e, "length must lie within 0.001..600 seconds");
    }
}

void ContentSounds_Build(const std::vector<json_object*>& sounds, const std::vector<json_object*>& groups,
                         const std::filesystem::path& folder, const std::filesystem::path& work, json_object* out) {
    const std::vector<Family> families = readRecipes(folder / "sound_recipes.json");
    json_object* groupList = json_object_new_array();
    for (json_object* g : groups) json_object_array_add(groupList, json_object_new_string(json_object_get_string(member(g, "name"))));
    std::set<std::string> written;
    json_object* list = json_object_new_array();
    for (json_object* e : sounds) {
        const std::string name = json_object_get_string(member(e, "name"));
        const Family* family = familyOf(families, name);
        const double seconds = lengthOf(e, family);
        const int ms = int(std::lround(seconds * 1000));
        json_object* r = json_object_new_object();
        json_object_object_add(r, "name", json_object_get(member(e, "name")));
        std::filesystem::path file;
        if (!family || family->recipe.gain == 0) {
            file = work / ("silence_" + std::to_string(ms) + "ms.wav");
            if (written.insert(file.string()).second) {
                const std::vector<uint8_t> wav = Synth_Wav(Synth_Render(silent(), name, seconds));
                std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
            }
        } else if (family->recipe.ogg) {
            file = work / (name + ".ogg");
            try {
                Synth_Ogg(Synth_Render(family->recipe, name, seconds), name, work);
            } catch (const std::runtime_error& err) {
                fail(e, err.what());
            }
            json_object_object_add(r, "kind", json_object_new_int(kStreamedOgg));
            json_object_object_add(r, "duration", json_object_new_double(seconds));
        } else {
            file = work / (name + ".wav");
            const std::vector<uint8_t> wav = Synth_Wav(Synth_Render(family->recipe, name, seconds));
            std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
        }
        json_object_object_add(r, "file", json_object_new_string(file.c_str()));
        for (const char* key : {"group", "gain"})
            if (json_object* v = member(e, key)) json_object_object_add(r, key, json_object_get(v));
        json_object_array_add(list, r);
    }
    if (!groups.empty()) json_object_object_add(out, "audio_groups", groupList);
    else json_object_put(groupList);
    json_object_object_add(out, "sounds", list);
}

std::vector<int16_t> ContentSounds_Samples(const std::filesystem::path& folder, const std::string& name, double seconds) {
    const std::vector<Family> families = readRecipes(folder / "sound_recipes.json");
    const Family* family = familyOf(families, name);
    if (!family || family->recipe.gain == 0) return Synth_Render(silent(), name, seconds);
    return Synth_Render(family->recipe, name, seconds);
}
