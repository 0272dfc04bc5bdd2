#pragma once
#include <functional>
#include <memory>

#include "engine/core/Runtime.h"

namespace gh {

class DataFolderLock;
class SettingsStore;
class StoreService;

// What the game adds to the runtime: its types, and what it does with the progress store.
struct GameHooks {
    std::function<void(Registry&)> registerTypes;
    // Called once the store is open, before any scene loads.
    std::function<void(Runtime&, SettingsStore&)> storeOpened;
    // Called after the last scene is gone and before the store closes.
    std::function<void()> storeClosing;
};

// The game's runtime as the program, the validator, the test runtimes and the benchmarks all
// get it: the progress store, every engine module, the game's types, and the store handed to
// the game before any scene loads. It comes apart in the reverse order: the scene, the game's
// hold on the store, the services, and the store last.
class GameRuntime {
  public:
    struct Setup {
        // The locked data folder of the progress store; none keeps the store in memory. The
        // lock must outlive the runtime.
        const DataFolderLock* folder = nullptr;
        // Keeps the log off standard error from the start (tests and tools read it instead).
        bool quiet = false;
        // The program's own settings (ProgramSettings); none keeps them in memory. The store
        // must outlive the runtime.
        SettingsStore* programSettings = nullptr;
        // Called on the progress store as it opens, before the game or any scene sees it (a
        // recording notes what it held; a replay fills an in-memory store with that).
        std::function<void(SettingsStore&)> progressOpened;
    };
    // Throws StoreError for a store that cannot be opened, DataError for types that cannot
    // be registered, and DisplayError (a std::runtime_error) for a window that cannot be opened.
    GameRuntime(Runtime::Options options, GameHooks game, const Setup& setup);
    ~GameRuntime();
    GameRuntime(const GameRuntime&) = delete;
    GameRuntime& operator=(const GameRuntime&) = delete;

    Runtime& runtime() { return *runtime_; }
    Runtime& operator*() { return *runtime_; }
    Runtime* operator->() { return runtime_.get(); }
    SettingsStore& store();

  private:
    GameHooks game_;
    std::unique_ptr<Runtime> runtime_;
    StoreService* store_ = nullptr;
};

}  // namespace gh
