#pragma once
// The storage every socket holds for messages still arriving, above each one's allowance, bounded
// for the whole process (NetworkSettings::maxHeldBytes): one peer or many sending large packets
// cannot make the game hold more. A socket refused waits with its bytes still in the system (the
// peer is slowed by TCP's flow control). The holder that holds most is never refused, so the largest
// message always completes and frees its share; memory stays below the bound plus one largest
// message. Main thread, under "SocketMutex".
#include <cstddef>
#include <cstdint>

// Moves the holder's charge from `from` to `to` bytes; false (nothing changed) when the growth is
// refused. Forced growth is never refused (and still counted).
bool ReceiveBudget_Charge(const void* holder, size_t from, size_t to, bool force = false);
// Every holder's charge together (tests, the memory report).
size_t ReceiveBudget_Held();
