#include "engine/app/GameRuntime.h"

#include "engine/app/Engine.h"
#include "engine/app/ProgramSettings.h"
#include "engine/store/StoreService.h"

namespace gh {

GameRuntime::GameRuntime(Runtime::Options options, GameHooks game, const Setup& setup)
    : game_(std::move(game)), runtime_(std::make_unique<Runtime>(std::move(options))) {
    if (setup.quiet) runtime_->log().setEcho(false);
    // The store is the first service, so it is the last to go: every other service may still
    // read it while it shuts down.
    store_ = &runtime_->addService(std::make_unique<StoreService>(
        setup.folder
            ? SettingsStore::openFile(*setup.folder, SettingsStore::kFileName, runtime_->log())
            : SettingsStore::openInMemory(runtime_->log())));
    if (setup.progressOpened) setup.progressOpened(store_->store());
    installEngine(*runtime_);
    runtime_->addService(std::make_unique<ProgramSettings>(*runtime_, setup.programSettings))
        .apply();
    if (game_.registerTypes) game_.registerTypes(runtime_->registry());
    if (game_.storeOpened) game_.storeOpened(*runtime_, store_->store());
}

GameRuntime::~GameRuntime() {
    // The scene's components may read the store as they are destroyed.
    runtime_->closeScene();
    if (game_.storeClosing) game_.storeClosing();
    runtime_.reset();
}

SettingsStore& GameRuntime::store() {
    return store_->store();
}

}  // namespace gh
