// A component that writes every hook it receives into a shared journal, so a
// test can assert the exact order of the engine's calls.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace test {

using Journal = std::vector<std::string>;

// Entries read label.hook, so a recorder labelled "a" writes "a.create". Recorders that share a
// journal interleave in it in call order. The journal must not be null, because every note
// dereferences it.
class Recorder : public platform::Component {
public:
    Recorder(std::shared_ptr<Journal> journal, std::string label)
        : journal_(std::move(journal)), label_(std::move(label)) {}

    std::function<void(Recorder&)> whenCreated;
    std::function<void(Recorder&)> whenStarted;
    std::function<void(Recorder&)> whenUpdated;
    int updates = 0;
    int physicsSteps = 0;

    void onCreate() override {
        note("create");
        if (whenCreated) whenCreated(*this);
    }
    void onActivate() override { note("activate"); }
    void onDeactivate() override { note("deactivate"); }
    void onStart() override {
        note("start");
        if (whenStarted) whenStarted(*this);
    }
    void onUpdate() override {
        ++updates;
        // Only the first update is written, so the journal's length does not depend on how many
        // frames a test runs. The count rises before the callback, which therefore sees 1 on the
        // first update.
        if (updates == 1) note("update");
        if (whenUpdated) whenUpdated(*this);
    }
    // Steps are counted but left out of the journal.
    void onPhysicsStep() override { ++physicsSteps; }
    void onDestroy() override { note("destroy"); }

    const std::string& label() const { return label_; }

private:
    void note(const char* hook) { journal_->push_back(label_ + "." + hook); }
    std::shared_ptr<Journal> journal_;
    std::string label_;
};

}  // namespace test
