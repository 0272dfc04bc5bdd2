#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/DataError.h"

namespace gh {

class Runtime;
class Scene;
class SceneObject;

// What a field reader sees while a file is loaded: where it is (for error messages), and a
// linking pass that runs once every object of the file exists. Implemented by the loader.
class LoadContext {
  public:
    virtual ~LoadContext() = default;
    virtual Runtime& runtime() = 0;
    virtual Scene& scene() = 0;
    // "scenes/Level1.json: object 'player', component PlayerController" (no field part).
    virtual std::string location() const = 0;
    // Runs fn in the linking pass, with the location and field path of this moment restored.
    virtual void deferLink(std::function<void(LoadContext&)> fn) = 0;
    // Linking pass only: the object an id path names ("#player/stompBox"); throws a DataError
    // for a dangling path.
    virtual SceneObject* resolve(const std::string& path) = 0;
    // The index of a named layer; throws for an unknown name.
    virtual int layer(const std::string& name) = 0;
    // Builds an object template once, to throw it away again: throws a DataError when the
    // template is missing or does not load.
    virtual void checkTemplate(const std::string& path) = 0;

    // The field path inside the component ("waypoints[2]").
    void enter(std::string segment) { fieldPath_.push_back(std::move(segment)); }
    void leave() { fieldPath_.pop_back(); }
    const std::vector<std::string>& fieldPath() const { return fieldPath_; }
    void setFieldPath(std::vector<std::string> p) { fieldPath_ = std::move(p); }
    std::string where() const {
        std::string s = location();
        if (!fieldPath_.empty()) {
            s += ", field ";
            for (size_t i = 0; i < fieldPath_.size(); ++i) {
                if (i && fieldPath_[i][0] != '[') s += '.';
                s += fieldPath_[i];
            }
        }
        return s;
    }
    [[noreturn]] void fail(const std::string& message) const {
        throw DataError(where() + ": " + message);
    }

  private:
    std::vector<std::string> fieldPath_;
};

}  // namespace gh
