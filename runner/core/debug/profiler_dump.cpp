// The profile dump: every mark merged by key over the whole tree, largest time first.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/core/base/console.h"
#include "runner/core/builtin_table.h"
#include "runner/core/code.h"
#include "runner/core/debug/profiler.h"
#include "runner/core/debug/profiler_state.h"
#include "runner/core/files/file_atomic_write.h"

namespace {
// The platform name of OS type 0, which this runner reports.
constexpr const char* kPlatformName = "Win32";
// Includes the terminating zero, so a line keeps at most 1022 characters of text; vsnprintf cuts
// the rest.
constexpr size_t kLineCapacity = 1023;

// One row of the dump: the sums over the tree nodes that share a key, since a mark opened under
// two different parents has two nodes.
struct Merged {
    uint32_t key;
    uint64_t calls = 0;
    uint64_t time = 0;
};

void Line(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Line(std::string& out, const char* format, ...) {
    char line[kLineCapacity];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    out += line;
    out += '\n';
}

// Code unit names by code index (a unit's place in the table need not be its index).
const char* CodeName(int index) {
    // The position is compared with nothing; only the unit's own index decides, hence the scan.
    for (int i = 0, n = Code_TableCount(); i < n; ++i) {
        const CCode* code = Code_GetByIndex(i);
        if (code && code->index == index) return code->name;
    }
    return nullptr;
}

// Engine markers come out in brackets, as "[HandleStep]", which sets them apart from code units
// and built-ins; a key that resolves to no name gives "<?>".
std::string MarkName(uint32_t key) {
    const int id = Profiler_KeyId(key);
    const char* name = nullptr;
    switch (Profiler_KeyGroup(key)) {
    case kProfileGroupEngine:
        if (const char* marker = Profiler_MarkerName(id)) return std::string("[") + marker + "]";
        break;
    case kProfileGroupCode:
        name = CodeName(id);
        break;
    case kProfileGroupBuiltin:
        if (const BuiltinFunctionEntry* entry = Builtin_EntryAt(id)) name = entry->name;
        break;
    default:
        break;
    }
    return name ? name : "<?>";
}
}  // namespace

void Profiler::DumpToFile() {
    const ProfilerState& s = Profiler_State();
    Console_Printf("Dumping profile data to %s\n", s.dumpPath.c_str());
    std::vector<Merged> merged;
    std::unordered_map<uint32_t, size_t> byKey;
    // Starts at 1 to leave out the root: its key 0 is also the key of built-in row 0, and the two
    // would be merged.
    for (size_t i = 1; i < s.nodes.size(); ++i) {
        const ProfileNode& n = s.nodes[i];
        // merged.size() is the index the new row is about to get; for a key seen before, the
        // stored index stays.
        auto [it, added] = byKey.try_emplace(n.key, merged.size());
        if (added) merged.push_back(Merged{n.key});
        merged[it->second].calls += n.calls;
        merged[it->second].time += n.time;
    }
    // Stable, so rows with equal time keep the order in which the tree first showed them.
    std::stable_sort(merged.begin(), merged.end(), [](const Merged& a, const Merged& b) { return a.time > b.time; });

    // With no frames collected the divisor is 1, which keeps the averages finite.
    const double frames = s.frames > 0 ? double(s.frames) : 1.0;
    std::string out;
    Line(out, "%s (%s)", s.dataFile.c_str(), kPlatformName);
    Line(out, "%-30s %d", "Frame Count:", s.frames);
    Line(out, "%-30s %d", "Frame total ms:", int(s.frameTotal / 1000));
    Line(out, "%-30s %.2f", "Average frame time(ms):", double(s.frameTotal) / 1000.0 / frames);
    Line(out, "%-30s %.2f", "Average step time(ms):", double(s.stepTotal) / 1000.0 / frames);
    out += '\n';
    Line(out, "%-50s %-12s %-12s %s", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME");
    for (const Merged& m : merged) {
        // Microseconds become milliseconds here: 6000 µs in 3 calls over 2 frames print as 3.000
        // per frame, 2.000 per call and 1.500 calls per frame.
        const double perCall = m.calls ? double(m.time) / double(m.calls) * 0.001 : 0.0;
        Line(out, "%-50s %-12.3f %-12.3f %.3f", MarkName(m.key).c_str(), double(m.time) / frames * 0.001, perCall,
             double(m.calls) / frames);
    }
    // An empty path skips the write and prints the same message as a failed one.
    if (s.dumpPath.empty() || !File_WriteAtomic(s.dumpPath.c_str(), out.data(), out.size()))
        Console_Printf("...FAILED to open file\n");
}
