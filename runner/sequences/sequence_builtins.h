#pragma once
// The handlers of the resource table's sequence rows, which this file's static initialiser installs
// (ResourceFunctions_InstallSequenceHandlers).
#include <span>

#include "runner/builtins/named_rows.h"

class CSequence;
struct RValue;

std::span<const NamedHandler> SequenceBuiltins();

// A sequence struct, a name (the first sequence with exactly that name) or a reference; quiet: an
// index out of the table's range names no sequence rather than raising.
CSequence* Sequence_FromArg(const RValue* args, int argc, int i, bool quiet = false);
