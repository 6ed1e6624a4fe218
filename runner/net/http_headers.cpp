/*
 * Splits a block of response headers into lines and stores each name and value in the request's
 * map, holding the map lock from the lookup to the last insertion.
 */
#include <string>

#include "runner/core/base/console.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/ds/ds_mutex.h"
#include "runner/net/http_client.h"

void HTTP_ParseResponseHeaders(HTTP_REQ_CONTEXT* request, const std::string& text) {
    DsMutexHold hold;
    if (!DsMap_Lookup(request->headersMap)) {
        Console_Printf("Unable to find ResponseHeaders map\n");
        return;
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t colon = line.find(": ");
        // DsMap_AddString keeps the first value of a repeated name.
        if (colon != std::string::npos)
            DsMap_AddString(request->headersMap, line.substr(0, colon).c_str(), line.substr(colon + 2).c_str());
        // Steps over one separator only. In "A: 1\r\nB: 2" the LF then yields an empty line, which
        // has no ": " and is skipped.
        start = end + 1;
    }
}
