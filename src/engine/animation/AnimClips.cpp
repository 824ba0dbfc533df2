#include "engine/animation/AnimClips.h"

#include <algorithm>
#include <cmath>

namespace rs::engine {

namespace {

Quat nlerp(Quat a, Quat b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    float s = d < 0 ? -t : t;  // the shorter way round
    float u = 1 - t;
    Quat q{u * a.x + s * b.x, u * a.y + s * b.y, u * a.z + s * b.z, u * a.w + s * b.w};
    return q.normalized();
}

Vec3 vec(const ClipKey& k) {
    return {k.value[0], k.value[1], k.value[2]};
}
Quat quat(const ClipKey& k) {
    return {k.value[0], k.value[1], k.value[2], k.value[3]};
}

// The two keys around `phase` and how far between them it lies. A looping clip wraps from its
// last key to its first, so a cycle needs no closing key; a clip that plays once holds its
// first key before it and its last after it.
struct Between {
    const ClipKey* a;
    const ClipKey* b;
    float t;
};

Between around(const ClipKey* keys, int count, float phase, bool loop) {
    int i = 0;
    while (i < count && keys[i].time <= phase) ++i;
    const ClipKey& first = keys[0];
    const ClipKey& last = keys[count - 1];
    if (count == 1 || ((i == 0 || i == count) && !loop)) {
        const ClipKey& k = i == 0 ? first : keys[i - 1];
        return {&k, &k, 0};
    }
    float from, to;
    const ClipKey *a, *b;
    if (i == 0) {
        a = &last, b = &first, from = last.time - 1, to = first.time;
    } else if (i == count) {
        a = &last, b = &first, from = last.time, to = first.time + 1;
    } else {
        a = &keys[i - 1], b = &keys[i], from = a->time, to = b->time;
    }
    float span = to - from;
    return {a, b, span > 0 ? (phase - from) / span : 1.0f};
}

}  // namespace

void sampleClip(const AnimLayer& layer, const AnimState& state, float normalizedTime,
                PartPose* poses) {
    float phase = clipPhase(state.loop, normalizedTime);
    for (int i = state.trackBegin; i < state.trackEnd; ++i) {
        const ClipTrack& track = layer.tracks[i];
        Between k =
            around(&layer.keys[track.keyBegin], track.keyEnd - track.keyBegin, phase, state.loop);
        PartPose& pose = poses[track.part];
        switch (track.channel) {
            case ClipChannel::Position:
                pose.position = lerp(vec(*k.a), vec(*k.b), k.t);
                break;
            case ClipChannel::Rotation:
                pose.rotation = nlerp(quat(*k.a), quat(*k.b), k.t);
                break;
            case ClipChannel::Scale:
                pose.scale = lerp(vec(*k.a), vec(*k.b), k.t);
                break;
        }
    }
}

PartPose blendPose(const PartPose& a, const PartPose& b, float weight) {
    return {lerp(a.position, b.position, weight), nlerp(a.rotation, b.rotation, weight),
            lerp(a.scale, b.scale, weight)};
}

void poseLayer(const AnimLayer& layer, const AnimatorLayerRun& run, std::size_t partCount,
               std::vector<PartPose>& out, std::vector<PartPose>& scratch) {
    // A part the state's clip does not name rests.
    out.assign(partCount, PartPose{});
    sampleClip(layer, layer.states[run.current], run.time, out.data());
    if (run.next < 0) return;
    scratch.assign(partCount, PartPose{});
    sampleClip(layer, layer.states[run.next], run.nextTime, scratch.data());
    float weight = run.duration > 0 ? std::clamp(run.elapsed / run.duration, 0.0f, 1.0f) : 1.0f;
    for (int part : layer.parts) out[part] = blendPose(out[part], scratch[part], weight);
}

}  // namespace rs::engine
