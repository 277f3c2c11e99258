#pragma once
// Starts a new default run, the one way the menu's play button, the start-up's first run and the
// simulator all take: the old run state goes and the profile marks the new run in one commit,
// the start is reported, the run kind becomes the default one, and the gameplay scene opens.

#include "platform/core/Optional.h"

class AnalyticsController;
class SceneLoadingController;
class UserController;

class RunStarter {
public:
    /// Marks a new default run and opens the battle: through `loader`, behind its fade, or at once
    /// when there is none (the simulator steps no fade). `analytics` is absent where no outside
    /// services run (the simulator).
    static void StartRun(UserController& user, Optional<AnalyticsController> analytics,
                         Optional<SceneLoadingController> loader);
    /// The marking alone, for the capture mode's pickers, which open the battle once a choice is made.
    static void BeginRun(UserController& user, Optional<AnalyticsController> analytics);
    /// Opens the gameplay scene for the current run kind, as StartRun does after the marking.
    static void OpenBattle(Optional<SceneLoadingController> loader);
};
