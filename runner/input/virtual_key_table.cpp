/*
 * Keeps a fixed table of on-screen rectangles and turns pointers resting on them into key and
 * mouse button events. IO_AllocVirtualKeys must run before keys can be added; each frame
 * IO_UpdateVirtualKeys maps the pointer slots to GUI coordinates, collects the hits as a bit mask
 * and compares it with the previous frame's mask to find presses and releases. Scripts refer to a
 * key by a handle, its index plus one. The whole table can be written to a buffer and read back.
 */
#include "runner/input/virtual_key_table.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runner/core/buffers/ibuffer.h"
#include "runner/input/input_state.h"
#include "runner/input/pointer_slots.h"

namespace {
WindowToGui Identity() { return {}; }
using ToGuiSource = WindowToGui (*)();
// Constant initialisation sets this before any static initialiser runs, so a source installed from
// one is not overwritten later.
constinit ToGuiSource g_toGui = Identity;

std::vector<VirtualKey> g_keys;
int g_bound = 0;  // the entries from this one on are free: the per-frame walks stop here
PointerSlot g_snapshot[kPointerSlots];
uint32_t g_previousHits = 0;

// A handle names a key in use; a free entry's handle is as illegal as one outside the table.
VirtualKey* Entry(int handle) {
    // Handle 1 is entry 0, so handle 0 becomes -1 and fails the range check, as does the -1 of a
    // failed add.
    const int index = handle - 1;
    if (index < 0 || index >= int(g_keys.size())) return nullptr;
    VirtualKey* k = &g_keys[size_t(index)];
    return k->flags != 0 ? k : nullptr;
}

// Saved-game values are little endian whatever the host.
void PutLE(IBuffer* buffer, uint32_t value, int bytes) {
    // At most 4 bytes fit here. The value 852 (0x354) goes out as 54 03 00 00.
    uint8_t b[4];
    for (int i = 0; i < bytes; ++i) b[i] = uint8_t(value >> (8 * i));
    buffer->WriteBytes(b, bytes, 1);
}
bool GetLE(IBuffer* buffer, int bytes, uint32_t* value) {
    uint8_t b[4] = {};
    // A short read fails before the output is touched.
    if (buffer->ReadBytes(b, bytes, 1) != bytes) return false;
    *value = 0;
    for (int i = 0; i < bytes; ++i) *value |= uint32_t(b[i]) << (8 * i);
    return true;
}
bool Get32(IBuffer* buffer, int32_t* out) {
    uint32_t v = 0;
    if (!GetLE(buffer, 4, &v)) return false;
    *out = int32_t(v);
    return true;
}
bool Get16(IBuffer* buffer, int16_t* out) {
    uint32_t v = 0;
    if (!GetLE(buffer, 2, &v)) return false;
    *out = int16_t(uint16_t(v));
    return true;
}
}  // namespace

bool IO_InstallWindowToGui(WindowToGui (*source)()) {
    // Passing null brings the identity back, so g_toGui can be called without a check.
    g_toGui = source ? source : Identity;
    return true;
}

void IO_AllocVirtualKeys() {
    g_keys.assign(kVirtualKeys, VirtualKey{});
    for (int i = 0; i < kVirtualKeys; ++i) g_keys[size_t(i)].id = int16_t(i);
    std::fill(g_snapshot, g_snapshot + kPointerSlots, PointerSlot{});
    g_previousHits = 0;
    g_bound = 0;
}

void IO_FreeVirtualKeys() {
    // The frame update indexes g_keys up to this bound without looking at the size, so it must be
    // 0 once the table is empty.
    g_bound = 0;
    g_keys.clear();
    g_keys.shrink_to_fit();
}

const VirtualKey* IO_VirtualKeys() { return g_keys.empty() ? nullptr : g_keys.data(); }
int IO_VirtualKeyBound() { return g_bound; }

int IO_AddVirtualKey(int left, int top, int width, int height, int keyCode) {
    if (keyCode < 1 || keyCode >= kInputKeys) return -1;
    // The lowest free entry is taken, so the handle of a deleted key is given out again. Before
    // allocation the table is empty and the loop falls through to -1.
    for (VirtualKey& k : g_keys) {
        if (k.flags != 0) continue;
        const int16_t id = k.id;
        k = VirtualKey{};
        k.id = id;
        k.flags = kVirtualKeyInUse;
        k.left = left;
        k.top = top;
        k.width = width;
        k.height = height;
        k.right = left + width;
        k.bottom = top + height;
        k.keyCode = keyCode;
        // The bound only grows here, and deleting a key does not lower it. With entries 0 to 2 in
        // use it is 3 and stays 3 after entry 1 goes, so walks must still check the flags.
        g_bound = std::max(g_bound, int(&k - g_keys.data()) + 1);
        return id + 1;
    }
    return -1;
}

bool IO_RemoveVirtualKeyHandle(int handle) {
    VirtualKey* k = Entry(handle);
    if (!k) return false;
    k->flags = 0;
    return true;
}

bool IO_ShowVirtualKey(int handle, bool shown) {
    VirtualKey* k = Entry(handle);
    if (!k) return false;
    k->flags = int16_t(shown ? (k->flags | kVirtualKeyShown) : (k->flags & ~kVirtualKeyShown));
    return true;
}

void IO_ClearVirtualKeys() {
    // Only the flags are reset; the ids must survive because the next add builds its handle from
    // them.
    for (VirtualKey& k : g_keys) k.flags = 0;
    g_bound = 0;
}

void IO_UpdateVirtualKeys(InputFrameState& f) {
    // One bit per entry: only the first 32 entries can be hit.
    const int hitEntries = std::min<int>(32, g_bound);
    // Without a key in use nothing can be hit or change: a game that makes none pays no GUI
    // transform per frame.
    bool anyInUse = false;
    for (int i = 0; i < hitEntries && !anyInUse; ++i) anyInUse = g_keys[size_t(i)].flags & kVirtualKeyInUse;
    if (!anyInUse) {
        // Forgetting the old hits makes a key added later start as not hit.
        g_previousHits = 0;
        return;
    }
    // The loop below clears the state of each slot it has handled, so it works on a copy and the
    // live slots stay as they are.
    std::copy(IO_PointerSlots(), IO_PointerSlots() + kPointerSlots, g_snapshot);
    const WindowToGui m = g_toGui();
    uint32_t hits = 0;
    for (PointerSlot& slot : g_snapshot) {
        if (!PointerSlot_InUse(slot)) continue;
        const float x = float(slot.x), y = float(slot.y);
        const int gx = int(x * m.m00 + y * m.m10 + m.m30), gy = int(x * m.m01 + y * m.m11 + m.m31);
        for (int i = 0; i < hitEntries; ++i) {
            const VirtualKey& k = g_keys[size_t(i)];
            // With left 10 and width 20, right is 30: x 10 and 29 hit, 30 misses. The shown flag
            // plays no part. Overlapping keys can all be hit by one pointer, and two pointers on
            // one key set the same bit, so lifting one keeps it hit.
            if ((k.flags & kVirtualKeyInUse) && k.left <= gx && gx < k.right && k.top <= gy && gy < k.bottom)
                hits |= 1u << i;
        }
        slot.state = 0;
    }
    // If keys 0 and 1 were hit before (011) and 1 and 2 are now (110), the difference is 101: key
    // 0 is released, key 2 is pressed and key 1 stays held.
    const uint32_t changed = hits ^ g_previousHits;
    for (int i = 0; i < hitEntries; ++i) {
        const VirtualKey& k = g_keys[size_t(i)];
        if (!(k.flags & kVirtualKeyInUse)) continue;
        const bool hit = (hits >> i) & 1, change = (changed >> i) & 1;
        // IO_AddVirtualKey refuses key code 0, so a key in use that reports a mouse button can
        // only come from a loaded table.
        if (k.keyCode != 0) {
            if (!IO_ValidKey(k.keyCode)) continue;
            if (hit) {
                f.keyHeld[k.keyCode] = 1;
                if (change) f.keyPressed[k.keyCode] = 1;
            } else if (change) {
                f.keyHeld[k.keyCode] = 0;
                f.keyReleased[k.keyCode] = 1;
            }
        } else if (IO_ValidButton(k.button)) {
            const int slot = IO_ButtonSlot(k.button, 0);
            // Unlike a keyboard key, which is held and pressed in its first frame, a button gets
            // only the press then and held from the next frame on.
            if (hit && change) f.mousePressed[slot] = 1;
            else if (hit) f.mouseHeld[slot] = 1;
            else if (change) f.mouseReleased[slot] = 1;
        }
    }
    g_previousHits = hits;
}

void IO_SaveVirtualKeys(IBuffer* buffer) {
    PutLE(buffer, uint32_t(kVirtualKeyBlockMarker), 4);
    // All entries are written, free ones too, at 44 bytes each: a full table of 128 makes a block
    // of 5640 bytes.
    PutLE(buffer, uint32_t(g_keys.size()), 4);
    for (const VirtualKey& k : g_keys) {
        PutLE(buffer, uint16_t(k.flags), 2);
        PutLE(buffer, uint16_t(k.id), 2);
        // IO_LoadVirtualKeys reads the fields back in this same order, so the two lists must
        // change together.
        for (int32_t v : {k.left, k.top, k.right, k.bottom, k.width, k.height, k.reserved[0], k.reserved[1],
                          k.keyCode, k.button})
            PutLE(buffer, uint32_t(v), 4);
    }
}

bool IO_LoadVirtualKeys(IBuffer* buffer) {
    int32_t marker = 0, count = 0;
    if (!Get32(buffer, &marker) || marker != kVirtualKeyBlockMarker) return false;
    // More entries than the table holds would overrun it.
    if (!Get32(buffer, &count) || count < 0 || count > kVirtualKeys) return false;
    // Everything is read into a separate table, so a block that ends early leaves the current keys
    // alone. It has full size from the start, and entries beyond the stored count remain free with
    // their proper ids.
    std::vector<VirtualKey> keys(kVirtualKeys);
    for (int i = 0; i < kVirtualKeys; ++i) keys[size_t(i)].id = int16_t(i);
    for (int i = 0; i < count; ++i) {
        VirtualKey& k = keys[size_t(i)];
        int32_t* fields[] = {&k.left, &k.top, &k.right, &k.bottom, &k.width, &k.height,
                             &k.reserved[0], &k.reserved[1], &k.keyCode, &k.button};
        if (!Get16(buffer, &k.flags) || !Get16(buffer, &k.id)) return false;
        for (int32_t* field : fields)
            if (!Get32(buffer, field)) return false;
    }
    g_keys = std::move(keys);
    // This is the stored entry count, not the last key in use, so free entries may lie below it.
    g_bound = count;
    return true;
}
