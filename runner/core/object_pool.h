#pragma once
// Released plain structs, accessor pairs and property objects wait on one list per object kind
// (linked through their pool links, newest first) and are handed out again by ObjectPool_Alloc.
#include <cstdint>

class QBObjectBase;

// A registered object of kind from the pool (or new): extensible, no prototype, no members.
QBObjectBase* ObjectPool_Alloc(uint32_t slotCount, uint32_t defaultMemberKind, int kind);
// A new plain struct with the game's default member count (Struct_InitObject applied).
QBObjectBase* ObjectPool_NewStruct();
// Pushes a released object at the head of its kind's list (main thread).
void ObjectPool_Push(QBObjectBase* object);
// Puts the chain head..tail (linked through poolNext) in front of kind's list (main thread).
void ObjectPool_Splice(int kind, QBObjectBase* head, QBObjectBase* tail);
// Deletes every pooled object; run at shutdown.
void ObjectPool_Clear();
// Deletes pooled objects, list by list, within budget microseconds (the time is checked after every
// eighth deletion of a list); gives back the budget left (never negative). The frame loop spends its
// idle time here.
int64_t ObjectPool_TrimFor(int64_t budget);
// Objects waiting on kind's list (tests, statistics).
int ObjectPool_Count(int kind);

// Default member count of the game data (slot count of new structs).
uint32_t ObjectPool_DefaultMemberCount();
void ObjectPool_SetDefaultMemberCount(uint32_t count);
