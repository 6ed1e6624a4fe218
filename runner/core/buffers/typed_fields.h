#pragma once
// Records of typed buffer values (the buffer's own typed writes, so its alignment applies), as the
// saved-game sections write and read them. The reader remembers its first failure: every later read
// answers 0 or "", so a caller checks ok() once after a group of fields.
#include <cstdint>
#include <string>

#include "runner/core/buffers/ibuffer.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_string.h"

class TypedFieldWriter {
public:
    explicit TypedFieldWriter(IBuffer* b) : b_(b) {}
    void S32(int32_t v) { Number(eBufferType_S32, v); }
    void U32(uint32_t v) { Number(eBufferType_U32, v); }
    void F32(float v) { Number(eBufferType_F32, v); }
    void F64(double v) { Number(eBufferType_F64, v); }
    void Bool(bool v) { S32(v ? 1 : 0); }
    void Text(const char* text) {
        RValue v;
        RValue_InitString(&v, text ? text : "");
        b_->Write(eBufferType_String, &v);
        RValue_Release(&v);
    }

private:
    void Number(int type, double x) {
        RValue v{};
        v.real = x;
        v.kind = KIND_NUMBER;
        b_->Write(type, &v);
    }
    IBuffer* b_;
};

class TypedFieldReader {
public:
    explicit TypedFieldReader(IBuffer* b) : b_(b) {}
    bool ok() const { return ok_; }
    int64_t BytesLeft() const { return b_->BytesLeft(); }
    void Fail() { ok_ = false; }
    int32_t S32() { return int32_t(Number(eBufferType_S32)); }
    uint32_t U32() { return uint32_t(Number(eBufferType_U32)); }
    float F32() { return float(Number(eBufferType_F32)); }
    double F64() { return Number(eBufferType_F64); }
    bool Bool() { return S32() != 0; }
    std::string Text() {
        if (!ok_) return std::string();
        RValue v{};
        v.kind = KIND_UNDEFINED;
        if (b_->Read(eBufferType_String, &v) != kBufferOk) ok_ = false;
        std::string text = ok_ && RValue_Kind(&v) == KIND_STRING ? RValueString_Text(v.str) : "";
        RValue_Release(&v);
        return text;
    }
    // A count of records at least `minBytes` each that the bytes left can hold; 0 (and failed)
    // for a negative count or one the bytes left cannot hold.
    int32_t Count(int64_t minBytes) {
        const int32_t n = S32();
        if (n < 0 || int64_t(n) * minBytes > BytesLeft()) ok_ = false;
        return ok_ ? n : 0;
    }

private:
    double Number(int type) {
        if (!ok_) return 0;
        RValue v{};
        if (b_->Read(type, &v) != kBufferOk) {
            ok_ = false;
            return 0;
        }
        return v.real;
    }
    IBuffer* b_;
    bool ok_ = true;
};
