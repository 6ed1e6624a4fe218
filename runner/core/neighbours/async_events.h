#pragma once
// The asynchronous event queue in its least form: a main-thread queue of {map, event number}.
// Nothing drains it yet (the event pass takes it later). Until ds_maps can be made from a list the
// posted key/value list is kept with each event and the map is -1.
#include <cstdint>
#include <string>
#include <vector>

struct AsyncEventValue {
    std::string key;
    bool isText = false;
    double number = 0;
    std::string text;
};

struct AsyncEventRecord {
    int32_t map = -1;
    int32_t eventType = 0;
    std::vector<AsyncEventValue> list;
};

void AsyncEvent_Post(int32_t map, int32_t eventType);
// Posts eventType with the key/value list its map is to hold.
void AsyncEvent_PostList(int32_t eventType, std::vector<AsyncEventValue> list);
// Takes every queued event, oldest first.
std::vector<AsyncEventRecord> AsyncEvent_Drain();
