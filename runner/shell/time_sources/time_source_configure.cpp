// Configuration of a time source: validation, the period in stored units, the callback (kept alive
// through its proxy) and the private copy of the arguments.
#include <cmath>

#include "runner/shell/time_sources/time_source_callback.h"
#include "runner/shell/time_sources/time_source_configurable.h"
#include "runner/core/gc.h"
#include "runner/core/gc_array_thing.h"
#include "runner/core/method_invoke.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/base/console.h"

namespace {
constexpr double kMinSeconds = 0.000001;
constexpr double kLargestPeriod = 9.223372036854775e18;
// This is 2^63 - 1024, the largest double below 2^63. Anything above it cannot be converted to a
// signed 64-bit integer, so StoredPeriod returns this value instead.
constexpr int64_t kLargestStoredPeriod = 0x7ffffffffffffc00;

// Prints the period warning of the units; false for units that have none.
bool WarnAboutPeriod(double period, int32_t units) {
    if (units == TS_UNITS_SECONDS) {
        // Written as a negated comparison so that a period that is not a number also gets the
        // warning; a plain less-than would be false for it.
        if (!(period >= kMinSeconds))
            Console_PrintfDebug("Warning: Second-based time source period was too low and will be clipped (min: 1e-6).\n");
        return true;
    }
    if (units == TS_UNITS_FRAMES) {
        if (!(period >= 1))
            Console_PrintfDebug("Warning: Frame-based time source period was too low and will be clipped (min: 1).\n");
        else if (period != std::floor(period))
            Console_PrintfDebug("Warning: Non-integral period for a frame-based time source will be converted to an integer.\n");
        return true;
    }
    Console_PrintfDebug("Error: Time source units were invalid and so the period could not be validated.\n");
    return false;
}

// Microseconds for seconds, whole frames otherwise; a period that is not a number is clipped like
// one that is too low (converting it would be undefined).
int64_t StoredPeriod(double period, int32_t units) {
    const double low = units == TS_UNITS_SECONDS ? kMinSeconds : 1.0;
    double clipped = period >= low ? period : low;
    if (units == TS_UNITS_SECONDS) clipped *= 1000000.0;
    if (clipped > kLargestPeriod) return kLargestStoredPeriod;
    // The cast drops the fraction: 2.5 frames are stored as 2, and 0.5 seconds as 500000.
    return static_cast<int64_t>(clipped);
}

bool ArgumentsAcceptable(const RValue* args) {
    if (RValue_Kind(args) != KIND_ARRAY || !args->arr) return false;
    // An empty array passes even without element storage; a positive length needs storage, because
    // CopyArguments reads every element.
    return args->arr->length <= 0 || args->arr->elements != nullptr;
}
}  // namespace

void CConfigurableTimeSource::Configure(double period, int32_t units, const RValue* callback, const RValue* args,
                                        int64_t repetitions, int32_t expiry) {
    // Every check stands above the first assignment, because a raise must leave the old settings
    // working. A new check belongs in this block too.
    if (units != TS_UNITS_SECONDS && units != TS_UNITS_FRAMES) Error_Raise("Illegal time source unit type: %d", units);
    if (!WarnAboutPeriod(period, units)) Error_Raise("Illegal time source unit type: %d", units);
    const bool callable = callback && RValue_IsCallable(callback);
    if (!callable) Error_Raise("Time source callback must be a method or function");
    const bool argsGiven = args != nullptr;
    const bool argsOk = argsGiven && ArgumentsAcceptable(args);
    // Null means that no arguments were given and is accepted; a value that is present but not an
    // array is refused.
    if (argsGiven && !argsOk) Error_Raise("Time source callback arguments must be an array");
    // Accepts -1 for ever and 1 upwards. Zero is refused because m_remaining at 0 means that the
    // source has finished.
    if (repetitions == 0 || repetitions < -1)
        Error_Raise("Illegal time source repetition value: %lld", static_cast<long long>(repetitions));
    if (expiry != 0 && expiry != 1) Error_Raise("Illegal time source expiry type: %d", expiry);

    m_period = StoredPeriod(period, units);
    m_units = units;
    m_repetitions = repetitions;
    m_expiry = expiry;

    // The previous callback is let go before the new one is stored; otherwise its proxy would stay
    // in the root set with nothing left to drop it.
    ReleaseCallback();
    if (callable) {
        if (RValue_Kind(callback) == KIND_OBJECT) {
            // A method is a collected object and this source is not, so the proxy's root is what
            // keeps it alive between firings. Other callables are just copied and leave m_proxy
            // null.
            m_proxy = new TSCallback_GCProxy(callback->obj);
            RValue_InitObject(&m_callback, callback->obj);
            m_callback.flags = 0;
        } else {
            RValue_CopyInit(&m_callback, callback);
        }
    }

    ReleaseArguments();
    if (argsOk) CopyArguments(args);

    m_state = TS_STATE_INITIAL;
    // The children lose only their state: their periods, elapsed time and counts stay as they were
    // configured.
    for (CConfigurableTimeSource* child : m_children) child->SetStateTree(TS_STATE_INITIAL);
    m_elapsed = 0;
    m_completed = 0;
    m_remaining = m_repetitions;
}

void CConfigurableTimeSource::ReleaseCallback() noexcept {
    if (m_proxy) {
        m_proxy->Drop();
        m_proxy = nullptr;
    }
    RValue_Destroy(&m_callback);
    // Left unset so that a second release finds nothing to free; both the destructor and a later
    // Configure call this.
    RValue_InitUnset(&m_callback);
    m_callback.flags = 0;
}

void CConfigurableTimeSource::CopyArguments(const RValue* args) {
    const RValueArray* from = args->arr;
    RValueArray* copy = RValueArray::Create();
    // The array is stored before it is filled, so from here on ReleaseArguments can find its
    // handle. m_argc is set last and counts only elements that have been copied.
    m_args.arr = copy;
    m_args.flags = 0;
    m_args.kind = KIND_ARRAY;
    // The source is not a collected object, so the handle needs its own root. ReleaseArguments
    // takes it out again, and the two calls must stay paired.
    GC_AddRoot(copy->handle);
    if (from->length > 0) {
        copy->elements = static_cast<RValue*>(VH_ALLOC(uint64_t(from->length) * sizeof(RValue)));
        copy->length = from->length;
        GC_PushContext(copy->handle);
        // The elements go into separate storage, so replacing an entry of the caller's array later
        // does not change what the callback receives.
        for (int32_t i = 0; i < from->length; ++i) RValue_CopyInit(&copy->elements[i], &from->elements[i]);
        GC_PopContext(1);
    }
    // For an empty array this is 0, and Invoke then passes a null argument pointer.
    m_argc = copy->length;
}

QBObjectBase* CConfigurableTimeSource::ArgumentsHandle() const {
    return RValue_Kind(&m_args) == KIND_ARRAY && m_args.arr ? m_args.arr->handle : nullptr;
}

void CConfigurableTimeSource::ReleaseArguments() noexcept {
    // The root has to go before the value is destroyed, because the handle is reached through the
    // array that m_args holds.
    if (QBObjectBase* handle = ArgumentsHandle()) GC_RemoveRoot(handle);
    RValue_Destroy(&m_args);
    RValue_InitUnset(&m_args);
    m_args.flags = 0;
    m_argc = 0;
}
