// Timelines from the game data's moment blocks, and the preparation of their events.
#include <memory>

#include "runner/builtins/timeline.h"
#include "runner/core/event_codes.h"
#include "runner/core/standins/error_context.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_objects.h"
#include "runner/core/object_table.h"

namespace {
}  // namespace

bool CTimeLine::LoadFromData(const GameDataFile& file, uint32_t block) {
    // The old moments go before anything is checked, so a failed load leaves the timeline empty.
    Clear();
    // The offset is widened to 64 bits before adding, so a block near the 32-bit limit cannot wrap
    // round to a low offset.
    file.Require(uint64_t(block) + 4, 4, "time line moment count");
    const int32_t count = file.I32(uint64_t(block) + 4);
    if (count < 0) GameData_Fail("time line moment count %d is negative", count);
    // Pairs start 8 bytes into the block and take 8 bytes each, so 3 moments need 24 bytes. The
    // check comes before the reserves, which rely on a plausible count.
    file.RequireArray(uint64_t(block) + 8, uint64_t(count), 8, "time line moments");
    // Built aside, so a bad record leaves no half-loaded timeline and no leaked event.
    std::vector<std::unique_ptr<CEvent>> events;
    std::vector<int32_t> steps;
    events.reserve(size_t(count));
    steps.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        const uint64_t at = uint64_t(block) + 8 + uint64_t(i) * 8;
        steps.push_back(file.I32(at));
        auto event = std::make_unique<CEvent>();
        // An offset of 0 leaves the new event with its default code index.
        if (const uint32_t record = file.U32(at + 4); record != 0) event->codeIndex = GameData_EventCodeIndex(file, record);
        events.push_back(std::move(event));
    }
    // This is the last step that can run out of memory, and the unique_ptrs still own the events
    // here. The pushes below then never reallocate, so no released event is lost.
    m_events.reserve(events.size());
    for (auto& event : events) m_events.push_back(reinterpret_cast<Entry>(event.release()));
    m_steps = std::move(steps);
    return true;
}

bool CTimeLine::PrepareEvents() {
    const ErrorEventContext saved = ErrorContext_Event();
    // Only the type and number are changed in this copy; the other fields keep the caller's
    // values.
    ErrorEventContext context = saved;
    context.type = kEventTimeLineMoment;
    for (int32_t step : m_steps) {
        context.number = step;
        ErrorContext_SetEvent(context);  // an event's preparation cannot fail
    }
    ErrorContext_SetEvent(saved);
    return true;
}
