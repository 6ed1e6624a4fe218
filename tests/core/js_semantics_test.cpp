// The dynamic-language semantics: typeof, ToNumber, ToString, ToPrimitive, the property rules,
// struct text and the construction built-ins.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runner/core/builtin_table.h"
#include "runner/core/code.h"
#include "runner/core/compiled_functions.h"
#include "runner/core/gc_globals.h"
#include "runner/core/js_builtins.h"
#include "runner/core/js_convert.h"
#include "runner/core/js_object.h"
#include "runner/core/js_property.h"
#include "runner/core/method_invoke.h"
#include "runner/core/object_pool.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/script.h"
#include "tests/core/convert_test_util.h"
#include "tests/core/error_test_util.h"

namespace VH_UNITY_ID {

using valtest::Num;
using valtest::Str;
using valtest::TextOf;

namespace {
// Exercises the conversion, property and construction rules of the dynamic language on real
// objects. Struct builds objects through JS_DefineOwnProperty, Obj wraps object pointers as
// values, and Text runs JS_ToString; the tests then call the built-ins directly and inspect kind,
// value and member flags. Refusals are checked both as quiet result codes and as messages caught
// by Reported. SetUp starts from empty function and script tables, since the constructor test
// registers a script and expects it to get the first script number, 100000.
class JsSemantics : public errtest::ErrorState {
protected:
    void SetUp() override {
        ErrorState::SetUp();
        GC_InitGlobals();
        CompiledFunctions_Clear();
        Script_Init();
    }
    void TearDown() override {
        // Scripts go before the compiled functions, because a script entry can hold an index into
        // that table.
        Script_Free();
        CompiledFunctions_Clear();
        ErrorState::TearDown();
    }
    static RValue Obj(QBObjectBase* o) {
        RValue v{};
        RValue_InitObject(&v, o);
        return v;
    }
    static std::string Text(const RValue& v) {
        LocalValue out;
        JS_ToString(out.get(), &v);
        return TextOf(*out);
    }
    static LocalValue Struct(std::initializer_list<std::pair<const char*, RValue>> members) {
        LocalValue s;
        JS_CreateObject(s.get());
        for (auto& [name, value] : members) {
            // The listed values are const, so the flags are set on a copy. With all three flags
            // the member can later be listed, changed and deleted.
            RValue copy = value;
            copy.flags = MEMBER_ENUMERABLE | MEMBER_CONFIGURABLE | MEMBER_WRITABLE;
            JS_DefineOwnProperty(s->obj, name, &copy, false);
        }
        return s;
    }
};

void ReturnsText(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue*) { RValue_AssignString(result, "text form"); }
void ReturnsFortyTwo(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue*) { RValue_AssignReal(result, 42); }
}  // namespace

TEST_F(JsSemantics, TypeofNamesEveryKind) {
    LocalValue array;
    RValue args[1];
    F_NewVHLArray(array.get(), nullptr, nullptr, 0, args);
    LocalValue s = Struct({});
    RValue fn = Obj(JS_CreateFunction(ReturnsText, 0, false));
    LocalValue text = Str("t");
    // Every integer and real kind is a plain "number", and null is an "object" as in JavaScript.
    // Arrays and raw pointers have no name of their own and give "[[unknown]]".
    struct Case {
        RValue v;
        const char* type;
    } cases[] = {{Num(1), "number"},          {valtest::I64(1), "number"},       {valtest::I32(1), "number"},
                 {*text, "string"},           {valtest::Undefined(), "undefined"}, {valtest::Unset(), "undefined"},
                 {*s, "object"},              {fn, "function"},                  {valtest::Make(KIND_NULL), "object"},
                 {valtest::Bool(1), "boolean"}, {*array, "[[unknown]]"},         {valtest::Make(KIND_PTR), "[[unknown]]"}};
    for (auto& c : cases) {
        LocalValue result;
        F_Typeof(result.get(), nullptr, nullptr, 1, &c.v);
        EXPECT_EQ(TextOf(*result), c.type) << RValue_Kind(&c.v);
    }
}

TEST_F(JsSemantics, ToNumberOfTexts) {
    // Surrounding blanks are skipped and hex works in either case, but the whole text must be a
    // number: "12ab" and "1 2" give NaN. Infinity counts in its full spelling alone; "inf" and
    // "-nan", which C's strtod would accept, do not.
    struct Case {
        const char* text;
        double value;  // NaN: expect NaN
    } cases[] = {{" 0x1F ", 31},        {"0X1f", 31},          {"0xg", NAN},     {"12ab", NAN},   {"", 0},
                 {" \t ", 0},           {"-Infinity", -INFINITY}, {"Infinity", INFINITY}, {"+Infinity", INFINITY},
                 {"  4.5e1  ", 45},     {".5", 0.5},           {"-3", -3},       {"abc", NAN},    {"inf", NAN},
                 {"-nan", NAN},         {"1 2", NAN}};
    for (auto& c : cases) {
        LocalValue text = Str(c.text);
        LocalValue out;
        // The result is 0 even for texts that turn into NaN, so the return value does not tell
        // whether the text was numeric.
        EXPECT_EQ(JS_ToNumber(out.get(), text.get()), 0);
        ASSERT_EQ(RValue_Kind(out.get()), uint32_t(KIND_NUMBER)) << c.text;
        if (std::isnan(c.value)) EXPECT_TRUE(std::isnan(out->real)) << c.text;
        else EXPECT_EQ(out->real, c.value) << c.text;
    }
    // 0x80000000 is 2147483648, one more than a signed 32-bit integer holds, and it arrives as a
    // 64-bit integer instead of a real.
    LocalValue big = Str("0x80000000");
    LocalValue out;
    JS_ToNumber(out.get(), big.get());
    EXPECT_EQ(RValue_Kind(out.get()), uint32_t(KIND_INT64));
    EXPECT_EQ(out->i64, 0x80000000ll);
    RValue null = valtest::Make(KIND_NULL);
    JS_ToNumber(out.get(), &null);
    EXPECT_EQ(out->real, 0);
}

TEST_F(JsSemantics, ToStringAndPrimitiveHints) {
    EXPECT_EQ(Text(valtest::I32(7)), "7");
    EXPECT_EQ(Text(Num(-0.0)), "0");
    EXPECT_EQ(Text(Num(NAN)), "NaN");
    EXPECT_EQ(Text(Num(-INFINITY)), "-Infinity");
    EXPECT_EQ(Text(Num(0.1)), "0.1");
    EXPECT_EQ(Text(valtest::Bool(2)), "true");
    EXPECT_EQ(Text(valtest::Undefined()), "undefined");
    EXPECT_EQ(Text(valtest::Make(KIND_NULL)), "null");
    LocalValue array;
    F_NewVHLArray(array.get(), nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(Text(*array), "[[unknown]]");

    // toString is a function but valueOf is not: the number hint gives NaN, the string hint the text.
    LocalValue s = Struct({{"toString", Obj(JS_CreateFunction(ReturnsText, 0, false))}, {"valueOf", Num(3)}});
    // valueOf holds 3 but cannot be called, so that 3 must not leak out as the result. The text
    // from toString is not numeric either.
    LocalValue n;
    JS_ToNumber(n.get(), s.get());
    EXPECT_TRUE(std::isnan(n->real));
    EXPECT_EQ(Text(*s), "text form");
    LocalValue counted = Struct({{"valueOf", Obj(JS_CreateFunction(ReturnsFortyTwo, 0, false))}});
    JS_ToNumber(n.get(), counted.get());
    EXPECT_EQ(n->real, 42);
    EXPECT_EQ(Object_PrimitiveNumber(counted->obj), 42);
}

// Strings inside a struct are quoted and undefined members are still listed. An empty struct keeps
// both inner spaces.
TEST_F(JsSemantics, StructTextListsMembersInInsertionOrder) {
    LocalValue x = Str("x");
    LocalValue s = Struct({{"a", Num(1)}, {"b", *x}, {"u", valtest::Undefined()}});
    LocalValue out;
    Struct_DefaultToString(out.get(), s->obj, nullptr, 0, nullptr);
    EXPECT_EQ(TextOf(*out), "{ a : 1, b : \"x\", u : undefined }");
    LocalValue empty = Struct({});
    Struct_DefaultToString(out.get(), empty->obj, nullptr, 0, nullptr);
    EXPECT_EQ(TextOf(*out), "{  }");

    LocalValue self = Struct({{"n", Num(2)}});
    // A copy of the value still refers to the same object, so the struct becomes its own member.
    // The text must then end with a warning in place of the inner struct instead of recursing
    // forever.
    RValue loop = *self;
    loop.flags = MEMBER_ENUMERABLE | MEMBER_CONFIGURABLE | MEMBER_WRITABLE;
    JS_DefineOwnProperty(self->obj, "me", &loop, false);
    Struct_DefaultToString(out.get(), self->obj, nullptr, 0, nullptr);
    EXPECT_EQ(TextOf(*out), "{ n : 2, me : \"Warning: recursive struct found\" }");
    EXPECT_EQ(Text(*self), "{ n : 2, me : \"Warning: recursive struct found\" }");
}

TEST_F(JsSemantics, DefineAndDeleteFollowPropertyFlags) {
    LocalValue s = Struct({{"open", Num(1)}});
    // JS_DefineOwnProperty returns 1 when the property was defined and 0 when it was refused. With
    // the last argument true, a refusal returns 2.
    RValue fixed = Num(5);
    fixed.flags = MEMBER_ENUMERABLE;  // neither configurable nor writable
    EXPECT_EQ(JS_DefineOwnProperty(s->obj, "fixed", &fixed, false), 1);
    RValue other = Num(6);
    other.flags = MEMBER_ENUMERABLE;
    EXPECT_EQ(JS_DefineOwnProperty(s->obj, "fixed", &other, false), 0);
    EXPECT_EQ(JS_DefineOwnProperty(s->obj, "fixed", &other, true), 2);
    EXPECT_FALSE(JS_CanPut(s->obj, "fixed"));
    // Without the strict argument a refused write is dropped silently and the 5 stays; with it,
    // the same write is reported.
    JS_Put(s->obj, &other, "fixed", false);
    EXPECT_EQ(s->obj->FindMember("fixed")->real, 5);
    EXPECT_EQ(Reported([&] { JS_Put(s->obj, &other, "fixed", true); }), "NoMessage");

    // JS_Delete puts its answer in the second argument: 1 for done, 0 for refused. A name that was
    // never a member counts as done, even in strict mode.
    LocalValue gone;
    JS_Delete(s->obj, gone.get(), "fixed", false);
    EXPECT_EQ(gone->real, 0);
    EXPECT_EQ(Reported([&] { JS_Delete(s->obj, gone.get(), "fixed", true); }),
              "Trying to delete a non-configurable variable in a strict mode script.");
    EXPECT_EQ(s->obj->FindMember("fixed")->real, 5);
    JS_Delete(s->obj, gone.get(), "open", true);
    EXPECT_EQ(gone->real, 1);
    // A deleted member is still found by name, but its kind is unset, so a lookup that returns a
    // pointer does not prove that the member exists.
    EXPECT_EQ(RValue_Kind(s->obj->FindMember("open")), uint32_t(KIND_UNSET));
    JS_Delete(s->obj, gone.get(), "never_named_anywhere", true);
    EXPECT_EQ(gone->real, 1);

    // Once an object is no longer extensible, a new name is refused, although existing members are
    // not touched by this.
    s->obj->flags &= ~OBJECT_FLAG_EXTENSIBLE;
    RValue added = Num(1);
    EXPECT_EQ(JS_DefineOwnProperty(s->obj, "added", &added, false), 0);
}

TEST_F(JsSemantics, NewObjectPairsAndArrayObjects) {
    LocalValue a = Str("a"), b = Str("b");
    // Arguments are read as name and value pairs. The last name has no partner, so "b" becomes a
    // member holding undefined.
    RValue args[3] = {*a, Num(1), *b};
    LocalValue made;
    F_NewObject(made.get(), nullptr, nullptr, 3, args);
    EXPECT_EQ(made->obj->FindMember("a")->real, 1);
    EXPECT_EQ(made->obj->FindMember("a")->flags, 7u);
    EXPECT_EQ(RValue_Kind(made->obj->FindMember("b")), uint32_t(KIND_UNDEFINED));

    // An "Array" object without a backing object reads and writes its members by name.
    made->obj->className = "Array";
    RValue key = *a;
    LocalValue out;
    EXPECT_TRUE(JS_GetNamedMember(made.get(), &key, out.get()));
    EXPECT_EQ(out->real, 1);
    RValue two = Num(2);
    JS_Put(made->obj, &two, "0", false);
    EXPECT_EQ(made->obj->FindMember("0")->real, 2);  // defined by name: there are no elements
    // With a backing object its digits are elements.
    QBObjectBase* backing = ObjectPool_NewStruct();
    backing->slotCount = 0;
    RValue backingValue = Obj(backing);
    // Hashed member 1 is where an array object keeps its backing object. From here on, digit names
    // are looked up there instead of among the named members.
    made->obj->GetOrAddHashedMember(1)[0] = backingValue;
    RValue three = Num(3);
    JS_Put(made->obj, &three, "0", false);  // an own data property with digits: element 0
    EXPECT_EQ(backing->FindHashedMember(0)->real, 3);
    // Storing at index 2 raises the slot count to index + 1 = 3, though nothing was stored at 1.
    JS_BackingStore(backing, 2, &three);
    EXPECT_EQ(backing->slotCount, 3u);
    RValue index = Num(2);
    EXPECT_TRUE(JS_GetNamedMember(made.get(), &index, out.get()));
    EXPECT_EQ(out->real, 3);
    // Index 7 lies past the 3 slots. The lookup still succeeds and yields undefined.
    index = Num(7);
    EXPECT_TRUE(JS_GetNamedMember(made.get(), &index, out.get()));
    EXPECT_EQ(RValue_Kind(out.get()), uint32_t(KIND_UNDEFINED));
}

namespace {
int g_constructed = 0;
// Compiled scripts take their arguments as an array of pointers and return the result pointer,
// unlike the natives above. The new object arrives as self, and -1 marks a call without arguments.
RValue* vhl_Script_Point(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    ++g_constructed;
    self->SetMemberReal("x", argc > 0 ? args[0]->real : -1, 7);
    return result;
}
}  // namespace

TEST_F(JsSemantics, NewVHLObjectMakesTheGlobalConstructorAndBindsIt) {
    g_constructed = 0;
    // The constructor flag is combined with the compiled function's index in one code value; the
    // script table receives both through it.
    Script_Add("vhl_Script_Point", kScriptCodeIndexConstructor | CompiledFunctions_Add("vhl_Script_Point", reinterpret_cast<void*>(&vhl_Script_Point)));
    ASSERT_TRUE(Script_Prepare());
    // The first argument picks the script and is not passed on. The 9 becomes the constructor's
    // own first argument, hence x = 9.
    RValue args[2] = {Num(100000), Num(9)};
    LocalValue p;
    F_NewVHLObject(p.get(), nullptr, nullptr, 2, args);
    EXPECT_EQ(g_constructed, 1);
    EXPECT_EQ(p->obj->FindMember("x")->real, 9);
    EXPECT_STREQ(p->obj->className, "Point");
    // The class name is the script name without "vhl_Script_", and the function is published as a
    // global under the same name.
    RValue* ctor = Variable_GlobalObject()->FindMember("Point");
    ASSERT_NE(ctor, nullptr);
    ASSERT_TRUE(Method_IsCallable(ctor));
    auto* f = static_cast<CScriptRef*>(ctor->obj);
    // The function is bound to the object just made, and that object's prototype is the function's
    // statics, so objects made by one constructor share them.
    EXPECT_EQ(f->boundSelf.obj, p->obj);
    EXPECT_EQ(p->obj->prototype, f->statics);
    // A second call must find the global "Point" and reuse it. A fresh function would have other
    // statics, and p and q would no longer share a prototype.
    LocalValue q;
    F_NewVHLObject(q.get(), nullptr, nullptr, 2, args);
    EXPECT_EQ(f->boundSelf.obj, q->obj);  // stays bound to the last object it made
    EXPECT_EQ(Variable_GlobalObject()->FindMember("Point")->obj, f);

    RValue notAFunction = Num(3);
    EXPECT_EQ(Reported([&] { F_NewVHLObject(q.get(), nullptr, nullptr, 1, &notAFunction); }),
              "Trying to construct something that isn't a function");
    // Being callable is not enough: this function is refused because it is not marked as a
    // constructor.
    RValue plain = Obj(JS_CreateFunction(ReturnsText, 0, false));
    EXPECT_EQ(Reported([&] { F_NewVHLObject(q.get(), nullptr, nullptr, 1, &plain); }),
              "target function for 'new' must be a constructor");
}

TEST_F(JsSemantics, InstanceofUsesTheFunctionsPrototypeObject) {
    CScriptRef* f = JS_CreateFunction(ReturnsText, 0, true);
    QBObjectBase* proto = ObjectPool_NewStruct();
    f->SetMemberObject("p", proto, 0);
    // The function's prototype object is kept in hashed member 0, and the value below matches
    // because its prototype is that same object.
    f->GetOrAddHashedMember(0)[0] = Obj(proto);
    LocalValue v;
    RValue_InitNewStruct(v.get());
    v->obj->prototype = proto;
    // The function comes first and the tested value second, the reverse of how the operator is
    // written.
    RValue args[2] = {Obj(f), *v};
    LocalValue result;
    F_Instanceof(result.get(), nullptr, nullptr, 2, args);
    EXPECT_EQ(result->kind, uint32_t(KIND_BOOL));
    EXPECT_EQ(result->real, 1);
    // A value that is not an object simply gives false, whereas a wrong first argument is an
    // error.
    args[1] = Num(1);
    F_Instanceof(result.get(), nullptr, nullptr, 2, args);
    EXPECT_EQ(result->real, 0);
    args[0] = Num(1);
    EXPECT_EQ(Reported([&] { F_Instanceof(result.get(), nullptr, nullptr, 2, args); }),
              "Trying to look for instances of something which isn't an object");
}

TEST_F(JsSemantics, ArgumentsObjectsReadAndWriteTheirSlots) {
    CScriptRef* callee = JS_CreateFunction(ReturnsText, 3, false);
    RValue args[2] = {Num(10), Num(20)};
    LocalValue a;
    JS_CreateArguments(a.get(), callee, 2, args, false);
    EXPECT_STREQ(a->obj->className, "Arguments");
    // The length counts the 2 arguments passed, not the 3 declared.
    EXPECT_EQ(a->obj->FindMember("length")->real, 2);
    EXPECT_EQ(a->obj->FindMember("callee")->obj, callee);
    RValue out;
    JS_GetOwnProperty(a->obj, &out, "1");
    EXPECT_EQ(out.real, 20);
    JS_GetOwnProperty(a->obj, &out, "");
    EXPECT_EQ(out.real, 10);
    JS_GetOwnProperty(a->obj, &out, "2");  // declared but not passed
    EXPECT_EQ(RValue_Kind(&out), uint32_t(KIND_UNDEFINED));
    RValue thirty = Num(30);
    // The slot of the third declared parameter exists although nothing was passed for it, so this
    // write fills an element.
    JS_Put(a->obj, &thirty, "2", false);
    JS_GetOwnProperty(a->obj, &out, "2");
    EXPECT_EQ(out.real, 30);
    JS_Put(a->obj, &thirty, "9", false);  // beyond the slots: an ordinary member of that name
    JS_GetOwnProperty(a->obj, &out, "9");
    EXPECT_EQ(out.real, 30);
    // Three slots for three declared parameters: the write to "9" did not enlarge the backing
    // object.
    EXPECT_EQ(JS_ArrayLikeBacking(a->obj)->slotCount, 3u);
    LocalValue gone;
    // Deleting an element succeeds, and its slot then reads as undefined instead of the old 10.
    JS_Delete(a->obj, gone.get(), "0", false);
    EXPECT_EQ(gone->real, 1);
    JS_GetOwnProperty(a->obj, &out, "0");
    EXPECT_EQ(RValue_Kind(&out), uint32_t(KIND_UNDEFINED));
}
}  // namespace VH_UNITY_ID
