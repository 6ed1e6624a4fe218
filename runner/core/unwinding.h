#pragma once
// The script exception's unwinding state that conversions and calls test after running code.
// True while a thrown script value is unwinding to a try block.
bool Exception_IsUnwinding();
