#pragma once
// The sequence objects on the path being evaluated, innermost last.
#include <cstdint>

class QBObjectBase;

// Appends object; answers value unchanged so that it can wrap an expression.
template <class T>
T SequenceEvalStack_Push(T value, QBObjectBase* object);
void SequenceEvalStack_PushObject(QBObjectBase* object);
// Removes the last entry; the count never goes below 0.
void SequenceEvalStack_Pop();
int32_t SequenceEvalStack_Count();
QBObjectBase* SequenceEvalStack_At(int32_t i);

template <class T>
T SequenceEvalStack_Push(T value, QBObjectBase* object) {
    SequenceEvalStack_PushObject(object);
    return value;
}
