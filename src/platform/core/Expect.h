#pragma once
// Wiring checks. A missing collaborator that the code cannot work without (a controller the
// scene was built without) is a programming error: a debug build stops on the spot with the
// place and what was missing; a release build logs it and the caller takes its safe way out,
// as Box2D does for a world changed while it steps.

/// True when `condition` holds; otherwise aborts in debug and logs and returns false in release.
#define VELMORA_EXPECT(condition, what) \
    (Expect::Check(static_cast<bool>(condition), (what), __FILE__, __LINE__))

namespace Expect {
bool Check(bool ok, const char* what, const char* file, int line);
}  // namespace Expect
