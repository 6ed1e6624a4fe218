/*
 * Builds game data from a JSON manifest in memory and loads it back through the runner's own
 * readers, so the writing tool and the readers are checked against each other. The sound, group
 * and audio chunks are loaded from the same built bytes, then Audio_Init runs, and lookups by
 * index show what each manifest entry became.
 */
#include <filesystem>

#include "runner/audio/audio_group_file.h"
#include "runner/audio/qbal/sound_asset.h"
#include "runner/audio/gamedata_sound.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "tests/audio/runner_audio_fixture.h"
#include "tools/gamedata/manifest.h"

namespace VH_UNITY_ID {

using namespace audiotest;

namespace {

// An entry's place in the list is its sound index, so the null keeps index 1 occupied and snd_song
// stays at 2.
const char* kManifest = R"({
  "general": {"name": "SoundGame"},
  "audio_groups": ["audiogroup_default", "music"],
  "sounds": [
    {"name": "snd_click", "file": "tone_mono_22050.wav"},
    null,
    {"name": "snd_song", "file": "tone_stereo_44100.ogg", "group": "music"},
    {"name": "snd_far", "file": "far_away.ogg", "kind": 100}
  ]
})";

TEST_F(RunnerAudioTest, TheToolWritesSoundsThatTheReadersRegister) {
    std::filesystem::path fixtures = std::filesystem::path(VH_SOURCE_DIR) / "tests/audio/fixtures";
    GameDataBuild build = GameData_BuildAllFromManifestText(kManifest, fixtures);
    // Of the two groups, just music, index 1, gets a file of its own, holding one entry for
    // snd_song.
    ASSERT_EQ(build.files.size(), 1u);
    EXPECT_EQ(build.files[0].first, "audiogroup1.dat");
    AudioGroupFileView view;
    ASSERT_TRUE(AudioGroupFile_Parse(build.files[0].second.data(), build.files[0].second.size(), &view));
    ASSERT_EQ(view.entries.size(), 1u);

    GameDataFile file = GameDataFile::FromBytes(build.bytes);
    ASSERT_NE(file.Find(GameData_Tag("SOND")), nullptr);
    ASSERT_NE(file.Find(GameData_Tag("AGRP")), nullptr);
    ASSERT_NE(file.Find(GameData_Tag("AUDO")), nullptr);
    // Chunk order puts SOND and AGRP before AUDO, as the game data holds them.
    Audio_LoadSoundChunk(file, *file.Find(GameData_Tag("SOND")));
    Audio_LoadGroupChunk(file, *file.Find(GameData_Tag("AGRP")));
    Audio_LoadAudioChunk(file, *file.Find(GameData_Tag("AUDO")));
    Audio_Init();

    CSoundAsset* click = Audio_GetSound(0);
    ASSERT_NE(click, nullptr);
    EXPECT_NEAR(click->duration, 0.1f, 1e-6);
    EXPECT_GT(click->Ready()->alBuffer.load(), 0) << "made playable when first used";
    // The null entry still loads as a sound, under a placeholder name.
    EXPECT_EQ(Audio_GetSound(1)->name, "unused");
    CSoundAsset* song = Audio_GetSound(2);
    EXPECT_TRUE(song->decompressOnLoad);
    EXPECT_EQ(song->groupId, 1);
    // The index counts within the group: snd_song is sound 2 but the first of music.
    EXPECT_EQ(song->groupIndex, 0);
    CSoundAsset* far = Audio_GetSound(3);
    EXPECT_TRUE(far->streamed);
    EXPECT_NE(far->path.find("far_away.ogg"), std::string::npos);
    int groups = 0;
    QBAL_GroupGetCount(&groups);
    EXPECT_EQ(groups, 2);
}

}  // namespace
}  // namespace VH_UNITY_ID
