// Worker-thread decoding of texture pages. The lock guards the entries, the queues and the device. A
// worker decodes the page's bytes in place while a holder keeps them alive, else its own copy (the data
// file may go before the decode ends), and a page forgotten while its decode runs loses the result:
// each entry carries the serial of its job. With a device that makes textures on other threads, the
// worker then makes the page's device texture and frees the pixels, so no page is held twice and the
// main thread neither fills nor copies a page's storage.
#include "runner/gfx/texture_predecode.h"
#include "runner/gfx/gfx_state.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_heap.h"
#include "runner/core/base/thread.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/gfx/image/image_common.h"
#include "runner/gfx/image/image_halve.h"
#include "runner/gfx/image/png_reader.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_global_scale.h"
#include "runner/gfx/texture_page_keep.h"

namespace {

enum class State { Queued, Running, Done };

struct Entry {
    State state = State::Queued;
    uint64_t serial = 0;
    std::vector<uint8_t> bytes;    // a copy of the encoded page when nothing holds it, until a worker takes it
    std::shared_ptr<const void> holder;  // keeps the page at source alive, until a worker is done with it
    const uint8_t* source = nullptr;
    size_t length = 0;
    int scale = 1;
    size_t pixelBytes = 0;  // the decoded page's size (before any global scale), for the bound on pages held ahead
    bool background = false;  // decoded because it was next, not because something asked for it
    bool makeOnWorker = true;  // a worker may make the page's device texture (one level, no kept copy)
    PredecodedPixels out;
};

bool IsPng(const GRTexture* t) {
    return t && t->source && t->sourceLength >= 8 && t->source[0] == 0x89 && std::memcmp(t->source + 1, "PNG", 3) == 0;
}

int ScaleFor(const GRTexture* t) { return (t->flags & kTexKeepFullSize) ? 1 : std::max(1, TextureGlobalScale()); }

PredecodedPixels Decode(const uint8_t* bytes, size_t length, int scale) {
    PNGReader reader(bytes, length);
    if (!ReadPNG(reader)) return {};
    PredecodedPixels r{reader.pixels, reader.width, reader.height};
    reader.ownsPixels = false;
    Image_HalveByScale(r.pixels, &r.width, &r.height, scale);
    return r;
}

// Turns decoded pixels into a device texture (a worker); the pixels stay when the device cannot.
void MakeDeviceTexture(GpuDevice* device, PredecodedPixels& r) {
    GpuTextureDesc desc;
    desc.width = r.width;
    desc.height = r.height;
    GpuTexture* made = nullptr;
    GpuHeapReadyHold hold;
    GpuHeap_ReadyTexture(r.width, r.height, 4);
    if (Gpu_Failed(device->CreateTexture2D(desc, r.pixels, uint32_t(r.width) * 4, &made)) || !made) return;
    Image_Free(r.pixels);
    r.pixels = nullptr;
    r.texture = made;
}

// Decodes a full-size page straight into a device texture a band of rows at a time (a worker): the
// page's whole pixels are never held beside its storage, so a room's pages loading on two workers do
// not hold twice their size at once. Empty when the page cannot be read by rows (interlaced, damaged)
// or the device fails.
PredecodedPixels DecodeIntoTexture(GpuDevice* device, const uint8_t* bytes, size_t length) {
    GpuHeapReadyHold hold;
    PredecodedPixels r;
    r.texture = GR_D3D_MakePngTextureInBands(device, bytes, length, &r.width, &r.height);
    return r.texture ? r : PredecodedPixels{};
}

void Drop(PredecodedPixels& r) {
    Image_Free(r.pixels);
    Gpu_SafeRelease(r.texture);
    r = {};
}

// Tests: workers about to make a device texture wait here while makes are held.
struct MakeHold {
    std::mutex lock;
    std::condition_variable changed;
    bool held = false;
    int waiting = 0;
};
MakeHold& TheMakeHold() {
    static MakeHold* hold = new MakeHold;
    return *hold;
}

void WaitWhileMakesHeld() {
    MakeHold& h = TheMakeHold();
    std::unique_lock<std::mutex> hold(h.lock);
    if (!h.held) return;
    ++h.waiting;
    h.changed.wait(hold, [&] { return !h.held; });
    --h.waiting;
}

class Pool {
public:
    // ahead: before the pages decoded in the background (a draw or a group load waits for it).
    void Queue(const GRTexture* t, std::shared_ptr<const void> holder, bool ahead) {
        std::lock_guard<std::mutex> hold(lock_);
        QueueLocked(t, std::move(holder), ahead);
    }

    bool Need(const GRTexture* t, std::shared_ptr<const void> holder) {
        std::lock_guard<std::mutex> hold(lock_);
        QueueLocked(t, std::move(holder), true);
        return entries_.at(t).state != State::Done;
    }

    bool Settled(const GRTexture* t) {
        std::lock_guard<std::mutex> hold(lock_);
        auto it = entries_.find(t);
        return it == entries_.end() || it->second.state == State::Done;
    }

    PredecodedPixels Take(const GRTexture* t) {
        std::unique_lock<std::mutex> hold(lock_);
        auto it = entries_.find(t);
        if (it == entries_.end()) return {};
        if (it->second.state == State::Queued) {  // decoding it here is no slower than waiting for a worker
            DropLocked(it);
            return {};
        }
        done_.wait(hold, [&] { return it->second.state == State::Done; });
        PredecodedPixels r = it->second.out;
        const bool same = it->second.scale == ScaleFor(t) && it->second.source == t->source;
        it->second.out = {};
        entries_.erase(it);
        uploads_.erase(std::remove(uploads_.begin(), uploads_.end(), t), uploads_.end());
        wake_.notify_all();  // the background queue may have waited for room
        if (same) return r;
        Drop(r);
        return {};
    }

    void UseDevice(GpuDevice* device) {
        std::unique_lock<std::mutex> hold(lock_);
        made_.wait(hold, [&] { return making_ == 0; });
        // Textures of the device before are let go with their entries: a draw queues such a page again.
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (!it->second.out.texture) {
                ++it;
                continue;
            }
            Drop(it->second.out);
            it = entries_.erase(it);
        }
        uploads_.clear();
        device_ = device && device->ConcurrentCreates() ? device : nullptr;
        if (!device_) return;
        for (auto& [t, e] : entries_)
            if (e.state == State::Done && e.out.pixels && e.makeOnWorker) uploads_.push_back(t);
        if (!uploads_.empty()) {
            StartWorkersLocked();
            wake_.notify_all();
        }
    }

    void Forget(const GRTexture* t) {
        std::lock_guard<std::mutex> hold(lock_);
        if (auto it = entries_.find(t); it != entries_.end()) DropLocked(it);
    }

    void Clear() {
        std::unique_lock<std::mutex> hold(lock_);
        made_.wait(hold, [&] { return making_ == 0; });
        ahead_.clear();
        queue_.clear();
        uploads_.clear();
        for (auto& [t, e] : entries_) Drop(e.out);
        entries_.clear();
    }

    void Wake() {
        std::lock_guard<std::mutex> hold(lock_);
        wake_.notify_all();
    }

    size_t HeldBytes() {
        std::lock_guard<std::mutex> hold(lock_);
        size_t bytes = 0;
        for (const auto& [t, e] : entries_)
            if (e.state == State::Done && (e.out.pixels || e.out.texture)) bytes += size_t(e.out.width) * e.out.height * 4;
        return bytes;
    }

    int Pending() {
        std::lock_guard<std::mutex> hold(lock_);
        return int(std::count_if(entries_.begin(), entries_.end(),
                                 [](const auto& p) { return p.second.state != State::Done; }));
    }
    int Held() {
        std::lock_guard<std::mutex> hold(lock_);
        return int(entries_.size()) - int(std::count_if(entries_.begin(), entries_.end(), [](const auto& p) {
                   return p.second.state != State::Done;
               }));
    }

private:
    static bool Remove(std::deque<const GRTexture*>& q, const GRTexture* t) {
        auto it = std::find(q.begin(), q.end(), t);
        if (it == q.end()) return false;
        q.erase(it);
        return true;
    }

    void QueueLocked(const GRTexture* t, std::shared_ptr<const void> holder, bool ahead) {
        if (auto it = entries_.find(t); it != entries_.end()) {
            if (ahead) it->second.background = false;
            if (ahead && it->second.state == State::Queued && Remove(queue_, t)) {
                ahead_.push_back(t);
                wake_.notify_one();  // the background worker may be busy
            }
            return;
        }
        Entry& e = entries_[t];
        e.serial = ++serial_;
        if (holder) e.holder = std::move(holder);
        else e.bytes.assign(t->source, t->source + t->sourceLength);
        e.source = t->source;
        e.length = t->sourceLength;
        e.scale = ScaleFor(t);
        e.pixelBytes = size_t(std::max(t->width, 1)) * size_t(std::max(t->height, 1)) * 4;
        e.background = !ahead;
        // Kept pages are kept as pixels, for the next game in the process.
        e.makeOnWorker = !(t->flags & kTexWantsMips) && !TexturePageKeep_Enabled();
        (ahead ? ahead_ : queue_).push_back(t);
        StartWorkersLocked();
        wake_.notify_one();
    }

    void DropLocked(std::unordered_map<const GRTexture*, Entry>::iterator it) {
        Remove(ahead_, it->first);
        Remove(queue_, it->first);
        uploads_.erase(std::remove(uploads_.begin(), uploads_.end(), it->first), uploads_.end());
        Drop(it->second.out);
        entries_.erase(it);
        wake_.notify_all();  // the background queue may have waited for room
    }

    // Pages decoded (or decoding) in the background that nothing has asked for yet.
    size_t BackgroundBytesLocked() const {
        size_t bytes = 0;
        for (const auto& [t, e] : entries_)
            if (e.background && e.state != State::Queued) bytes += e.pixelBytes;
        return bytes;
    }

    // The first background page whose pixels fit beside those held within the bound, in queue order.
    // A page begun whenever less was held let the held pages grow past the bound by a whole page, and
    // the queue went on filling the bound with pages nothing had drawn yet (other languages' fonts,
    // rooms not reached) after every take; a page too large to fit waits until something asks for it.
    std::deque<const GRTexture*>::iterator NextThatFitsLocked() {
        const size_t bound = Gfx_State().backgroundBound.load(), held = BackgroundBytesLocked();
        return std::find_if(queue_.begin(), queue_.end(),
                            [&](const GRTexture* t) { return held + entries_.at(t).pixelBytes <= bound; });
    }

    void StartWorkersLocked() {
        if (!workers_.empty()) return;
        const unsigned cores = std::max(2u, Thread_HardwareConcurrency());
        // Two: with a worker per core (up to 4) a burst of pages kept every core busy, and on a
        // virtual machine the game's thread lost its processor to the host meanwhile.
        const unsigned count = std::min(2u, cores - 1);
        // The workers live as long as the process: they sleep on the queue when there is nothing to do.
        for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { Work(); }).detach();
    }

    void Work() {
        // Below the game's thread and the driver's rasterisers: a frame drawn meanwhile is not
        // stretched by pages it does not wait for (a draw of a page still decoding shows a fallback).
        (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            // One worker at a time decodes in the background: the others stay free for pages asked for
            // now, and the game's own threads keep their processors.
            std::deque<const GRTexture*>::iterator fits;
            const auto backgroundFree = [&] {
                if (queue_.empty() || background_ != 0) return false;
                fits = NextThatFitsLocked();
                return fits != queue_.end();
            };
            wake_.wait(hold, [&] { return !ahead_.empty() || backgroundFree() || !uploads_.empty(); });
            std::deque<const GRTexture*>& from = !ahead_.empty() ? ahead_ : backgroundFree() ? queue_ : uploads_;
            const bool decode = &from != &uploads_;
            const auto at = &from == &queue_ ? fits : from.begin();
            const GRTexture* t = *at;
            from.erase(at);
            struct Background {
                Pool* pool;
                bool on;
                ~Background() {  // with the lock held
                    if (!on) return;
                    --pool->background_;
                    pool->wake_.notify_one();
                }
            } background{this, &from == &queue_};
            background_ += background.on;
            Entry& e = entries_.at(t);  // a dropped or taken entry leaves the queues with it
            if (!decode && (e.state != State::Done || !e.out.pixels)) continue;
            e.state = State::Running;
            const uint64_t serial = e.serial;
            PredecodedPixels out = decode ? PredecodedPixels{} : std::exchange(e.out, {});
            if (decode) {
                const std::vector<uint8_t> bytes = std::move(e.bytes);
                const std::shared_ptr<const void> holder = std::move(e.holder);
                const uint8_t* source = holder ? e.source : bytes.data();
                const size_t length = e.length;
                const int scale = e.scale;
                // The device stays while a texture is under way (UseDevice waits for it).
                GpuDevice* device = scale == 1 && e.makeOnWorker ? device_ : nullptr;
                making_ += device != nullptr;
                hold.unlock();
                if (device) {
                    WaitWhileMakesHeld();
                    out = DecodeIntoTexture(device, source, length);
                }
                if (!out.texture) out = Decode(source, length, scale);
                // The encoded page stays in the file: no copy of it stays resident beside the pixels.
                if (holder) GameDataFile::DropReadPages(source, length);
                hold.lock();
                if (device) {
                    // Forgotten meanwhile: dropped while the device is sure to stay.
                    if (auto it = entries_.find(t); it == entries_.end() || it->second.serial != serial) Drop(out);
                    --making_;
                    made_.notify_all();
                }
            }
            auto it = entries_.find(t);
            if (it != entries_.end() && it->second.serial == serial && out.pixels && device_ && it->second.makeOnWorker) {
                // The device stays while a texture is under way (UseDevice waits for it).
                GpuDevice* device = device_;
                ++making_;
                hold.unlock();
                WaitWhileMakesHeld();
                MakeDeviceTexture(device, out);
                hold.lock();
                it = entries_.find(t);
                // Forgotten meanwhile: dropped while the device is sure to stay.
                if (it == entries_.end() || it->second.serial != serial) Drop(out);
                --making_;
                made_.notify_all();
            }
            if (it == entries_.end() || it->second.serial != serial) {  // forgotten meanwhile
                Drop(out);
                continue;
            }
            it->second.out = out;
            it->second.state = State::Done;
            done_.notify_all();
            // The pixels freed go back to the system once no page is left to decode or make. A give-back
            // after every page walked the heaps under their locks while the game's thread allocated
            // from them (its frames waited), and handed back memory the next page then faulted in
            // again; the burst's last pixels of each worker stay resident until it ends.
            if (!out.pixels && ahead_.empty() && queue_.empty() && uploads_.empty() && making_ == 0)
                GpuHeap_GiveBackFree();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_, done_, made_;
    std::unordered_map<const GRTexture*, Entry> entries_;
    std::deque<const GRTexture*> ahead_;  // pages a draw or a group load waits for, in the order asked
    std::deque<const GRTexture*> queue_;  // pages decoded in the background
    std::deque<const GRTexture*> uploads_;  // decoded before the device came, to be made into textures
    GpuDevice* device_ = nullptr;
    int making_ = 0;  // workers making a device texture
    int background_ = 0;  // workers on a page of the background queue
    std::vector<std::thread> workers_;
    uint64_t serial_ = 0;
};

// Never destroyed: detached workers may sleep on its lock while the process exits.
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

}  // namespace

namespace {
// A page kept from an earlier game in this process is made from the kept pixels.
bool Decodable(const GRTexture* t) {
    return IsPng(t) && !t->d3d && !TexturePageKeep_Find(t->source, t->sourceLength, ScaleFor(t)).pixels;
}
}  // namespace

void TexturePredecode_Queue(const GRTexture* t, std::shared_ptr<const void> holder, bool ahead) {
    if (Decodable(t)) ThePool().Queue(t, std::move(holder), ahead);
}
bool TexturePredecode_Need(const GRTexture* t, std::shared_ptr<const void> holder) {
    return Decodable(t) && ThePool().Need(t, std::move(holder));
}
bool TexturePredecode_Settled(const GRTexture* t) { return ThePool().Settled(t); }
PredecodedPixels TexturePredecode_Take(const GRTexture* t) { return ThePool().Take(t); }
void TexturePredecode_UseDevice(GpuDevice* device) { ThePool().UseDevice(device); }
void TexturePredecode_Forget(const GRTexture* t) { ThePool().Forget(t); }
void TexturePredecode_Clear() { ThePool().Clear(); }
int TexturePredecode_Pending() { return ThePool().Pending(); }
int TexturePredecode_Held() { return ThePool().Held(); }
size_t TexturePredecode_HeldBytes() { return ThePool().HeldBytes(); }

size_t TexturePredecode_SetBackgroundBound(size_t bytes) {
    const size_t before = Gfx_State().backgroundBound.exchange(bytes);
    ThePool().Wake();
    return before;
}

void TexturePredecode_HoldMakes(bool held) {
    MakeHold& h = TheMakeHold();
    {
        std::lock_guard<std::mutex> hold(h.lock);
        h.held = held;
    }
    h.changed.notify_all();
}
int TexturePredecode_HeldMakes() {
    MakeHold& h = TheMakeHold();
    std::lock_guard<std::mutex> hold(h.lock);
    return h.waiting;
}
