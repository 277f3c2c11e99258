#pragma once
// The report of a finished default run that the end-of-run screen sends: "run_complete" to
// analytics and the episode progress to the backend, only when the current episode is the highest
// one reached. The backend's answer is only logged.

class AnalyticsController;
class NetworkController;
class UserController;

class RunReport {
public:
    /// Call before the run is counted in the episode's attempts. `runLevel` is the run's level;
    /// without analytics or a network that part of the report is left out.
    static void Send(UserController* user, AnalyticsController* analytics, NetworkController* network,
                     int runLevel, bool isEpisodeCompleted);
};
