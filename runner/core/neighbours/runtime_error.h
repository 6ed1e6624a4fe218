#pragma once
// Neighbour interface to the runtime error display, which is not part of the runner yet.
// The null implementation formats the message (at most 1024 bytes), prints it on the main console
// and throws EngineError; it shows no trace frames and knows nothing of suppressed errors.
#include <stdexcept>

class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void RuntimeError_Raise(const char* format, ...) __attribute__((format(printf, 1, 2)));
