#pragma once
// A designer's curve: keys of (time, value), evaluated by straight lines between neighbouring
// keys and held flat beyond the first and the last. Keys are kept in the order given; they are
// expected in rising time.
#include <vector>

#include "core/fields.h"

namespace rs {

struct CurveKey {
    float time = 0;
    float value = 0;

    static void fields(FieldList<CurveKey>& f) {
        RS_FIELD(f, time);
        RS_FIELD(f, value);
    }
};

struct Curve {
    std::vector<CurveKey> keys;

    static void fields(FieldList<Curve>& f) { RS_FIELD(f, keys); }

    float evaluate(float t) const {
        if (keys.empty()) return 0;
        if (t <= keys.front().time) return keys.front().value;
        for (std::size_t i = 1; i < keys.size(); ++i) {
            const CurveKey& a = keys[i - 1];
            const CurveKey& b = keys[i];
            if (t > b.time) continue;
            float span = b.time - a.time;
            return span > 0 ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
        }
        return keys.back().value;
    }
};

}  // namespace rs
