#pragma once
// Explains a sync-test mismatch: where two saved frames' bytes first differ, then every built-in
// field and variable in which their instances differ, walking into arrays, structs, methods and
// curves. It only prints; the running game is not touched.
#include <cstdint>
#include <string>
#include <unordered_set>

class CInstance;
class QBObjectBase;
struct RValue;

class StateDiff {
public:
    void Run(const uint8_t* first, int32_t firstSize, const uint8_t* second, int32_t secondSize);

private:
    void CompareInstances(int index, CInstance* a, CInstance* b);
    void CompareValues(int index, const char* name, const std::string& path, const RValue* a, const RValue* b);
    void CompareObjects(int index, const char* name, const std::string& path, QBObjectBase* a, QBObjectBase* b);
    void CompareMemberMaps(int index, const char* name, const std::string& path, const QBObjectBase* a,
                           const QBObjectBase* b);
    void CompareCurve(int index, const char* name, const std::string& path, QBObjectBase* a, QBObjectBase* b);
    void CompareCurveChannel(int index, const char* name, const std::string& path, QBObjectBase* a, QBObjectBase* b);
    void CompareCurvePoint(int index, const char* name, const std::string& path, QBObjectBase* a, QBObjectBase* b);

    std::unordered_set<const void*> m_visited;  // structs and arrays by identity, other values by cell
};
