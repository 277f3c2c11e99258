#pragma once
// The animation clips and animator controllers authored as JSON under data/anim/, by name.
// Files are read once at start-up (or by tests); a bad entry is logged with its file and the
// path of the bad node, and skipped.

#include <memory>
#include <string>

struct AnimationClip;
struct AnimatorController;

class AnimationLibrary {
public:
    /// Reads every .json file in `dir` (Paths::DataDir()/anim when empty); returns the number of
    /// clips and controllers added.
    static int LoadDirectory(const std::string& dir = {});
    /// Reads one file; returns the number of entries added.
    static int LoadFile(const std::string& path);
    /// Reads JSON text; `source` names it in log lines.
    static int LoadText(const std::string& text, const std::string& source);

    static void AddClip(AnimationClip clip);
    static void AddController(AnimatorController controller);
    /// Null when unknown.
    static std::shared_ptr<const AnimationClip> Clip(const std::string& name);
    static std::shared_ptr<const AnimatorController> Controller(const std::string& name);
    /// Forgets everything.
    static void Clear();
};
