#pragma once
// What value conversions and text forms need from script-visible objects, until the object model
// and its dynamic-language conversions land. The null implementation has no objects: no object
// has a callable toString, and every primitive number is 0.
class QBObjectBase;
struct RValue;

// Reads "toString" through object's prototype chain; when it is callable, calls it on object with
// no arguments into result (which the caller owns and releases) and returns true; else false.
bool Object_CallToString(QBObjectBase* object, RValue* result);
// The primitive number of an object: an instance's id, another object's primitive conversion.
double Object_PrimitiveNumber(QBObjectBase* object);
