// The run-state block of a saved game: marker, game id, rooms, score, lives, health with their
// captions and switches, the cursor sprite, the frame counter and the draw switch.
#include <string>

#include "runner/builtins/game_state/game_state_sections.h"
#include "runner/core/base/console.h"
#include "runner/core/buffers/typed_fields.h"
#include "runner/core/sprite_facts.h"
#include "runner/core/standins/error_context.h"
#include "runner/draw/draw_switches.h"
#include "runner/gfx/frame_facts.h"
#include "runner/shell/builtin_variable_game_rows.h"
#include "runner/shell/builtin_variable_global_rows.h"
#include "runner/shell/loaded_game.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/room.h"

namespace {

// Stores the run state as a positional block: the writer and the reader name the same fields in
// the same order, so a field added, dropped or moved in one must be changed in the other too.
// Writing gathers values from the run values, the captions and the room, draw and frame accessors.
// Reading works in three stages: every field goes into a local, the locals are checked, and only
// then are they stored into the running game. A refused block therefore leaves the game's state as
// it was.
int32_t GameId() {
    const auto& header = Runner_LoadedGame().scan.header;
    return header ? int32_t(header->gameId) : 0;
}

// A caption that holds no string is saved as empty text, so after a load it comes back as a
// string.
const char* CaptionText(const RValue& caption) {
    return RValue_Kind(&caption) == KIND_STRING ? RValueString_Text(caption.str) : "";
}

}  // namespace

void GameState_WriteHeader(IBuffer* buffer) {
    TypedFieldWriter out(buffer);
    const GameRunValues& game = BuiltinVar_RunValues();
    const CaptionValues& captions = BuiltinVar_Captions();
    out.S32(kSavedGameMarker);
    out.S32(GameId());
    out.S32(Room_CurrentIndex());
    out.S32(Room_PendingChange());
    out.S32(int32_t(game.transitionKind));
    out.S32(int32_t(game.score));
    out.Bool(captions.showScore);
    out.Bool(captions.scoreShowSet);
    out.Text(CaptionText(captions.score));
    out.S32(int32_t(game.lives));
    out.Bool(captions.showLives);
    out.Text(CaptionText(captions.lives));
    out.F64(game.health);
    out.Bool(captions.showHealth);
    out.Text(CaptionText(captions.health));
    out.S32(Draw_CursorSprite());
    out.S32(Run_GetFrameCounter());
    out.Bool(Draw_EventsEnabled());
}

bool GameState_ReadHeader(IBuffer* buffer, int32_t* currentRoom) {
    TypedFieldReader in(buffer);
    // The marker is checked before the rest is read, so data of another kind is turned away at its
    // first field.
    if (in.S32() != kSavedGameMarker || !in.ok()) return false;
    in.S32();  // the game id: game_id is the running game's own
    // Each declarator is evaluated in full before the next, so these reads run left to right; as
    // arguments of one call their order would be open.
    const int32_t room = in.S32(), pending = in.S32(), transition = in.S32(), score = in.S32();
    const bool showScore = in.Bool(), scoreShowSet = in.Bool();
    const std::string scoreCaption = in.Text();
    const int32_t lives = in.S32();
    const bool showLives = in.Bool();
    const std::string livesCaption = in.Text();
    const double health = in.F64();
    const bool showHealth = in.Bool();
    const std::string healthCaption = in.Text();
    const int32_t cursor = in.S32(), frames = in.S32();
    const bool drawing = in.Bool();
    if (!in.ok()) return false;
    // -1 none, -100 and -400 end, -200 restart, else a room of this game.
    const bool pendingKnown = pending == -1 || pending == -100 || pending == -200 || pending == -400 || Room_Get(pending);
    // A pending value of -300 is not among the listed codes, so it passes only if Room_Get finds
    // such a room. Cursor -1 means no sprite and skips the lookup.
    if (!pendingKnown || (cursor != -1 && !Sprite_Exists(cursor))) {
        Console_Printf("Game load: the save names a room change %d or cursor sprite %d this game does not have\n", pending,
                       cursor);
        return false;
    }

    // From here on nothing can fail. The saved room index is only handed back through currentRoom,
    // which stays unwritten on every false return.
    GameRunValues& game = BuiltinVar_RunValues();
    CaptionValues& captions = BuiltinVar_Captions();
    *currentRoom = room;
    Room_SetPendingChange(pending);
    game.transitionKind = transition;
    game.score = score;
    captions.showScore = showScore;
    captions.scoreShowSet = scoreShowSet;
    RValue_AssignString(&captions.score, scoreCaption.c_str());
    game.lives = lives;
    captions.showLives = showLives;
    RValue_AssignString(&captions.lives, livesCaption.c_str());
    game.health = health;
    captions.showHealth = showHealth;
    RValue_AssignString(&captions.health, healthCaption.c_str());
    Draw_SetCursorSprite(cursor);
    Run_SetFrameCounter(frames);
    Draw_SetEventsEnabled(drawing);
    return true;
}
