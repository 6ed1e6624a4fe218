#pragma once
// The manifest's asset table sections: `timelines` (TMLN), `tilesets` (BGND), `languages` (LANG) and
// `tags` (TAGS), documented in tools/gamedata/README.md.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class ManifestNode;
class GameDataWriter;
struct CurveWrite;
struct ManifestCodeTable;

// Adds the chunks of the sections present; `code` names the code entries moments may refer to;
// `tpagEntries` is the number of entries the file's TPAG holds (the fonts' come after the manifest's).
void GameData_BuildAssetChunks(const ManifestNode& root, GameDataWriter& w, const ManifestCodeTable& code,
                               size_t tpagEntries);

// One curve of the `curves` section's form (also a sequence key's or track's own curve).
CurveWrite GameData_ReadCurve(const ManifestNode& n);
