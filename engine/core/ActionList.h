#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/FieldCodec.h"

namespace gh {

class Log;

// An ordered list of calls wired in the level data (or added at run time); firing it runs
// every call in order, at once. Calls from data are bound once, when the scene links.
template <class... Args>
class BasicActionList {
  public:
    struct Call {
        std::string label;  // "#boss BossTankController.StartFight" (for the dump and errors)
        std::function<void(Args...)> fn;
    };

    void add(std::string label, std::function<void(Args...)> fn) {
        calls_.push_back({std::move(label), std::move(fn)});
    }
    void add(std::function<void(Args...)> fn) { add("(code)", std::move(fn)); }
    void clear() { calls_.clear(); }
    bool empty() const { return calls_.empty(); }
    size_t size() const { return calls_.size(); }
    const std::vector<Call>& calls() const { return calls_; }

    // Where the list is declared, for the wiring-loop error.
    void setName(std::string name, Log* log) {
        name_ = std::move(name);
        log_ = log;
    }
    const std::string& name() const { return name_; }

    void fire(Args... args) {
        // A list whose calls fire it again without end is an authoring error: stop it here
        // with a message instead of overflowing the stack.
        constexpr int kMaxDepth = 16;
        if (depth_ >= kMaxDepth) {
            reportLoop();
            return;
        }
        ++depth_;
        // By index: a call may add calls to this very list.
        for (size_t i = 0; i < calls_.size(); ++i) {
            auto fn = calls_[i].fn;
            fn(args...);
        }
        --depth_;
    }

  private:
    void reportLoop() const;
    std::vector<Call> calls_;
    std::string name_;
    Log* log_ = nullptr;
    int depth_ = 0;
};

using ActionList = BasicActionList<>;
using ObjectActionList = BasicActionList<SceneObject*>;

void reportActionLoop(const std::string& name, Log* log);
template <class... Args>
void BasicActionList<Args...>::reportLoop() const {
    reportActionLoop(name_, log_);
}

// Data form: [ { "target": "#door", "call": "Door.Open", "args": [2.5] }, ... ]. A call on an
// asset names it with "asset": "assets/x.json" instead of "target". In an ObjectActionList a
// call to an operation taking one scene object with no "args" receives the object that
// caused the event.
void readActionList(const Json& j, ActionList& out, LoadContext& ctx);
void readObjectActionList(const Json& j, ObjectActionList& out, LoadContext& ctx);

template <>
struct FieldCodec<ActionList> {
    static constexpr const char* valueType = "action list";
    static void read(const Json& j, ActionList& out, LoadContext& ctx);
    static void write(const ActionList& l, Json& out, const Registry&);
};

template <>
struct FieldCodec<ObjectActionList> {
    static constexpr const char* valueType = "object action list";
    static void read(const Json& j, ObjectActionList& out, LoadContext& ctx);
    static void write(const ObjectActionList& l, Json& out, const Registry&);
};

}  // namespace gh
