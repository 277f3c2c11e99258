#pragma once
// Reports a default run's episode progress to the backend ("/updateEpisode"). The network
// controller implements it; with no backend the request completes once with an empty record,
// which reads as success false.

#include <functional>

class EpisodeReporter {
public:
    using Completion = std::function<void(bool success)>;
    virtual ~EpisodeReporter() = default;

    /// Sends the report; `onComplete` runs once on the main thread with the answer's success flag.
    virtual void UpdateEpisodeRequest(int episode, bool isCompleted, bool isFirstAttempt,
                                      Completion onComplete) = 0;
};
