#pragma once
// Skeleton data of skeleton sprites, until a skeletal-animation kit is part of the runner: nothing
// loads. A skeleton record is read past and reports its load failure with the kit's last error.
class CSkeletonSprite {
public:
    // The kit's last error text (what the failure report names).
    static const char* LastError();
    static void SetLastError(const char* text);
    // Always false here: there is no kit to load with.
    bool IsLoaded() const { return false; }
};
