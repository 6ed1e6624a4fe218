#include "runner/core/neighbours/object_text.h"

// Null object model: no object has a toString to call.
bool Object_CallToString(QBObjectBase*, RValue*) { return false; }
// Null object model: no primitive conversion.
double Object_PrimitiveNumber(QBObjectBase*) { return 0; }
