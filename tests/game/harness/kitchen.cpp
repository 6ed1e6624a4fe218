#include "tests/game/harness/kitchen.h"

#include <SDL2/SDL.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <thread>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "content/asset_indices.h"
#include "game/base/game_report.h"
#include "game/base/haptics.h"
#include "platform/gpu/gpu_null_device.h"
#include "runner/assets/glyph_misses.h"
#include "runner/audio/devices/offline_device.h"
#include "runner/audio/devices/output_backend.h"
#include "runner/audio/qbal/al.h"
#include "runner/audio/qbal/audio_group.h"
#include "runner/audio/qbal/qbal_internal.h"
#include "runner/core/base/console.h"
#include "runner/core/base/job_manager.h"
#include "runner/core/base/timing.h"
#include "runner/core/files/special_folders.h"
#include "runner/core/builtin_table.h"
#include "runner/core/gc_globals.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/object_table.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/standins/error_context.h"
#include "runner/core/standins/instance_world.h"
#include "runner/core/variable_access.h"
#include "runner/core/variable_names.h"
#include "runner/core/vhl.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/texture_page_keep.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/input/input.h"
#include "runner/input/pointer_slots.h"
#include "runner/shell/command_line.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/room.h"
#include "runner/shell/room_instances.h"
#include "runner/shell/runner_loop_wiring.h"
#include "runner/shell/runner_main.h"
#include "runner/shell/runner_process.h"
#include "runner/shell/startup.h"
#include "runner/shell/window.h"
#include "runner/shell/window_to_room.h"
#include "tests/game/harness/frame_drop_device.h"
#include "tests/game/harness/sprite_boxes.h"
#include "tests/game/harness/text_boxes.h"
#include "tests/game/harness/texture_loads.h"
#include "runner/core/core_state.h"

namespace kitchen {

namespace {

Harness* g_current = nullptr;
void (*g_createWindow)(int, int) = nullptr;

// The runner's clock in a harness: every step is 1/60 s after the one before, so the measured frame
// rate (and all the game does with it) is the same on every machine. Within a step the clock creeps
// one microsecond a reading, so nothing that waits for time to pass waits for ever.
constexpr int64_t kStepMicros = 16667;
std::atomic<int64_t> g_clock{0};
int64_t HarnessClock() { return g_clock.fetch_add(1); }
int64_t HarnessClockNs(void*) { return g_clock.load() * 1000; }

// Sound runs on the offline device, mixed a step's worth at the end of each step on this thread, the
// streamed sounds decoded in the same render (no stream threads): voices end, and groups finish
// unloading, in the same step every run.
constexpr int kAudioRate = 48000;
void RenderAudioStep() {
    ALCcontext_struct* context = qbalcGetCurrentContext();
    auto* device = context ? dynamic_cast<ALCdevice_offline*>(qbalcGetContextsDevice(context)) : nullptr;
    if (!device) return;
    static std::vector<float> block;
    const int frames = kAudioRate * kStepMicros / 1000000;
    block.resize(size_t(frames) * 8);
    device->Render(block.data(), frames);
}
// A group's sample data is read by a loader thread: its load lands in the next step once read.
void AwaitAudioLoads() {
    while (Group_AnyLoading()) std::this_thread::sleep_for(std::chrono::microseconds(200));
}
void ClockToStep(int step) {
    // Half a step in, so a step's own readings never cross into the next second early.
    const int64_t at = int64_t(step) * kStepMicros + kStepMicros / 2;
    int64_t now = g_clock.load();
    while (now < at && !g_clock.compare_exchange_weak(now, at)) {
    }
}

std::string Number(double d) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", d);
    return buffer;
}

std::string ObjectName(int32_t index) {
    const CObject* o = Object_FindByIndex(index);
    return o && o->name ? o->name : "object_" + std::to_string(index);
}

// The audio built-ins the record lists, each wrapped: the call is recorded, then runs as it would.
struct Wrapped {
    const char* name;
    const char* label;
};
constexpr Wrapped kRecorded[] = {{"audio_play_sound", "sound"},
                                 {"audio_stop_sound", "stop"},
                                 {"audio_pause_sound", "pause"},
                                 {"audio_sound_gain", "gain"}};
std::map<std::string, BuiltinHandler>& Originals() {
    static std::map<std::string, BuiltinHandler> originals;
    return originals;
}

template <int K>
void Recorder(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    std::string line = kRecorded[K].label;
    for (int i = 0; i < argc; ++i) line += " " + Number(RValue_ToReal(&args[i]));
    if (g_current) g_current->Add(line);
    Originals()[kRecorded[K].name](result, self, other, argc, args);
}

template <int... K>
void WrapAudio(std::integer_sequence<int, K...>) {
    Originals().clear();
    const BuiltinHandler recorders[] = {&Recorder<K>...};
    for (size_t k = 0; k < std::size(kRecorded); ++k) {
        int id = -1;
        if (!Function_ResolveName(kRecorded[k].name, &id)) continue;
        const BuiltinFunctionEntry* e = Builtin_EntryAt(id);
        if (!e || !e->handler) continue;
        Originals()[kRecorded[k].name] = e->handler;
        Builtin_ReplaceHandler(kRecorded[k].name, recorders[k]);
    }
}

// Every draw_* built-in, wrapped like the audio ones: recorded while the harness asks for it. The
// originals by table row: every draw call of every step passes here.
std::vector<BuiltinHandler>& DrawOriginals() {
    static std::vector<BuiltinHandler> originals;
    return originals;
}

std::string ArgText(RValue* v) {
    if (RValue_Kind(v) == KIND_STRING) return "\"" + std::string(RValueString_Text(v->str)) + "\"";
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", RValue_ToReal(v));  // positions and scales in full
    return text;
}

void DrawRecorder(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    TextBox box;
    DrawnSprite drawn;
    if (g_current && TextBox_Recording() && TextBox_Measure(Builtin_CurrentName(), argc, args, &box))
        g_current->Add(TextBox_Line(box));
    if (g_current && TextBox_Recording() && DrawnSprite_Measure(Builtin_CurrentName(), self, argc, args, &drawn))
        g_current->Add(DrawnSprite_Line(drawn));
    if (g_current && g_current->RecordingDraws()) {
        std::string line = "draw " + std::string(Builtin_CurrentName());
        for (int i = 0; i < argc; ++i) line += " " + ArgText(&args[i]);
        g_current->Add(line);
    }
    DrawOriginals()[size_t(Core_State().exec.currentBuiltin - Builtin_EntryAt(0))](result, self, other, argc, args);
}

void WrapDraws() {
    DrawOriginals().assign(size_t(Builtin_Count()), nullptr);
    // Replacing by name takes a name's first row: that row runs the first handler there is.
    std::map<std::string, int> firstRow;
    std::set<std::string> wrapped;
    for (int id = 0; id < Builtin_Count(); ++id) {
        const BuiltinFunctionEntry* e = Builtin_EntryAt(id);
        if (!e || !e->name || std::strncmp(e->name, "draw_", 5) != 0) continue;
        firstRow.emplace(e->name, id);
        if (!e->handler || e->handler == Builtin_Unavailable || !wrapped.insert(e->name).second) continue;
        DrawOriginals()[size_t(firstRow[e->name])] = e->handler;
        Builtin_ReplaceHandler(e->name, DrawRecorder);
    }
}

int32_t Id(const std::string& name) { return Code_Variable_Find(name.c_str()); }

// Deactivated instances still exist: only removal ends one in the record.
bool Exists(const CInstance* i) { return i && (i->instanceFlags & INSTANCE_ID_REJECT_MASK) == 0; }

}  // namespace

Harness::Harness(std::filesystem::path scratch, std::string data) : m_scratch(std::move(scratch)), m_data(std::move(data)) {}

Harness::~Harness() {
    EndBetweenDays();
    if (!m_booted) return;
    try {
        if (Run_Hooks().runEndGame) Run_Hooks().runEndGame();
    } catch (const RunnerExitRequest&) {
    }
    Run_SetRunning(false);  // the next run in this process starts its game again
    Runner_SetGameActive(false);
    Runner_End();
    Runner_Finalise();
    Haptics_SetListener(nullptr);
    Game_SetReportListener(nullptr);
    // What a run leaves for the next one in this process. Start-up clears only the system mouse's
    // input: a pointer device still held is let go here.
    std::fill(IO_PointerSlots(), IO_PointerSlots() + kPointerSlots, PointerSlot{});
    for (int device = 0; device < kInputDevices; ++device) IO_ClearMouse(device);
    Run_ResetHooks();
    delete Core_State().jobManager;
    Core_State().jobManager = nullptr;
    Variable_SetNewFormat(false);
    // The save and cache folders are found once per game: the next run has its own scratch.
    Win32_ResetSavePrePend();
    CacheDirectory_Reset();
    Gpu_SetHardwareDisabled(false);
    Platform_SetMonitorsForTest(nullptr);
    TextureLoadManager_Get().asynchronous = true;
    TextureLoadManager_Get().drawsWaitForPages = true;
    Timing_SetClock(nullptr);
    qbal::SetClockSource(nullptr, nullptr);
    AudioOutput_Configure({});
    g_current = nullptr;
}

void Harness::Window(int width, int height) {
    if (m_booted) throw std::logic_error("window: the game has started");
    m_width = width, m_height = height;
}

void Harness::ResizeWindow(int width, int height) {
    Boot();
    m_screen = {{0, 0, std::max(width, m_screen.empty() ? 0 : m_screen[0].right),
                 std::max(height + 100, m_screen.empty() ? 0 : m_screen[0].bottom), true}};
    Platform_SetMonitorsForTest(&m_screen);
    SDL_SetWindowSize(static_cast<SDL_Window*>(Window_Handle()), width, height);
    // The main loop handles the window's messages between its ticks: the next step sees the size.
    Window_ProcessMessages();
    m_width = width, m_height = height;
}

void Harness::Screen(int width, int height) {
    if (m_booted) throw std::logic_error("screen: the game has started");
    m_screen = {{0, 0, width, height, true}};
    m_fit = true;
}

void Harness::Seed(uint32_t seed) {
    if (m_booted) throw std::logic_error("seed: the game has started");
    m_seed = seed;
}

void Harness::TexturesAsTheGameLoadsThem() {
    if (m_booted) throw std::logic_error("textures: the game has started");
    m_texturesAsGame = true;
}

void Harness::KeepPages(bool on) {
    if (m_booted) throw std::logic_error("pages: the game has started");
    m_keepPages = on;
}

void Harness::NullDevice(bool on) {
    if (m_booted) throw std::logic_error("device: the game has started");
    m_nullDevice = on;
}

void Harness::Add(const std::string& line) { m_record.push_back(std::to_string(m_step) + " " + line); }

void Harness::Boot() {
    if (m_booted) return;
    if (g_current) throw std::logic_error("one harness at a time");
    m_booted = true;
    g_current = this;
    std::filesystem::create_directories(m_scratch);
    for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        setenv(v, (m_scratch / "home").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The runner updates the pads itself once a step: the event pump need not do it a second time.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_SENSORS, "0");
    // Each game makes its textures' pixels afresh, tens of megabytes in blocks of megabytes: freed,
    // they stay in the heap for the next game instead of going back to the system and being faulted
    // in again page by page.
    static const bool heapKept = mallopt(M_MMAP_THRESHOLD, 32 << 20) && mallopt(M_TRIM_THRESHOLD, 1 << 30);
    (void)heapKept;
    Gpu_SetHardwareDisabled(m_nullDevice);  // with no hardware device the runner takes the null one
    // Every game in this process decodes each texture page once: the next harness's game makes its
    // textures from the kept pixels.
    TexturePageKeep_Enable(m_keepPages);
    // Under the test programs the pages are kept on disk too: each suite's process reads the pages the
    // first one decoded.
    if (const char* tests = std::getenv("VH_TEST_SCRATCH")) TexturePageKeep_SetFolder(std::filesystem::path(tests) / "kept-pages");
    g_clock = 0;
    Timing_SetClock(&HarnessClock);
    AudioOutputConfig audio;
    audio.backend = AudioBackend::Offline;
    audio.offlineFormat = AL_FORMAT_STEREO_FLOAT32;
    audio.offlineFrequency = kAudioRate;
    audio.offlineStreams = true;
    AudioOutput_Configure(audio);
    qbal::SetClockSource(&HarnessClockNs, nullptr);
    m_monkey = m_seed;
    Haptics_SetListener([this](int argc, double a, double b) {
        Add(argc == 0 ? "haptics" : "haptics " + Number(a) + " " + Number(b));
    });
    Game_SetReportListener([this](const std::string& kind, const std::string& text) { Add(kind + " " + text); });

    GlyphMisses_Take();  // what earlier runs in this process drew is not this run's
    Runner_SetExitCode(0);
    Thread_MarkMain();
    Runner_ResetProcessOptions();
    Runner_InstallLoop();
    // The window is the script's size; the built-ins exist from here on, before the first room runs.
    g_createWindow = Run_Hooks().createWindow;
    if (!m_fit) m_screen = {{0, 0, m_width, m_height + 100, true}};
    Run_Hooks().createWindow = [](int width, int height) {
        Platform_SetMonitorsForTest(&g_current->m_screen);
        if (g_current->m_fit) {
            g_createWindow(width, height);
            g_current->m_width = Window_ClientWidth(), g_current->m_height = Window_ClientHeight();
        } else {
            g_createWindow(g_current->m_width, g_current->m_height);
        }
        // Every window is made for OpenGL, so each game would load the GL driver with its window and
        // unload it with the window's end (the larger part of a short test's time): one more hold,
        // taken once, keeps the driver loaded for the process.
        static const bool keptGl = SDL_WasInit(SDL_INIT_VIDEO) && SDL_GL_LoadLibrary(nullptr) == 0;
        (void)keptGl;
        WrapAudio(std::make_integer_sequence<int, int(std::size(kRecorded))>());
        WrapDraws();
        DrawnSprite_WrapDefaultDraws([](const std::string& line) {
            if (g_current) g_current->Add(line);
        });
        // Texture groups load in the step that asks for them (unless the run asks for the game's
        // way): a worker's timing would make a run differ from the next.
        TextureLoadManager_Get().asynchronous = g_current->m_texturesAsGame;
        g_current->Call("random_set_seed", {double(g_current->m_seed)});
    };
    Runner_ParseArguments({"kavrasto", "-game", m_data});
    Runner_PreInit();
    Run_SetFrameLimiting(false);
    // Not running until start-up has started the first room: a failed start runs no frames.
    Run_SetRunState(kRunStateStopped);
    Runner_SetGameActive(true);
    bool ready = false;
    try {
        ready = Runner_Startup();
    } catch (const RunnerExitRequest& e) {
        Add("exit " + std::to_string(e.code()));
    }
    if (!ready) Add("error the game did not start: " + std::string(Error_LastText()));
    Run_SetFrameLimiting(false);
    // On the null device nothing is drawn and no test reads a pixel (a picture asks for GL) or the
    // device's call log, so the frames' full-window clears, the log and copies of every texture's
    // pixels would only cost time.
    if (m_nullDevice && GR_D3D_Display().driver == GpuDriver::Software && GR_D3D_Display().device) {
        auto* null = static_cast<GpuNullDevice*>(GR_D3D_Display().device);
        null->applyClears = false;
        null->recordCalls = false;
        null->keepContents = false;
    }
    Observe();
}

LocalValue Harness::Call(const char* builtin, std::initializer_list<game::Arg> args, QBObjectBase* self) {
    Boot();
    int id = -1;
    LocalValue result;
    if (!Function_ResolveName(builtin, &id)) throw std::runtime_error(std::string("no built-in ") + builtin);
    std::vector<RValue*> pointers;
    for (const game::Arg& a : args) pointers.push_back(a.get());
    if (!self) self = Variable_GlobalObject();
    Builtin_CallByIndex(self, self, result.get(), int(pointers.size()), id, pointers.data());
    return result;
}

void Harness::SetGlobal(const std::string& name, double value) {
    Boot();
    vhl::SetReal(Variable_GlobalObject(), Id(name), value);
}

LocalValue Harness::GlobalValue(const std::string& name) {
    Boot();
    return vhl::Read(Variable_GlobalObject(), Id(name));
}

double Harness::Global(const std::string& name) {
    LocalValue v = GlobalValue(name);
    return RValue_ToReal(v.get());
}

int Harness::Room() const { return Room_CurrentIndex(); }

void Harness::Start() {
    Boot();
    // The game's first step runs in the start-up room, as the game boots (its Alarm 0 sets the
    // resting draw state the kitchen's texts are drawn with). It is step 0, at the boot's time, so
    // the kitchen's steps keep their numbers.
    if (Room() == 0 && m_step == 0) {
        m_step = -1;
        Tick();
    }
    // The way in through the menus loads the gameplay sounds and the kitchen's texture groups first;
    // the harness goes straight in.
    Call("audio_group_load", {double(asset::ag_gameplay)});
    const std::string background = "tg_bg_" + std::to_string(int(Global("up_bg")));
    for (const std::string& group : {std::string("tg_zbon"), std::string("tg_kavrasto"), background})
        Call("texturegroup_load", {group.c_str()});
    Call("room_goto", {2});
    Step(1);
}

void Harness::RoomToWindow(double x, double y, int* wx, int* wy) const {
    // Window_ToRoom is affine but rounds to whole room pixels, so three samples only estimate it:
    // the inverse gives a first guess and the window pixels around it are tried for the one that
    // maps back to the room point (the closest when a scaled-down window has no exact one).
    int ox, oy, ax, ay, bx, by;
    const int span = 1000;
    Window_ToRoom(0, 0, &ox, &oy);
    Window_ToRoom(span, 0, &ax, &ay);
    Window_ToRoom(0, span, &bx, &by);
    const double sx = double(ax - ox) / span, sy = double(by - oy) / span;
    const int gx = int(std::lround(sx != 0 ? (x - ox) / sx : x));
    const int gy = int(std::lround(sy != 0 ? (y - oy) / sy : y));
    *wx = gx, *wy = gy;
    double best = -1;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            int rx, ry;
            Window_ToRoom(gx + dx, gy + dy, &rx, &ry);
            const double miss = std::abs(rx - x) + std::abs(ry - y);
            if (best < 0 || miss < best) best = miss, *wx = gx + dx, *wy = gy + dy;
        }
}

void Harness::Press(int device, double x, double y) {
    Boot();
    int wx, wy;
    RoomToWindow(x, y, &wx, &wy);
    if (device == 0) {
        IO_SetPendingMousePosition(wx, wy);
        IO_HandleMouseDown(1, wx, wy);
    } else {
        IO_SetDevicePosition(device, wx, wy);
        IO_SetDeviceDown(device, true);
    }
}

void Harness::Move(int device, double x, double y) {
    Boot();
    int wx, wy;
    RoomToWindow(x, y, &wx, &wy);
    if (device == 0)
        IO_SetPendingMousePosition(wx, wy);
    else
        IO_SetDevicePosition(device, wx, wy);
}

void Harness::Release(int device) {
    Boot();
    if (device == 0) {
        const int x = IO_DeviceMouseX(0), y = IO_DeviceMouseY(0);
        IO_HandleMouseUp(1, x, y);
    } else {
        IO_SetDeviceDown(device, false);
    }
}

void Harness::Key(int key) {
    Boot();
    IO_HandleKeyDown(key, false);
    m_keysToRelease.push_back(key);
}

void Harness::Tick() {
    ++m_step;
    AwaitAudioLoads();
    if (m_texturesAsGame) AwaitTextureWorkers();
    ClockToStep(m_step);
    if (Run_GetRunState() != kRunStateRunning) {
        Add("error the game is not running");
        return;
    }
    FrameDropDevice* frames = m_nullDevice ? nullptr : FrameDropDevice_Install();
    if (frames) frames->SetUnread(!m_drawFrames);
    try {
        MainLoop_RunOnce();
    } catch (const RunnerExitRequest& e) {
        Add("exit " + std::to_string(e.code()));
        Run_SetRunState(kRunStateStopped);
    }
    if (frames)
        for (const std::string& read : frames->TakeStaleReads()) Add("error " + read);
    RenderAudioStep();
    for (int key : m_keysToRelease) IO_HandleKeyUp(key);
    m_keysToRelease.clear();
    Observe();
}

bool Harness::Until(const std::string& text, int limit) {
    Boot();
    size_t seen = m_record.size();
    for (int i = 0; i < limit; ++i) {
        Tick();
        for (; seen < m_record.size(); ++seen)
            if (m_record[seen].find(text) != std::string::npos) return true;
    }
    return false;
}

void Harness::Step(int count) {
    Boot();
    for (int i = 0; i < count; ++i) Tick();
}

void Harness::StepToPicture(int count) {
    Step(count - 1);
    const bool draw = m_drawFrames;
    m_drawFrames = true;
    Step();
    m_drawFrames = draw;
}

void Harness::Observe() {
    if (Core_State().errors.occurred) {
        Add(std::string("error ") + Error_LastText());
        Core_State().errors.occurred = false;
    }
    const int room = Room_CurrentIndex();
    if (room != m_room) Add("room " + std::to_string(room));
    m_room = room;
    std::vector<std::pair<int32_t, Seen>>& now = m_seenNow;
    now.clear();
    if (RoomInstances* r = RoomInstances_Current())
        for (const auto* list : {&r->active, &r->deactivated})
            for (CInstance* i : *list)
                if (i && Exists(i)) now.push_back({i->id, {i->objectIndex, i->x, i->y, i->depth}});
    std::sort(now.begin(), now.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto has = [](const std::vector<std::pair<int32_t, Seen>>& list, int32_t id) {
        return std::binary_search(list.begin(), list.end(), std::pair<int32_t, Seen>{id, {}},
                                  [](const auto& a, const auto& b) { return a.first < b.first; });
    };
    for (const auto& [id, s] : m_seen)
        if (!has(now, id)) Add("destroy " + ObjectName(s.object) + " " + std::to_string(id));
    for (const auto& [id, s] : now)
        if (!has(m_seen, id))
            Add("create " + ObjectName(s.object) + " " + std::to_string(id) + " " + Number(s.x) + " " + Number(s.y) +
                " " + Number(s.depth));
    std::swap(m_seen, now);
}

CInstance* Harness::Create(int object, double x, double y, double depth) {
    LocalValue id = Call("instance_create_depth", {x, y, depth, double(object)});
    CInstance* made = Instance_FindById(RValue_ToInt32(id.get()));
    Observe();
    return made;
}

std::vector<CInstance*> Harness::Instances(int object) const {
    std::vector<CInstance*> out;
    if (RoomInstances* r = RoomInstances_Current())
        for (CInstance* i : r->active)
            if (i && i->objectIndex == object && (i->instanceFlags & INSTANCE_INACTIVE_MASK) == 0) out.push_back(i);
    return out;
}

double Harness::Var(CInstance* instance, const char* name) {
    LocalValue v = vhl::Read(instance, Id(name));
    return RValue_ToReal(v.get());
}

void Harness::SetVar(CInstance* instance, const char* name, double value) { vhl::SetReal(instance, Id(name), value); }

std::vector<std::string> Harness::Lines(const std::string& text) const {
    std::vector<std::string> out;
    for (const std::string& l : m_record)
        if (l.find(text) != std::string::npos) out.push_back(l);
    return out;
}

}  // namespace kitchen
