#pragma once
// Address-sorted table of registered pool chunks, so Free and Realloc find the pool of any pointer.
class CBucketBase;

// Records the chunk [first, last]; its word 1 holds the owning pool.
void ChunkRegistry_Add(void* first, void* last);
// The pool whose chunk holds p, or null.
CBucketBase* ChunkRegistry_Find(const void* p);
// The pools of count pointers (null for those in no registered chunk), found under one hold of
// the registry's lock.
void ChunkRegistry_FindEach(void* const* pointers, int count, CBucketBase** pools);
