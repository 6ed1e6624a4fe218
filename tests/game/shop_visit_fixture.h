#pragma once
// A visit to the shop (entered as `ShopTest` does), with the record's lines read by step.
#include <string>
#include <vector>

#include "tests/game/shop_fixture.h"

class ShopVisit : public ShopTest {
protected:
    // Record lines from `step` on holding `text`.
    std::vector<RecordLine> From(int step, const std::string& text) {
        std::vector<RecordLine> out;
        for (const std::string& l : K().Lines(text))
            if (ParseRecordLine(l).step >= step) out.push_back(ParseRecordLine(l));
        return out;
    }
    // Runs one step with its draw calls recorded; the step's number.
    int DrawFrame() {
        K().RecordDraws(true);
        K().Step();
        K().RecordDraws(false);
        return K().Steps();
    }
    // The arguments of each call of a draw built-in in that step (texts read as 0).
    std::vector<std::vector<double>> Drawn(int step, const std::string& builtin) {
        std::vector<std::vector<double>> out;
        const std::string marker = " draw " + builtin + " ";
        for (const std::string& l : K().Lines(marker)) {
            const size_t at = l.find(marker);
            const RecordLine r = ParseRecordLine(l.substr(0, at) + " x " + l.substr(at + marker.size()));
            if (r.step == step) out.push_back(r.args);
        }
        return out;
    }
};
