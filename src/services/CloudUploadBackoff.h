#pragma once
// How long the cloud upload waits after failures in a row: 30 s, then doubling up to 15 minutes.

class CloudUploadBackoff {
public:
    static constexpr double FIRST_SECONDS = 30.0;
    static constexpr double MAX_SECONDS = 15.0 * 60.0;

    /// Seconds to wait after the `failures`-th failure in a row (0 for none).
    static double DelayAfter(int failures) {
        if (failures <= 0) return 0.0;
        double delay = FIRST_SECONDS;
        for (int i = 1; i < failures && delay < MAX_SECONDS; ++i) delay *= 2.0;
        return delay < MAX_SECONDS ? delay : MAX_SECONDS;
    }
};
