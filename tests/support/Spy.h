/*
 * Lets a test check which lifecycle hooks ran, how often and in what order. A Spy turns a hook
 * into an entry made of its label and the hook's name and appends it to the journal shared by all
 * spies, so calls on several objects fall into one sequence. Ticks are counted in the spy itself,
 * and only the first frame tick is also journaled. The journal outlives the spies, so a test that
 * counts entries has to clear it first.
 */
#pragma once
// A component that records which hooks ran, for lifecycle tests.
#include <string>
#include <vector>

#include "core/fields.h"
#include "core/object.h"

namespace rs::test {

struct SpyJournal {
    std::vector<std::string> entries;
    void clear() { entries.clear(); }
    // Compares whole entries: "spy created" is not counted when "spy2 created" was noted.
    int count(const std::string& e) const {
        int n = 0;
        for (auto& x : entries) n += x == e;
        return n;
    }
};

SpyJournal& spyJournal();

class Spy : public Component {
public:
    std::string label = "spy";
    int frameTicks = 0;
    int physicsTicks = 0;
    int lateTicks = 0;
    Ref<Object> friendObject;
    Ref<Spy> friendSpy;

    void onCreated() override { note("created"); }
    void onStarted() override { note("started"); }
    void onEnabled() override { note("enabled"); }
    void onDisabled() override { note("disabled"); }
    void onDestroyed() override { note("destroyed"); }
    void frameTick() override {
        ++frameTicks;
        if (frameTicks == 1) note("first frame tick");
    }
    void lateFrameTick() override { ++lateTicks; }
    void physicsTick() override { ++physicsTicks; }
    void Ping() { note("ping"); }

    static void fields(FieldList<Spy>& f) {
        f.field("label", &Spy::label);
        f.field("friendObject", &Spy::friendObject);
        f.field("friendSpy", &Spy::friendSpy);
        f.operation("Ping", &Spy::Ping);
    }

private:
    void note(const std::string& hook) { spyJournal().entries.push_back(label + " " + hook); }
};

}  // namespace rs::test
