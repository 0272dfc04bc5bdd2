#pragma once
#include <string>

#include "engine/ads/AdsService.h"
#include "engine/core/Ref.h"

namespace gh {

// The stand-in behind AdsService when no network service is wired: it plays an
// advertisement of its own for a few seconds of real time, and can be told how to behave
// (--ads): ready at once, slow to load, never ready, or failing every show. While one plays
// it covers the game with the panel template that content/project.json names as "adPanel"
// (an AdPanel on its root; none named: it plays unseen) and captures the keys, so the game
// below gets neither taps nor keys. The time scale is left alone.
class LocalAdsService final : public AdsService {
  public:
    enum class Mode { Ready, Slow, Never, Fail };
    // Throws std::invalid_argument for a name that is not ready, slow, never or fail.
    static Mode modeNamed(const std::string& name);

    struct Timing {
        float slowLoadSeconds = 4;   // loading an advertisement in Slow mode
        float adSeconds = 15;        // one advertisement, watched to the end
        float skipAfterSeconds = 5;  // when it can be skipped
    };

    LocalAdsService(Runtime& runtime, Mode mode, Timing timing);
    LocalAdsService(Runtime& runtime, Mode mode) : LocalAdsService(runtime, mode, Timing{}) {}

    void initialize(const std::string& gameId, bool testMode) override;
    bool isReady(const std::string& placementId) const override;
    bool isReady() const override;
    void show() override;

    // The advertisement on screen.
    bool showing() const { return showing_; }
    float secondsLeft() const;
    bool canSkip() const;
    // Closes the advertisement on screen as skipped (only once it can be skipped).
    void skip();

    Mode mode() const { return mode_; }
    // Changes how it behaves from now on (tests); what is on screen plays on, and the next
    // advertisement loads as the new mode says.
    void setMode(Mode mode);
    void setTiming(Timing timing) { timing_ = timing; }
    const Timing& timing() const { return timing_; }
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    int shows() const { return shows_; }

    // The panel on screen, if any.
    SceneObject* panel() const { return panel_.get(); }

    void beginFrame() override;
    void sceneLoaded(Scene& scene) override;
    void sceneUnloading(Scene& scene) override;
    void addToDump(Json& out) const override;

  private:
    void openPanel();
    void closePanel();
    void capture(bool on);
    void startLoading();
    void finishLoading();
    void close(ShowResult result);

    Runtime* runtime_;
    Mode mode_;
    Timing timing_;
    bool initialized_ = false;
    std::string gameId_;
    bool testMode_ = false;
    bool loading_ = false, loaded_ = false;
    float loadLeft_ = 0;
    bool showing_ = false;
    float watched_ = 0;
    int shows_ = 0;  // advertisements started
    std::string panelTemplate_;
    Ref<SceneObject> panel_;
};

}  // namespace gh
