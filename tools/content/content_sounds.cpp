/*
 * Turns the sound entries of the content folder into audio files and the manifest sections that
 * point to them. Recipes are parsed and range-checked first, then each sound finds its recipe by
 * name prefix, has its text looked up, is rendered on a worker and gets a record in `out`. The
 * text lookups fill caches without a lock and hand out pointers into them, so they must finish
 * before the workers start, and the recipes and texts must outlive the rendering.
 * ContentSounds_Build does not repeat the tests of ContentSounds_Check, so the check has to come
 * first.
 */
#include "tools/content/content_sounds.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <exception>
#include <optional>
#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "tools/content/content_files.h"
#include "tools/content/content_texts.h"
#include "tools/content/sound_synth.h"
#include "tools/content/speech_synth.h"
#include "tools/content/upgrade_tables.h"
#include "tools/gamedata/build_workers.h"
#include "tools/gamedata/manifest.h"

namespace {
// Seconds, for a sound that has neither its own length nor a matching recipe.
constexpr double kDefaultLength = 0.05;
// Streamed Ogg images are kind 102 in the sound records; 0 is a WAV image.
constexpr int kStreamedOgg = 102;

// The result is borrowed from `o` and must not be released. A member written as JSON null also
// comes back as nullptr, so callers treat it like a missing one.
json_object* member(json_object* o, const char* key) {
    json_object* v = nullptr;
    return json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

// Being noreturn matters to the callers: they go on after a failed test without a return of their
// own.
[[noreturn]] void fail(json_object* entry, const std::string& what) {
    throw ManifestError("content: " + ContentFile_Where(kContentKinds[1], entry) + ": " + what);
}

// `i` counts from 0 in file order, so the second recipe is reported as recipes[1].
[[noreturn]] void failRecipe(size_t i, const std::string& what) {
    throw ManifestError("content: sound_recipes.json: recipes[" + std::to_string(i) + "]: " + what);
}

// One recipe and the sounds it covers: each name that starts with `match`.
struct Family {
    std::string match;  // name prefix
    SoundRecipe recipe;
};

// Reads the voices of one song recipe in file order; `i` is the recipe's index and serves only the
// error messages.
std::vector<SongVoice> readVoices(json_object* list, size_t i) {
    static const std::map<std::string, SongVoice::Instrument> kInstruments = {
        {"pluck", SongVoice::Instrument::Pluck}, {"pad", SongVoice::Instrument::Pad}, {"bass", SongVoice::Instrument::Bass},
        {"doum", SongVoice::Instrument::Doum},   {"tek", SongVoice::Instrument::Tek}};
    if (!json_object_is_type(list, json_type_array)) failRecipe(i, "\"voices\" is a list");
    std::vector<SongVoice> out;
    for (size_t k = 0; k < json_object_array_length(list); ++k) {
        json_object* e = json_object_array_get_idx(list, k);
        const std::string where = "voices[" + std::to_string(k) + "]: ";
        json_object_object_foreach(e, key, value) {
            (void)value;
            static const std::set<std::string> kKeys = {"instrument", "octave", "gain", "notes", "phrases"};
            // A misspelt member stops the build here instead of silently leaving a default in
            // place.
            if (!kKeys.count(key)) failRecipe(i, where + "unknown member \"" + key + "\"");
        }
        SongVoice v;
        json_object* instrument = member(e, "instrument");
        // A missing instrument and an unknown one both end up as end(), so one test below refuses
        // both.
        auto it = instrument ? kInstruments.find(json_object_get_string(instrument)) : kInstruments.end();
        if (it == kInstruments.end()) failRecipe(i, where + "\"instrument\" is pluck, pad, bass, doum or tek");
        v.instrument = it->second;
        if (json_object* o = member(e, "octave")) v.octave = json_object_get_int(o);
        if (json_object* g = member(e, "gain")) v.gain = json_object_get_double(g);
        // The gain test is a negated "within range" so that NaN, which fails every comparison, is
        // refused too.
        if (!(v.gain >= 0 && v.gain <= 4) || v.octave < -36 || v.octave > 36) failRecipe(i, where + "\"gain\" lies within 0..4, \"octave\" within -36..36");
        std::vector<json_object*> texts;
        // "notes" and "phrases" may be given together: the single text then becomes the first
        // phrase and the list follows in its order.
        if (json_object* n = member(e, "notes")) texts.push_back(n);
        if (json_object* p = member(e, "phrases"); p && json_object_is_type(p, json_type_array))
            for (size_t q = 0; q < json_object_array_length(p); ++q) texts.push_back(json_object_array_get_idx(p, q));
        if (texts.empty()) failRecipe(i, where + "needs \"notes\" or a list of \"phrases\"");
        try {
            // The note parser knows nothing of the file, so its error is caught and thrown again
            // with the recipe and voice in front.
            for (json_object* t : texts) v.phrases.push_back(Synth_ParseNotes(json_object_get_string(t)));
        } catch (const std::runtime_error& err) {
            failRecipe(i, where + err.what());
        }
        out.push_back(std::move(v));
    }
    return out;
}

// Returns the recipes in file order, which familyOf depends on. Without the file the list is
// empty, and every sound then becomes silence.
std::vector<Family> readRecipes(const std::filesystem::path& file) {
    std::vector<Family> out;
    if (!std::filesystem::exists(file)) return out;
    const JsonPtr root = ContentFile_Read(file);
    json_object* list = member(root.get(), "recipes");
    if (!list || !json_object_is_type(list, json_type_array)) throw ManifestError("content: sound_recipes.json: needs \"recipes\"");
    static const std::map<std::string, SoundRecipe::Wave> kWaves = {
        {"sine", SoundRecipe::Wave::Sine},   {"square", SoundRecipe::Wave::Square}, {"saw", SoundRecipe::Wave::Saw},
        {"noise", SoundRecipe::Wave::Noise}, {"voice", SoundRecipe::Wave::Voice},   {"melody", SoundRecipe::Wave::Melody},
        {"song", SoundRecipe::Wave::Song},   {"sung", SoundRecipe::Wave::Sung}};
    for (size_t i = 0; i < json_object_array_length(list); ++i) {
        json_object* e = json_object_array_get_idx(list, i);
        Family f;
        SoundRecipe& r = f.recipe;
        // Reads an optional number into `v`. An absent member leaves the recipe's default
        // untouched and unchecked; both bounds are inclusive, and NaN is refused because the test
        // is negated.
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
                                                        "syllables", "notes", "beat", "gain", "ogg", "voices", "level", "note",
                                                        "speech", "pitches", "lyrics", "cues", "lyrics_start"};
            // All keys are checked before any value is read, so an unknown member is reported
            // ahead of a bad value in the same recipe.
            if (!kKeys.count(key)) failRecipe(i, std::string("unknown member \"") + key + "\"");
        }
        json_object* match = member(e, "match");
        if (!match) failRecipe(i, "needs \"match\", the start of the names it makes");
        f.match = json_object_get_string(match);
        if (json_object* v = member(e, "family")) r.family = json_object_get_string(v);
        if (json_object* v = member(e, "wave")) {
            auto it = kWaves.find(json_object_get_string(v));
            if (it == kWaves.end()) failRecipe(i, "\"wave\" is sine, square, saw, noise, voice, melody, song or sung");
            r.wave = it->second;
        }
        number("pitch", r.pitch, 1, 10000);
        number("pitch_end", r.pitchEnd, 0, 10000);
        number("spread", r.spread, 0, 0.9);
        number("length", r.length, 0.001, 60);
        number("attack", r.attack, 0, 60);
        number("release", r.release, 0, 60);
        number("tremolo", r.tremolo, 0, 1000);
        number("tremolo_depth", r.tremoloDepth, 0, 1);
        number("noise", r.noise, 0, 1);
        number("smooth", r.smooth, 0, 0.999);
        number("beat", r.beat, 0.01, 10);
        number("gain", r.gain, 0, 1);
        number("level", r.level, -60, -6);
        // `number` works on doubles, so the count takes a detour through one. The range is tested
        // before the fraction is cut off: 3.9 becomes 3, while 0.9 is refused rather than becoming
        // 0.
        double syllables = r.syllables;
        number("syllables", syllables, 1, 64);
        r.syllables = int(syllables);
        if (json_object* v = member(e, "notes"))
            for (size_t k = 0; k < json_object_array_length(v); ++k) r.notes.push_back(json_object_get_int(json_object_array_get_idx(v, k)));
        if (json_object* v = member(e, "ogg")) r.ogg = json_object_get_boolean(v);
        if (json_object* v = member(e, "voices")) r.voices = readVoices(v, i);
        // Can only be tested once "wave" and "voices" have both been read.
        if (r.wave == SoundRecipe::Wave::Song && r.voices.empty()) failRecipe(i, "a song needs \"voices\"");
        if (json_object* v = member(e, "speech")) r.speech = json_object_get_string(v);
        if (json_object* v = member(e, "lyrics")) r.lyrics = json_object_get_string(v);
        number("lyrics_start", r.lyricsStart, 0, 600);
        // Appends a list of numbers to `out`; an absent member adds nothing. With `ordered`, equal
        // neighbours pass but a step back does not: 0, 2.5, 2.5 is accepted, 3, 2 is refused.
        auto numbers = [&](const char* key, std::vector<double>& out, double lo, double hi, bool ordered) {
            json_object* v = member(e, key);
            for (size_t k = 0; v && k < json_object_array_length(v); ++k) {
                out.push_back(json_object_get_double(json_object_array_get_idx(v, k)));
                if (!(out.back() >= lo && out.back() <= hi) || (ordered && k > 0 && out.back() < out[k - 1]))
                    failRecipe(i, std::string("\"") + key + "\" are numbers within " + std::to_string(lo) + ".." + std::to_string(hi) +
                                      (ordered ? ", in order" : ""));
            }
        };
        numbers("cues", r.cues, 0, 600, true);
        numbers("pitches", r.pitches, 1, 10000, false);
        // ContentSounds_Build indexes `pitches` with the language number taken from the sound's
        // name, so the list must have exactly one entry for each language.
        if (!r.speech.empty() && r.pitches.size() != size_t(kTextLanguages)) failRecipe(i, "a spoken text needs 14 \"pitches\", one per language");
        if (r.wave == SoundRecipe::Wave::Sung && (r.lyrics.empty() || r.cues.empty())) failRecipe(i, "a sung song needs \"lyrics\" and \"cues\"");
        out.push_back(std::move(f));
    }
    return out;
}

// The first match wins, not the longest. With "ab" listed before "abc", the name "abcd" gets the
// recipe of "ab", so a more specific prefix must stand earlier in the file. The pointer leads into
// `families` and lasts only as long as that vector stays unchanged.
const Family* familyOf(const std::vector<Family>& families, const std::string& name) {
    for (const Family& f : families)
        if (name.compare(0, f.match.size(), f.match) == 0) return &f;
    return nullptr;
}

// The texts that voices say and songs sing, read when a recipe first asks.
class Lines {
public:
    // Opens nothing yet; a folder whose recipes neither speak nor sing never needs its text files.
    explicit Lines(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    // The lines a spoken sound says. Throws ManifestError for a name, table or key without lines.
    std::vector<std::string> Spoken(const SoundRecipe& r, const std::string& match, const std::string& name, int* language) {
        const TextTables& t = Texts();
        size_t used = 0;
        // What follows the prefix is a language number and then the rest of an entry's key. With
        // match "vo_", the name "vo_3_12" leaves "3_12": language 3, one character used, and
        // "t_12" as the key in the upgrade tables.
        const std::string rest = name.substr(match.size());
        try {
            *language = std::stoi(rest, &used);
        } catch (const std::logic_error&) {
            // std::stoi throws invalid_argument when there is no number and out_of_range when it
            // is too large. Both are logic_errors, and both are turned into the naming error
            // below.
            used = 0;
        }
        if (used == 0 || *language < 0 || *language >= kTextLanguages) throw ManifestError("content: " + name + ": its name does not start with a language 0..13 after " + match);
        // Any other value of `speech` is itself a text key: its position in `keys` is also its
        // position in each language's row of `written`. What follows the language number in the
        // name is then ignored.
        if (r.speech != "upgrades") {
            auto it = std::find(t.keys.begin(), t.keys.end(), r.speech);
            if (it == t.keys.end()) throw ManifestError("content: " + name + ": the texts have no key \"" + r.speech + "\"");
            return std::vector<std::string>{t.written[size_t(*language)][size_t(it - t.keys.begin())]};
        }
        // `stem` is the language's file name without its last five characters, the length of
        // ".json"; it is used only in the messages, which append the ending again.
        const std::string key = "t" + rest.substr(used), stem = t.files[size_t(*language)].substr(0, t.files[size_t(*language)].size() - 5);
        if (!m_upgrades) m_upgrades = Upgrade_ReadTables(m_folder);
        for (const UpgradeTable& u : *m_upgrades) {
            // A table's `language` is a position in kUpgradeLanguageList, not the number in the
            // sound's name; the list's `code` links the two.
            if (kUpgradeLanguageList[size_t(u.language)].code != *language) continue;
            for (const UpgradeEntry& e : u.entries)
                if (e.key == key) return e.lines;
            // The first table of the right language decides: if the key is not in it, later tables
            // are not searched.
            throw ManifestError("content: texts/upgrades/" + stem + ".json: no entry \"" + key + "\" for " + name);
        }
        throw ManifestError("content: " + name + ": texts/upgrades/" + stem + ".json is missing");
    }
    // The reference points into the cached texts and stays valid as long as this object lives;
    // ContentSounds_Build keeps its address until the song is rendered.
    const ContentLyricSet& Lyrics(const std::string& set, const std::string& name) {
        for (const ContentLyricSet& s : Texts().lyrics)
            if (s.set == set) return s;
        throw ManifestError("content: " + name + ": texts/lyrics.json has no set \"" + set + "\"");
    }

private:
    // Reads the texts once and keeps them. Nothing guards the first read, so this must not be
    // called from several workers at once.
    const TextTables& Texts() {
        if (!m_texts) m_texts = ContentTexts_Read(m_folder);
        return *m_texts;
    }
    std::filesystem::path m_folder;
    std::optional<TextTables> m_texts;
    std::optional<std::vector<UpgradeTable>> m_upgrades;  // as written: Arabic in reading order
};

// The entry's own length comes first, then the recipe's, then the default.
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

// Works on the entries alone and does not read the recipes. Each group must already have a "name",
// since it is used here without a test.
void ContentSounds_Check(const std::vector<json_object*>& sounds, const std::vector<json_object*>& groups) {
    std::set<std::string> groupNames;
    for (json_object* g : groups) groupNames.insert(json_object_get_string(member(g, "name")));
    for (json_object* e : sounds) {
        json_object_object_foreach(e, key, value) {
            (void)value;
            // strcmp gives 0 for equal strings, so the chain is true only when the key differs
            // from every allowed one.
            if (std::strcmp(key, "index") && std::strcmp(key, "name") && std::strcmp(key, "note") &&
                std::strcmp(key, "group") && std::strcmp(key, "length") && std::strcmp(key, "gain"))
                fail(e, std::string("unknown member \"") + key + "\"");
        }
        if (json_object* g = member(e, "group"); g && !groupNames.count(json_object_get_string(g)))
            fail(e, std::string("no audio group named \"") + json_object_get_string(g) + "\"");
        // No recipe is passed on purpose: an entry without a length then yields the default, which
        // is in range, and recipe lengths get the same limits in readRecipes.
        const double length = lengthOf(e, nullptr);
        if (!(length >= 0.001 && length <= 60)) fail(e, "length must lie within 0.001..60 seconds");
    }
}

void ContentSounds_Build(const std::vector<json_object*>& sounds, const std::vector<json_object*>& groups,
                         const std::filesystem::path& folder, const std::filesystem::path& work, json_object* out) {
    const std::vector<Family> families = readRecipes(folder / "sound_recipes.json");
    Lines texts(folder);
    // Every sound is looked up first (its recipe, the lines it says or sings); then the workers
    // render and write them, each only its own file, and the manifest is written in index order.
    enum class Kind { Silence, Ogg, Wav };
    // Everything a worker needs for one sound. `family` and `sung` are borrowed from the recipes
    // and the texts. The worker fills in `seconds` for said and sung sounds, and `failed` if it
    // throws.
    struct Sound {
        std::string name;
        const Family* family = nullptr;
        Kind kind = Kind::Silence;
        std::vector<std::string> spoken;  // a said sound's lines
        int language = 0;
        const ContentLyricSet* sung = nullptr;
        double seconds = 0;               // known before rendering unless said or sung
        bool writesSilence = false;       // the first sound of its silence file writes it
        std::filesystem::path file;
        std::exception_ptr failed;
    };
    // Sized once and never grown, so the workers can each write to their own element without a
    // lock.
    std::vector<Sound> list(sounds.size());
    std::set<std::string> silences;
    for (size_t i = 0; i < sounds.size(); ++i) {
        json_object* e = sounds[i];
        Sound& s = list[i];
        s.name = json_object_get_string(member(e, "name"));
        s.family = familyOf(families, s.name);
        const Family* family = s.family;
        // A recipe of gain 0 skips the text lookup, so a muted voice builds even if its texts are
        // missing. A recipe with `speech` counts as spoken even when its wave is sung.
        if (family && family->recipe.gain > 0 && !family->recipe.speech.empty())
            s.spoken = texts.Spoken(family->recipe, family->match, s.name, &s.language);
        else if (family && family->recipe.gain > 0 && family->recipe.wave == SoundRecipe::Wave::Sung)
            s.sung = &texts.Lyrics(family->recipe.lyrics, s.name);
        // The length of a song is worked out from its recipe and the wanted length, so the value
        // recorded can differ from the one asked for.
        s.seconds = family && family->recipe.wave == SoundRecipe::Wave::Song ? Synth_SongSeconds(family->recipe, lengthOf(e, family))
                                                                             : lengthOf(e, family);
        if (!family || family->recipe.gain == 0) {
            // The name holds whole milliseconds, so lengths that round alike share a file: 0.05
            // and 0.0504 seconds both give silence_50ms.wav.
            s.file = work / ("silence_" + std::to_string(int(std::lround(s.seconds * 1000))) + "ms.wav");
            // insert reports true only for the first sound with this path; with more than one
            // writer, workers could write the same file at the same time.
            s.writesSilence = silences.insert(s.file.string()).second;
        } else {
            s.kind = family->recipe.ogg ? Kind::Ogg : Kind::Wav;
            // Synth_Ogg is given the name and the folder, not this path, so the path built here
            // must agree with the one it writes.
            s.file = work / (s.name + (family->recipe.ogg ? ".ogg" : ".wav"));
        }
    }
    auto writeWav = [](const std::filesystem::path& file, const std::vector<int16_t>& samples) {
        const std::vector<uint8_t> wav = Synth_Wav(samples);
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    };
    // The streamed sounds (the day music above all) take longest: they start first.
    std::vector<size_t> order(list.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Only the order of work changes, and each half keeps its index order: the kinds Wav, Ogg,
    // Silence, Ogg are worked on as 1, 3, 0, 2.
    std::stable_partition(order.begin(), order.end(), [&](size_t i) { return list[i].kind == Kind::Ogg; });
    // `k` is a place in the work order; order[k] is the sound's index, valid for both `list` and
    // `sounds`.
    BuildWorkers_ForEach(order.size(), [&](size_t k) {
        Sound& s = list[order[k]];
        try {
            if (s.kind == Kind::Silence) {
                if (s.writesSilence) writeWav(s.file, Synth_Render(silent(), s.name, s.seconds));
                return;
            }
            const SoundRecipe& recipe = s.family->recipe;
            // A sound said or sung from a text lasts as its text does.
            std::optional<std::vector<int16_t>> made;
            // `made` stays empty for a plain recipe, which is rendered further down from its known
            // length.
            if (s.sung)
                made = Speech_RenderSung(recipe, Speech_SungLines(s.sung->written, recipe.cues, recipe.lyricsStart), s.name);
            else if (!recipe.speech.empty())
                made = Speech_Render(recipe, Speech_Plan(s.spoken, Synth_Seed(s.name)), recipe.pitches[size_t(s.language)], 1.0);
            // The real length is known only now; an Ogg record needs it as its duration. For
            // example, half of kSynthRate samples are 0.5 seconds.
            if (made) s.seconds = double(made->size()) / kSynthRate;
            if (s.kind == Kind::Wav) {
                writeWav(s.file, made ? *made : Synth_Render(recipe, s.name, s.seconds));
                return;
            }
            try {
                Synth_Ogg(made ? *made : Synth_Render(recipe, s.name, s.seconds), s.name, work);
            } catch (const std::runtime_error& err) {
                // Adds the place of the entry to the error. The exception thrown here is caught by
                // the outer handler and stored like any other.
                fail(sounds[order[k]], err.what());
            }
        } catch (...) {
            // Keeps the exception inside the worker's call, so one bad sound does not stop the
            // others from being made.
            s.failed = std::current_exception();
        }
    });
    // Throws the failure with the lowest index, whichever worker failed first, so the reported
    // sound does not depend on timing. Nothing has been added to `out` by then.
    for (const Sound& s : list)
        if (s.failed) std::rethrow_exception(s.failed);
    json_object* groupList = json_object_new_array();
    for (json_object* g : groups) json_object_array_add(groupList, json_object_new_string(json_object_get_string(member(g, "name"))));
    json_object* records = json_object_new_array();
    for (size_t i = 0; i < sounds.size(); ++i) {
        json_object* e = sounds[i];
        const Sound& s = list[i];
        json_object* r = json_object_new_object();
        // json_object_object_add takes over a reference, while the entry keeps its own. The extra
        // json_object_get lets both share the value; without it, the value would be released
        // twice.
        json_object_object_add(r, "name", json_object_get(member(e, "name")));
        // Only streamed sounds carry a kind and a duration; WAV images and silence are recorded by
        // their file.
        if (s.kind == Kind::Ogg) {
            json_object_object_add(r, "kind", json_object_new_int(kStreamedOgg));
            json_object_object_add(r, "duration", json_object_new_double(s.seconds));
        }
        json_object_object_add(r, "file", json_object_new_string(s.file.c_str()));
        for (const char* key : {"group", "gain"})
            if (json_object* v = member(e, key)) json_object_object_add(r, key, json_object_get(v));
        json_object_array_add(records, r);
    }
    // Adding hands the list over to `out`. With no groups the section is left out, and the empty
    // list must be released here instead.
    if (!groups.empty()) json_object_object_add(out, "audio_groups", groupList);
    else json_object_put(groupList);
    json_object_object_add(out, "sounds", records);
}

// Reads the recipe file anew on each call and returns a copy, because the list it comes from ends
// with the call. A missing recipe file gives nullopt, just as an unmatched name does.
std::optional<SoundRecipe> ContentSounds_RecipeFor(const std::filesystem::path& folder, const std::string& name) {
    const std::vector<Family> families = readRecipes(folder / "sound_recipes.json");
    if (const Family* f = familyOf(families, name)) return f->recipe;
    return std::nullopt;
}
